// Writes captured pictures as PNG files on a worker thread: encoding a full-screen PNG takes about a
// tenth of a second, far more than a frame.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/png_image.h"

namespace quorvel {

class CaptureWriter {
  public:
    struct Result {
        std::filesystem::path file;
        bool written = false;
        std::string error;
    };

    CaptureWriter() = default;
    // Writes what is still queued first: a picture asked for is never dropped.
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // Queues the picture; the worker starts on first use.
    void Submit(std::filesystem::path file, std::shared_ptr<const RgbaImage> image);
    // The results finished since the last call, in the order they were queued.
    std::vector<Result> TakeFinished();
    // Blocks until everything queued is written.
    void WaitIdle();
    int pending() const;

  private:
    struct Job {
        std::filesystem::path file;
        std::shared_ptr<const RgbaImage> image;
    };
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::vector<Result> finished_;
    int busy_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace quorvel
