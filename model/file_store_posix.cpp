#include "model/file_store.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velno {
namespace {

namespace fs = std::filesystem;

// As the kernel counts links on the way to a file.
constexpr int kMostLinks = 40;
// Tries before giving up on a free temporary name; a clash means another
// writer is at work in the same folder, never this many times.
constexpr int kNameAttempts = 100;

std::error_code Errno(int value) { return {value != 0 ? value : EIO, std::generic_category()}; }
std::error_code LastErrno() { return Errno(errno); }

// Closes a descriptor once.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    void Reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    [[nodiscard]] int Get() const { return m_fd; }
    [[nodiscard]] bool Valid() const { return m_fd >= 0; }
    // Closes now, for the close's own error.
    [[nodiscard]] std::error_code Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? std::error_code() : LastErrno();
    }

private:
    int m_fd;
};

std::error_code WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return LastErrno();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// An open file named by its descriptor number: whatever it is, it is the
// caller's to write, and it has no name of its own to replace.
bool NamesAnOpenFile(const fs::path& path)
{
    const std::string text = fs::absolute(path).lexically_normal().string();
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        if (text.starts_with(prefix))
            return true;
    }
    return text == "/dev/stdout" || text == "/dev/stderr";
}

std::error_code WriteInPlace(const fs::path& path, std::string_view bytes)
{
    // Appending: a file that a shell opened for us is written from where it
    // stands, and nothing the caller had there is overwritten.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid())
        return LastErrno();
    if (const std::error_code error = WriteAll(file.Get(), bytes))
        return error;
    return file.Close();
}

// The file that a store to `requested` is meant to reach: links followed
// one by one, so that a dangling link leads to the file it would name.
std::error_code FollowLinks(const fs::path& requested, fs::path& target)
{
    target = requested;
    for (int links = 0;; ++links) {
        struct stat status { };
        if (::lstat(target.c_str(), &status) != 0)
            return errno == ENOENT ? std::error_code() : LastErrno();
        if (!S_ISLNK(status.st_mode))
            return {};
        if (links == kMostLinks)
            return Errno(ELOOP);
        std::error_code error;
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            return error;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

fs::path TemporaryPathBeside(const fs::path& target, std::uint64_t tag)
{
    constexpr char kHex[] = "0123456789abcdef";
    std::string suffix;
    for (int shift = 60; shift >= 0; shift -= 4)
        suffix += kHex[(tag >> shift) & 0xF];
    // Hidden, and named after the target, so that a leftover after a crash
    // says where it came from.
    return target.parent_path() / ("." + target.filename().string() + "." + suffix + ".tmp");
}

// Creates a file that did not exist before, so that no other file is ever
// overwritten on the way.
std::error_code CreateTemporary(const fs::path& target, fs::path& created, Descriptor& file)
{
    std::random_device seed;
    std::mt19937_64 tags(static_cast<std::uint64_t>(seed()) << 32 | seed());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        created = TemporaryPathBeside(target, tags());
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file.Reset(fd);
            return {};
        }
        if (errno != EEXIST)
            return LastErrno();
    }
    return Errno(EEXIST);
}

std::error_code SyncFolder(const fs::path& folder)
{
    Descriptor handle(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle.Valid())
        return LastErrno();
    // Some file systems cannot sync a folder at all; that is no failure of
    // the store.
    if (::fsync(handle.Get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return LastErrno();
    return {};
}

std::error_code ReplaceRegularFile(const fs::path& target, const struct stat* existing, std::string_view bytes)
{
    fs::path temporary;
    Descriptor file;
    if (const std::error_code error = CreateTemporary(target, temporary, file))
        return error;

    std::error_code error = WriteAll(file.Get(), bytes);
    if (!error && existing != nullptr) {
        // The new file takes the old one's place for its readers too; the
        // owner only where the writer may give it (the superuser).
        if (::fchown(file.Get(), existing->st_uid, existing->st_gid) != 0 && errno != EPERM)
            error = LastErrno();
        if (!error && ::fchmod(file.Get(), existing->st_mode & 07777) != 0)
            error = LastErrno();
    }
    if (!error && ::fsync(file.Get()) != 0)
        error = LastErrno();
    if (const std::error_code closed = file.Close(); !error)
        error = closed;
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = LastErrno();
    if (error) {
        // The failure that brought us here is the one to report.
        ::unlink(temporary.c_str());
        return error;
    }
    return SyncFolder(target.parent_path());
}

}  // namespace

std::error_code StoreFile(const fs::path& requested, std::string_view bytes)
{
    if (NamesAnOpenFile(requested))
        return WriteInPlace(requested, bytes);

    fs::path target;
    if (const std::error_code error = FollowLinks(requested, target))
        return error;

    struct stat status { };
    if (::stat(target.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return LastErrno();
        return ReplaceRegularFile(target, nullptr, bytes);
    }
    if (S_ISDIR(status.st_mode))
        return FileStoreError::Folder;
    if (S_ISBLK(status.st_mode))
        return FileStoreError::BlockDevice;
    if (!S_ISREG(status.st_mode))
        return WriteInPlace(target, bytes);
    // Decided from the bits, so that it holds for the superuser too.
    if ((status.st_mode & S_IWUSR) == 0)
        return FileStoreError::ReadOnly;
    return ReplaceRegularFile(target, &status, bytes);
}

}  // namespace velno
