// The capture writer's worker: one thread, one queue, results handed back to the frame loop.
#include "engine/backend/capture_writer.h"

namespace quorvel {

// Moves PNG encoding onto one lazily started thread. Submit queues jobs, Run writes them one at a
// time with the mutex released, and TakeFinished collects the outcomes; the queue, results, busy
// count and stop flag are shared under that mutex. The destructor sets the flag and joins, and Run
// returns only once the queue is empty.
CaptureWriter::~CaptureWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void CaptureWriter::Submit(std::filesystem::path file, std::shared_ptr<const RgbaImage> image) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(file), std::move(image)});
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void CaptureWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to write
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Counted before the lock is dropped, so a job that has left the queue but is still being
        // written keeps WaitIdle waiting and pending above zero.
        ++busy_;
        lock.unlock();
        Result result{job.file, false, {}};
        result.written = job.image && Png::Write(job.file, *job.image, &result.error);
        if (!job.image) result.error = "no picture";
        lock.lock();
        --busy_;
        finished_.push_back(std::move(result));
        if (queue_.empty() && busy_ == 0) idle_.notify_all();
    }
}

std::vector<CaptureWriter::Result> CaptureWriter::TakeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<Result> out;
    out.swap(finished_);
    return out;
}

void CaptureWriter::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

int CaptureWriter::pending() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size()) + busy_;
}

}  // namespace quorvel
