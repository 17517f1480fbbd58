#include "tests/support/platform_support.h"

#include <cstdlib>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velno::test {

bool SetEnvironment(const std::string& name, const std::string& value)
{
    // An empty value would clear the variable here.
    return !value.empty() && ::_putenv_s(name.c_str(), value.c_str()) == 0;
}

void ClearEnvironment(const std::string& name) { ::_putenv_s(name.c_str(), ""); }

std::shared_ptr<void> HoldLock(const std::filesystem::path& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    OVERLAPPED first{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first)) {
        CloseHandle(file);
        return nullptr;
    }
    return std::shared_ptr<void>(file, [](void* held) {
        OVERLAPPED first{};
        UnlockFileEx(held, 0, 1, 0, &first);
        CloseHandle(held);
    });
}

bool HasPosixShell() { return false; }

int ExitStatus(int systemResult) { return systemResult; }

bool LockFilesStay() { return true; }

}  // namespace velno::test
