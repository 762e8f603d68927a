// An exclusive lock on a data folder, held for as long as the object lives: a second game on the
// same folder would load once and write its whole record over the first one's progress.
#pragma once

#include <string>

namespace quorvel {

class FolderLock {
  public:
    static constexpr const char* kFileName = "quorvel.lock";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;

    // Takes the lock without waiting. False when another process holds it (`why` says so) or the
    // lock file cannot be made. The lock goes with the process, so a dead game never blocks a new one.
    bool Acquire(const std::string& folder, std::string* why = nullptr);
    void Release();
    bool held() const { return fd_ >= 0; }
    const std::string& folder() const { return folder_; }

  private:
    int fd_ = -1;
    std::string folder_;
};

}  // namespace quorvel
