// POSIX: flock on a descriptor of its own. The lock belongs to that open
// file, so two opens in one process exclude each other as two processes do.
#include "devicelink/src/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velno::hid {
namespace {

// Tries at a lock file of its own that changes hands under our feet; more
// would mean others are at work on it, who hold the keypad.
constexpr int kOwnFileAttempts = 10;

std::error_code Errno(int value) { return {value, std::generic_category()}; }

// Whether `path` still leads to the open file `fd`.
bool Names(const std::filesystem::path& path, int fd)
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

}  // namespace

LockResult FileLock::Take(const std::filesystem::path& path, Target target)
{
    // Read-only: every user of the keypad may open its node for reading.
    // Non-blocking, so that a FIFO under the name never holds us up.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (target == Target::OwnFile)
        flags |= O_CREAT;
    for (int attempt = 0; attempt < kOwnFileAttempts; ++attempt) {
        const int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0)
            return {nullptr, Errno(errno)};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(fd);
            return {nullptr, Errno(error)};
        }
        if (target == Target::Existing)
            return {std::unique_ptr<FileLock>(new FileLock(fd, {})), {}};
        // Opened just before its last holder let go and removed it: the lock
        // is on a file that no one else will find any more.
        if (Names(path, fd))
            return {std::unique_ptr<FileLock>(new FileLock(fd, path)), {}};
        ::close(fd);
    }
    return {nullptr, Errno(EBUSY)};
}

FileLock::~FileLock()
{
    // Removed while still held, so that whoever opened it meanwhile finds
    // it gone from its name once the lock is theirs.
    if (!m_ownFile.empty())
        ::unlink(m_ownFile.c_str());
    // Closing the descriptor releases the lock.
    ::close(static_cast<int>(m_handle));
}

}  // namespace velno::hid
