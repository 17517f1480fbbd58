// POSIX: stat for what a name is, descriptors opened without waiting, and on
// Linux the file's handle for its identity and an atomic swap of two names
// for the replacement.
#include "devicelink/src/state_file.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velno::hid {
namespace {

namespace fs = std::filesystem;

// Uses generic_category so that callers can compare the result with std::errc values such as
// no_such_file_or_directory.
std::error_code Errno(int value) { return {value, std::generic_category()}; }

// stat follows links, so a symbolic link is never seen here; any type not matched below maps to
// unknown.
fs::file_type TypeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return fs::file_type::regular;
    if (S_ISDIR(mode))
        return fs::file_type::directory;
    if (S_ISFIFO(mode))
        return fs::file_type::fifo;
    if (S_ISCHR(mode))
        return fs::file_type::character;
    if (S_ISBLK(mode))
        return fs::file_type::block;
    if (S_ISSOCK(mode))
        return fs::file_type::socket;
    return fs::file_type::unknown;
}

// Gives the change time in nanoseconds; for example 2 s and 5 ns gives 2'000'000'005. macOS names
// the field st_ctimespec.
std::int64_t ChangedAt(const struct stat& status)
{
#if defined(__APPLE__)
    const struct timespec& changed = status.st_ctimespec;
#else
    const struct timespec& changed = status.st_ctim;
#endif
    return static_cast<std::int64_t>(changed.tv_sec) * 1'000'000'000 + changed.tv_nsec;
}

// Returns 0 off Linux or when the kernel gives no handle; device, inode and change time then tell
// files apart on their own.
std::uint64_t HandleDigest([[maybe_unused]] const fs::path& path)
{
#if defined(__linux__)
    alignas(struct file_handle) unsigned char storage[sizeof(struct file_handle) + MAX_HANDLE_SZ];
    auto* const handle = reinterpret_cast<struct file_handle*>(storage);
    // On input this is the room for handle bytes; the kernel overwrites it with the length it
    // filled, so the loop below hashes only those bytes.
    handle->handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    if (::name_to_handle_at(AT_FDCWD, path.c_str(), handle, &mount, AT_SYMLINK_FOLLOW) != 0)
        return 0;
    // FNV-1a over the type and the bytes, which follow the header in storage.
    const unsigned char* const bytes = storage + offsetof(struct file_handle, f_handle);
    std::uint64_t digest = 0xcbf29ce484222325U ^ static_cast<std::uint32_t>(handle->handle_type);
    for (unsigned i = 0; i < handle->handle_bytes; ++i)
        digest = (digest ^ bytes[i]) * 0x100000001b3U;
    return digest;
#else
    return 0;
#endif
}

// Closes a descriptor once.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    // Closes only a non-negative descriptor, so a failed open (-1) or one already closed by Close
    // is left alone.
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int Get() const { return m_fd; }
    // Clears m_fd before closing so that the destructor never closes it a second time, even when
    // close fails. Returns close's own error, which can be the first sign that written data did
    // not reach the file.
    [[nodiscard]] std::error_code Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? std::error_code() : Errno(errno);
    }

private:
    int m_fd;
};

// Loops because write may take only part of the span, and retries after EINTR; an empty span
// succeeds without any call to write.
std::error_code WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Errno(errno);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

// Moves `from` to `to`, which must exist. False with errno when it cannot.
bool Swap(const fs::path& from, const fs::path& to)
{
#if defined(__linux__)
    // RENAME_EXCHANGE swaps both names in one step and needs `to` to exist. A keypad pulled out
    // meanwhile therefore fails with ENOENT and stays out.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    // Only EINVAL or ENOSYS (no exchange support in this file system or kernel) falls back to a
    // plain rename; any other errno is returned to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // The file system cannot swap: look, then move.
    return ::access(to.c_str(), F_OK) == 0 && ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

// A missing file (ENOENT) yields the default state with no error; any other stat failure sets
// error and leaves the other fields unset.
FileState ExamineFile(const fs::path& path)
{
    FileState state;
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            state.error = Errno(errno);
        return state;
    }
    state.type = TypeOf(status.st_mode);
    state.ownerMayWrite = (status.st_mode & S_IWUSR) != 0;
    // An inode number reused by a newer file still differs from the old one in change time and, on
    // Linux, in handle digest.
    state.identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                      ChangedAt(status), HandleDigest(path)};
    return state;
}

std::error_code FolderWriteError(const fs::path& folder)
{
    struct stat status { };
    if (::stat(folder.c_str(), &status) != 0)
        return Errno(errno);
    if (!S_ISDIR(status.st_mode))
        return Errno(ENOTDIR);
    // Checks the mode bits before access(), because access() grants write to root even in a folder
    // with no write bit set.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Errno(EACCES);
    // Creating and removing a name in a folder takes both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return Errno(errno);
    return {};
}

// Reads at most `limit` bytes; the caller asks for one byte more than it accepts to detect a file
// that is too large.
std::error_code ReadRegularFile(const fs::path& path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the type is then checked on
    // the open descriptor rather than on the name.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0)
        return Errno(errno);
    struct stat status { };
    if (::fstat(file.Get(), &status) != 0)
        return Errno(errno);
    if (!S_ISREG(status.st_mode))
        return std::make_error_code(std::errc::not_supported);
    bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t read = ::read(file.Get(), bytes.data() + got, limit - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return Errno(errno);
        if (read == 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    // For example, with limit 4289 and a 4288-byte file, the loop ends at read() == 0 and bytes
    // ends up with 4288 bytes.
    bytes.resize(got);
    return {};
}

std::error_code ReplaceExistingFile(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    struct stat existing { };
    // Failing here keeps a missing file missing, and the mode read here is given to the
    // replacement.
    if (::stat(path.c_str(), &existing) != 0)
        return Errno(errno);
    fs::path temporary = path;
    temporary += ".writing";
    // A leftover of an interrupted store is ours to remove; anything that
    // still stands in the way then fails the exclusive create.
    ::unlink(temporary.c_str());
    Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (file.Get() < 0)
        return Errno(errno);
    std::error_code error = WriteAll(file.Get(), bytes);
    // Copies every permission bit of the old file, so a read-only state file stays read-only after
    // it is replaced.
    if (!error && ::fchmod(file.Get(), existing.st_mode & 07777) != 0)
        error = Errno(errno);
    // A close error counts only when nothing failed before it.
    if (const std::error_code closed = file.Close(); !error)
        error = closed;
    if (!error && !Swap(temporary, path))
        error = Errno(errno);
    // After a swap the old file has the temporary name.
    ::unlink(temporary.c_str());
    return error;
}

}  // namespace velno::hid
