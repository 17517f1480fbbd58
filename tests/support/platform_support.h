// What the tests need from the system they run on, one implementation per
// platform (platform_support_posix.cpp, platform_support_windows.cpp).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace velno::test {

// Sets or clears a variable of this process's environment, for the code
// under test to read.
[[nodiscard]] bool SetEnvironment(const std::string& name, const std::string& value);
void ClearEnvironment(const std::string& name);

// An exclusive lock on `path` (created when missing) as another program of
// ours takes it for a transfer, held until the result is destroyed; null
// when it could not be taken.
[[nodiscard]] std::shared_ptr<void> HoldLock(const std::filesystem::path& path);

// Whether the tests can run command lines through a POSIX shell with its
// usual tools (mkfifo, chmod, flock...).
[[nodiscard]] bool HasPosixShell();

// The exit status of a program run by std::system, -1 when it did not exit
// by itself.
[[nodiscard]] int ExitStatus(int systemResult);

// Whether a lock file of its own stays after its lock is let go (Windows:
// a file that others may hold open is not removed).
[[nodiscard]] bool LockFilesStay();

}  // namespace velno::test
