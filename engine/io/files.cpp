// Files: POSIX descriptors underneath, so writes can be fsync'ed and errors never throw.
#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace quorvel {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A NUL inside a path would silently cut it short at the system call.
bool UsablePath(const Files::Path& path) {
    return !path.empty() && path.native().find('\0') == std::string::npos;
}

bool WriteFully(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CloseChecked(int fd) {
    return ::close(fd) == 0 || errno == EINTR;
}

std::optional<std::string> ReadRaw(const Files::Path& path) {
    if (!UsablePath(path)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

bool WriteParts(const Files::Path& path, std::string_view head, const void* data, std::size_t size) {
    if (!UsablePath(path)) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = WriteFully(fd, head.data(), head.size()) && WriteFully(fd, data, size);
    return CloseChecked(fd) && written;
}

bool SyncFolder(const Files::Path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder; the rename itself has still happened.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

}  // namespace

std::string_view Files::StripBom(std::string_view text) {
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    return text;
}

bool Files::Exists(const Path& path) {
    std::error_code ec;
    return UsablePath(path) && std::filesystem::exists(path, ec);
}

std::optional<std::string> Files::ReadAllText(const Path& path) {
    auto raw = ReadRaw(path);
    if (raw && std::string_view(*raw).substr(0, kBom.size()) == kBom) raw->erase(0, kBom.size());
    return raw;
}

std::optional<std::vector<std::uint8_t>> Files::ReadAllBytes(const Path& path) {
    const auto raw = ReadRaw(path);
    if (!raw) return std::nullopt;
    return std::vector<std::uint8_t>(raw->begin(), raw->end());
}

bool Files::WriteAllTextWithBom(const Path& path, std::string_view text) {
    return WriteParts(path, kBom, text.data(), text.size());
}

bool Files::WriteAllText(const Path& path, std::string_view text) {
    return WriteParts(path, {}, text.data(), text.size());
}

bool Files::WriteAllBytes(const Path& path, std::span<const std::uint8_t> bytes) {
    return WriteParts(path, {}, bytes.data(), bytes.size());
}

bool Files::AtomicWrite(const Path& path, std::string_view text) {
    return AtomicWrite(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool Files::AtomicWrite(const Path& path, std::span<const std::uint8_t> bytes) {
    if (!UsablePath(path) || !path.has_filename()) return false;
    static std::atomic<unsigned> counter{0};
    const Path folder = path.has_parent_path() ? path.parent_path() : Path(".");
    const Path temp = folder / ("." + path.filename().string() + ".tmp." + std::to_string(::getpid()) + "." +
                                std::to_string(counter.fetch_add(1)));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteFully(fd, bytes.data(), bytes.size());
    ok = ok && ::fsync(fd) == 0;
    ok = CloseChecked(fd) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return SyncFolder(folder);
}

bool Files::Delete(const Path& path) {
    if (!UsablePath(path)) return false;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return !ec;
}

bool Files::CreateDirectories(const Path& path) {
    if (!UsablePath(path)) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

std::string Files::Combine(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    if (b.front() == '/') return std::string(b);
    std::string out(a);
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

bool Files::Copy(const Path& from, const Path& to, bool overwrite) {
    if (!UsablePath(from) || !UsablePath(to)) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(from, ec)) return false;
    const auto options =
        overwrite ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
    return std::filesystem::copy_file(from, to, options, ec) && !ec;
}

}  // namespace quorvel
