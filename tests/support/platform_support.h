// What the tests need from the system they run on, one implementation per
// platform (platform_support_posix.cpp, platform_support_windows.cpp).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velno::test {

// Sets or clears a variable of this process's environment, for the code
// under test to read.
[[nodiscard]] bool SetEnvironment(const std::string& name, const std::string& value);
void ClearEnvironment(const std::string& name);

// An exclusive lock on `path` (created when missing) as another program of
// ours takes it for a transfer, held until the result is destroyed; null
// when it could not be taken.
[[nodiscard]] std::shared_ptr<void> HoldLock(const std::filesystem::path& path);

// What a program that RunProgram starts gets besides its arguments.
struct RunOptions {
    // Its working folder; empty: this process's.
    std::filesystem::path folder;
    // Changes to this process's environment: a variable set to a value, or
    // removed (nullopt).
    std::map<std::string, std::optional<std::string>> environment;
    // Its standard input: nothing (the null device), these bytes through a
    // pipe, or this file.
    std::variant<std::monostate, std::string, std::filesystem::path> input;
};

struct RunResult {
    // The exit status; -1 when the program did not exit by itself (a signal
    // ended it) or could not be started, which `err` then says.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program directly, with no shell between, and waits for it; its
// standard output and error are collected whole. Arguments and the
// environment's names and values are UTF-8.
[[nodiscard]] RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                                   const RunOptions& options = {});

// Whether the tests can run command lines through a POSIX shell with its
// usual tools (mkfifo, chmod, flock...).
[[nodiscard]] bool HasPosixShell();

// The exit status of a program run by std::system, -1 when it did not exit
// by itself.
[[nodiscard]] int ExitStatus(int systemResult);

// UTF-8 text as the system's .dat files hold it: UTF-8 itself, or on
// Windows the ANSI code page ('?' for what it lacks).
[[nodiscard]] std::string InFileEncoding(const std::string& utf8);

// How velnoctl says that the keypad is plugged in but may not be opened,
// with what to do about it on this system.
[[nodiscard]] std::string KeypadRefusal();

// Whether a lock file of its own stays after its lock is let go (Windows:
// a file that others may hold open is not removed).
[[nodiscard]] bool LockFilesStay();

}  // namespace velno::test
