// The data folder's lock: flock on a lock file inside it, opened close-on-exec.
#include "engine/io/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/io/files.h"

namespace quorvel {

FolderLock::~FolderLock() {
    Release();
}

// Leaving -1 behind keeps the destructor of the moved-from object from closing the descriptor,
// which would drop the lock.
FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), folder_(std::move(other.folder_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    // Without this test a self-move would release its own lock.
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        folder_ = std::move(other.folder_);
    }
    return *this;
}

bool FolderLock::Acquire(const std::string& folder, std::string* why) {
    // A second descriptor on the same lock file would conflict even within one process, so the old
    // lock goes first. A failed Acquire therefore leaves the object holding nothing.
    Release();
    const std::string path = Files::Combine(folder, kFileName);
    // The folder must already exist, and a symbolic link as the lock file is refused.
    // Close-on-exec matters because a child inheriting the descriptor would keep the lock alive.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (why) *why = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (why)
            *why = error == EWOULDBLOCK ? "the game is already running on the data folder " + folder
                                        : "cannot lock " + path + ": " + std::strerror(error);
        return false;
    }
    fd_ = fd;
    folder_ = folder;
    return true;
}

void FolderLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor lets go of the lock
    fd_ = -1;
    folder_.clear();
}

}  // namespace quorvel
