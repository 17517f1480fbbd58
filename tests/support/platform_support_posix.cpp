#include "tests/support/platform_support.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velno::test {

bool SetEnvironment(const std::string& name, const std::string& value)
{
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

void ClearEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

std::shared_ptr<void> HoldLock(const std::filesystem::path& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0)
        return nullptr;
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return nullptr;
    }
    return std::shared_ptr<void>(new int(file), [](void* held) {
        const int* const descriptor = static_cast<int*>(held);
        ::close(*descriptor);
        delete descriptor;
    });
}

bool HasPosixShell() { return true; }

int ExitStatus(int systemResult) { return WIFEXITED(systemResult) ? WEXITSTATUS(systemResult) : -1; }

bool LockFilesStay() { return false; }

}  // namespace velno::test
