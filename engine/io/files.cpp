// Files: POSIX descriptors underneath, so writes can be fsync'ed and errors never throw.
#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>

namespace quorvel {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A NUL inside a path would silently cut it short at the system call.
bool UsablePath(const Files::Path& path) {
    return !path.empty() && path.native().find('\0') == std::string::npos;
}

// write() may accept only part of the data, so the loop moves on by what was taken: of 10 bytes
// with 4 accepted, p advances 4 and 6 remain. A size of 0 makes no call at all, which is what lets
// WriteParts pass an empty head. On failure errno is still the one from write(), and AtomicWrite
// reads it.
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
    // Linux frees the descriptor even when close() reports EINTR, so a retry could close one that
    // another thread has just been given.
    return ::close(fd) == 0 || errno == EINTR;
}

// Megabytes are rounded down by the shift: 3500000 bytes reads as "3 MB".
std::string SizeText(std::size_t bytes) {
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

// The checks run on the open descriptor rather than on the path, so the file that was checked is
// the one that gets read, even if the name is replaced meanwhile.
std::optional<std::string> ReadRaw(const Files::Path& path, std::size_t maxBytes, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (!UsablePath(path)) return fail("not a usable path");
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(std::strerror(errno));
    // Zeroed so that a failed fstat leaves a mode that is no folder and the reason below becomes
    // "not a regular file".
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
    }
    // Refused before any memory is reserved; the read loop applies the cap again to what really
    // arrives.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail("larger than " + SizeText(maxBytes) + " (" +
                    SizeText(static_cast<std::size_t>(st.st_size)) + ")");
    }
    // Only the open had to be non-blocking, so the flag is taken off again before reading.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::string data;
    // The size is only a hint for the allocation. The loop reads to the end of the file, so a file
    // that reports 0 bytes but has content, as many under /proc do, is still read whole.
    if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close() may overwrite errno.
            const int error = errno;
            ::close(fd);
            return fail(std::strerror(error));
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same cap.
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return fail("larger than " + SizeText(maxBytes));
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

// O_TRUNC empties the old file at once, so a failure halfway leaves a short or empty file behind.
// Content that must survive a crash goes through AtomicWrite instead.
bool WriteParts(const Files::Path& path, std::string_view head, const void* data, std::size_t size) {
    if (!UsablePath(path)) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = WriteFully(fd, head.data(), head.size()) && WriteFully(fd, data, size);
    // The close stands first in the condition so that the descriptor is closed even when the write
    // failed.
    return CloseChecked(fd) && written;
}

// Syncing a folder makes the names in it durable, which an fsync of the file alone does not
// promise. Both callers ignore the result, because their rename is already done.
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
    // substr stops at the end of the text, so one shorter than three bytes simply compares
    // unequal.
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    return text;
}

bool Files::Exists(const Path& path) {
    std::error_code ec;
    return UsablePath(path) && std::filesystem::exists(path, ec);
}

// An empty file, or one holding only the mark, gives an empty string; nullopt is kept for
// failures. Line endings are passed on as they are.
std::optional<std::string> Files::ReadAllText(const Path& path, std::size_t maxBytes, std::string* why) {
    auto raw = ReadRaw(path, maxBytes, why);
    if (raw && std::string_view(*raw).substr(0, kBom.size()) == kBom) raw->erase(0, kBom.size());
    return raw;
}

std::optional<std::vector<std::uint8_t>> Files::ReadAllBytes(const Path& path, std::size_t maxBytes,
                                                             std::string* why) {
    // The bytes are copied out of the string, so both copies exist for a moment. A byte-order mark
    // is kept here, unlike in ReadAllText.
    const auto raw = ReadRaw(path, maxBytes, why);
    if (!raw) return std::nullopt;
    return std::vector<std::uint8_t>(raw->begin(), raw->end());
}

bool Files::WriteAllTextWithBom(const Path& path, std::string_view text) {
    // The text is not checked for a mark of its own: one that already starts with it ends up with
    // two.
    return WriteParts(path, kBom, text.data(), text.size());
}

bool Files::WriteAllText(const Path& path, std::string_view text) {
    return WriteParts(path, {}, text.data(), text.size());
}

bool Files::WriteAllBytes(const Path& path, std::span<const std::uint8_t> bytes) {
    return WriteParts(path, {}, bytes.data(), bytes.size());
}

bool Files::AtomicWrite(const Path& path, std::string_view text, std::string* why) {
    return AtomicWrite(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why);
}

namespace {
// AtomicWrite builds its names from this prefix and RemoveStaleTemporaries finds them by it, so
// both must keep using it. For "save.json" it is ".save.json.tmp.".
std::string TemporaryPrefix(const Files::Path& path) {
    std::string prefix = ".";
    prefix += path.filename().string();
    prefix += ".tmp.";
    return prefix;
}
}  // namespace

// The order matters: the data is synced before the rename, since otherwise a power cut could leave
// the new name on a file whose content never reached the disk.
bool Files::AtomicWrite(const Path& path, std::span<const std::uint8_t> bytes, std::string* why) {
    auto fail = [&](int error) {
        if (why) *why = std::strerror(error);
        return false;
    };
    if (!UsablePath(path) || !path.has_filename()) return fail(EINVAL);
    static std::atomic<unsigned> counter{0};
    // A bare file name has no parent, so "." stands in. The temporary must share the target's
    // folder because rename() cannot cross file systems.
    const Path folder = path.has_parent_path() ? path.parent_path() : Path(".");
    // The process id keeps processes apart and the counter keeps threads and repeated calls apart:
    // the first write in process 4242 uses ".save.json.tmp.4242.0".
    const Path temp = folder / (TemporaryPrefix(path) + std::to_string(::getpid()) + "." +
                                std::to_string(counter.fetch_add(1)));
    // O_EXCL refuses a name that already exists, so a leftover with the same id and counter makes
    // the call fail instead of being written into.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errno);
    bool ok = WriteFully(fd, bytes.data(), bytes.size());
    ok = ok && ::fsync(fd) == 0;
    // Taken before the close, which may change errno; the first failure is the one reported.
    int error = ok ? 0 : errno;
    ok = CloseChecked(fd) && ok;
    // Reached with error still 0 only when the close itself failed.
    if (!ok && error == 0) error = errno;
    // rename() swaps the target in one step. It replaces the name itself, so a symbolic link at
    // path becomes a regular file, and the result has the mode of the temporary, not that of the
    // old file.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(error);
    }
    // The rename has happened; a folder that cannot be synced only makes it less certain to
    // survive a power cut, which no retry would change.
    SyncFolder(folder);
    return true;
}

// Returns how many files were removed; a folder that cannot be listed gives 0.
int Files::RemoveStaleTemporaries(const Path& path) {
    if (!UsablePath(path) || !path.has_filename()) return 0;
    const Path folder = path.has_parent_path() ? path.parent_path() : Path(".");
    const std::string prefix = TemporaryPrefix(path);
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // Only the names AtomicWrite makes: prefix, process id, dot, counter.
        const std::string rest = name.substr(prefix.size());
        // "4242.17" passes; "4242.", ".17", "4242.x" and "4242.1.7" do not, so a user's file that
        // merely shares the prefix is left alone.
        const std::size_t dot = rest.find('.');
        const bool digits =
            dot != std::string::npos && dot > 0 && dot + 1 < rest.size() &&
            std::all_of(rest.begin(), rest.end(),
                        [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); }) &&
            rest.find('.', dot + 1) == std::string::npos;
        std::error_code typeError;
        if (digits && it->is_regular_file(typeError) && ::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

std::optional<std::string> Files::MoveAside(const Path& path, int keep) {
    if (!UsablePath(path) || !path.has_filename()) return std::nullopt;
    const Path folder = path.has_parent_path() ? path.parent_path() : Path(".");
    const std::string base = path.filename().string() + ".unreadable-";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Two moves in one second get a counter past the highest one there (zero-padded, so the names
    // still sort by age), so neither is renamed over the other.
    const std::string stamped = base + stamp;
    std::error_code ec;
    // The plain stamped name counts as 1, so a second move in the same second gets "-002" and a
    // third "-003". Counting from the highest rather than filling gaps keeps the order by age when
    // an earlier one was deleted.
    int highest = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == stamped)
            highest = std::max(highest, 1);
        else if (name.rfind(stamped + "-", 0) == 0)
            highest = std::max(highest, std::atoi(name.c_str() + stamped.size() + 1));
    }
    std::string name = stamped;
    if (highest > 0) {
        char counter[16];
        std::snprintf(counter, sizeof counter, "-%03d", highest + 1);
        name += counter;
    }
    const Path target = folder / name;
    if (::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
    SyncFolder(folder);
    // The time stamps sort as text; the oldest beyond `keep` go.
    std::vector<Path> asides;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(base, 0) == 0) asides.push_back(it->path());
    // All names share folder and base, so only the stamp and counter decide. The plain name is a
    // prefix of "-002" and sorts before it.
    std::sort(asides.begin(), asides.end());
    // With keep 5 and 7 copies, i runs over 0 and 1 and the two oldest go. A keep of 0 or less
    // removes nothing, and the copy just made is spared even if a clock set back sorts it first.
    for (std::size_t i = 0; keep > 0 && i + static_cast<std::size_t>(keep) < asides.size(); ++i)
        if (asides[i] != target) std::filesystem::remove_all(asides[i], ec);
    return target.string();
}

bool Files::Delete(const Path& path) {
    if (!UsablePath(path)) return false;
    std::error_code ec;
    // A missing file is no error to remove(), so ec stays clear and the result is true.
    std::filesystem::remove(path, ec);
    return !ec;
}

bool Files::CreateDirectories(const Path& path) {
    if (!UsablePath(path)) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The final state decides, not the error of the creation: a folder that already existed counts
    // as success, a file in its place as failure.
    return std::filesystem::is_directory(path, ec);
}

std::string Files::Combine(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    // "data" and "a.json" give "data/a.json", as do "data/" and "a.json"; "/tmp/a.json" as b drops
    // a.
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
    // Without overwrite an existing target is an error to copy_file, so the result is false and
    // the target keeps its content.
    return std::filesystem::copy_file(from, to, options, ec) && !ec;
}

}  // namespace quorvel
