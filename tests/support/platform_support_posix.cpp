/*
 * Implements the test platform functions with POSIX calls. RunProgram makes four pipes (input,
 * output, error and a start pipe) and builds argv and envp before fork. The child moves its three
 * streams onto 0, 1 and 2, changes folder and execs. The parent closes the child's ends, feeds
 * input from one thread, drains error from another, reads output itself, then reaps the child.
 * Because every pipe end is close-on-exec, a successful exec leaves the start pipe empty, while a
 * failed start leaves the errno there. HoldLock keeps its flock through a descriptor owned by the
 * deleter of the returned pointer.
 */
#include "tests/support/platform_support.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process's environment array, which ChildEnvironment copies as the base of the child's
// environment.
extern char** environ;

namespace velno::test {
namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }

    [[nodiscard]] int Get() const { return m_fd; }
    // The held descriptor is closed first, so a replaced one never leaks; Reset(-1) only closes.
    void Reset(int fd)
    {
        Close();
        m_fd = fd;
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Both ends are close-on-exec, so no program started here keeps a copy of them. A stray write end
// in a child would stop ReadAll from ever seeing end of file.
bool MakePipe(Descriptor& readEnd, Descriptor& writeEnd)
{
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        return false;
    readEnd.Reset(ends[0]);
    writeEnd.Reset(ends[1]);
    return true;
}

// Stops at end of file or at any error other than EINTR, and returns whatever was read before it
// without reporting the error.
std::string ReadAll(int fd)
{
    std::string bytes;
    std::array<char, 65536> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

// Writes until done or until the reader has gone; the SIGPIPE a write to a
// pipe without reader raises is held in this thread and taken back.
void WriteAll(int fd, const std::string& bytes)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            if (errno == EPIPE) {
                // A zero timeout lets sigtimedwait take back the pending SIGPIPE left by the
                // failed write, without waiting.
                const timespec none{};
                ::sigtimedwait(&pipeSignal, nullptr, &none);
            }
            return;
        }
        at += static_cast<std::size_t>(put);
    }
}

// Each inherited entry whose name is overridden is dropped, and only overrides with a value are
// appended. For example, PATH=/bin with {PATH: "/x", HOME: nullopt} gives PATH=/x and no HOME.
std::vector<std::string> ChildEnvironment(const RunOptions& options)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!options.environment.contains(std::string(text.substr(0, text.find('=')))))
            entries.emplace_back(text);
    }
    for (const auto& [name, value] : options.environment)
        if (value)
            entries.push_back(name + "=" + *value);
    return entries;
}

// status stays -1 to mark a start that failed. The caller passes errno as an argument, so it is
// read before anything here can change it.
RunResult NotStarted(const std::string& what, int error)
{
    RunResult result;
    result.err = what + ": " + std::strerror(error);
    return result;
}

}  // namespace

bool SetEnvironment(const std::string& name, const std::string& value)
{
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

void ClearEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

std::shared_ptr<void> HoldLock(const std::filesystem::path& path)
{
    // A read-only descriptor is enough for flock; a new file's 0666 mode is reduced by the umask.
    const int file = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0)
        return nullptr;
    // LOCK_NB makes a lock already held elsewhere fail at once instead of blocking.
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return nullptr;
    }
    // The descriptor is boxed in a heap int because shared_ptr<void> needs a pointer. Closing it
    // in the deleter, when the last copy goes, releases the flock.
    return std::shared_ptr<void>(new int(file), [](void* held) {
        const int* const descriptor = static_cast<int*>(held);
        ::close(*descriptor);
        delete descriptor;
    });
}

RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const RunOptions& options)
{
    const auto* bytes = std::get_if<std::string>(&options.input);
    Descriptor input;
    Descriptor feed;  // this side of the input pipe
    if (bytes != nullptr) {
        if (!MakePipe(input, feed))
            return NotStarted("pipe", errno);
    } else {
        const auto* file = std::get_if<std::filesystem::path>(&options.input);
        const std::string name = file != nullptr ? file->string() : "/dev/null";
        // A missing or unreadable file is reported under its name with status -1.
        input.Reset(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
        if (input.Get() < 0)
            return NotStarted(name, errno);
    }
    Descriptor outRead, outWrite, errRead, errWrite;
    // On each early return, the Descriptor destructors close the pipes already made.
    if (!MakePipe(outRead, outWrite) || !MakePipe(errRead, errWrite))
        return NotStarted("pipe", errno);
    // exec's failure comes back through this pipe, closed by a successful exec.
    Descriptor startRead, startWrite;
    if (!MakePipe(startRead, startWrite))
        return NotStarted("pipe", errno);

    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a copy of a process with threads.
    const std::string path = program.string();
    // argv[0] is the program path. execve takes non-const pointers, and these strings stay alive
    // in the child's copy until exec.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment(options);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string folder = options.folder.string();

    const pid_t child = ::fork();
    if (child < 0)
        return NotStarted("fork", errno);
    if (child == 0) {
        // Signals as a shell would leave them to a program it starts.
        struct sigaction byDefault { };
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &byDefault, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // All three are first moved above 2, so that no dup2 overwrites
        // another when this process lacked some of 0, 1 and 2.
        int error = 0;
        // F_DUPFD copies carry no close-on-exec flag, and neither do dup2 targets, so 0, 1 and 2
        // survive exec. The copies are closed just before exec.
        std::array<int, 3> streams{input.Get(), outWrite.Get(), errWrite.Get()};
        for (int& stream : streams)
            if ((stream = ::fcntl(stream, F_DUPFD, 3)) < 0)
                error = errno;
        for (int target = 0; target < 3 && error == 0; ++target)
            if (::dup2(streams[static_cast<std::size_t>(target)], target) < 0)
                error = errno;
        if (error == 0 && !folder.empty() && ::chdir(folder.c_str()) != 0)
            error = errno;
        if (error == 0) {
            for (const int stream : streams)
                ::close(stream);
            ::execve(path.c_str(), argv.data(), envp.data());
            error = errno;
        }
        // Whatever failed (dup, dup2, chdir or exec), its errno goes to the parent; the result of
        // write is deliberately ignored.
        static_cast<void>(::write(startWrite.Get(), &error, sizeof error));
        ::_exit(127);
    }
    // The parent must drop its copies of the child's ends. While outWrite stayed open here,
    // ReadAll(outRead) would never reach end of file.
    input.Close();
    outWrite.Close();
    errWrite.Close();
    startWrite.Close();

    // Three concurrent streams keep a full pipe from stalling both sides. Reading them in turn
    // would hang, for example, on a child that writes a megabyte to error before reading its
    // input.
    std::thread writer;
    if (bytes != nullptr)
        writer = std::thread([&feed, bytes] {
            WriteAll(feed.Get(), *bytes);
            // Closing the feed gives the child end of file on its input.
            feed.Close();
        });
    RunResult result;
    std::thread errReader([&result, &errRead] { result.err = ReadAll(errRead.Get()); });
    result.out = ReadAll(outRead.Get());
    errReader.join();
    if (writer.joinable())
        writer.join();

    int waited = 0;
    while (::waitpid(child, &waited, 0) < 0 && errno == EINTR) { }
    int startError = 0;
    // By now the child has exec'd or exited, so the start pipe's write end is closed everywhere. A
    // whole int means the start failed, and zero bytes means exec succeeded.
    if (::read(startRead.Get(), &startError, sizeof startError) == sizeof startError)
        return NotStarted(path, startError);
    // A child ended by a signal, SIGKILL for example, gives -1.
    result.status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    return result;
}

bool HasPosixShell() { return true; }

// std::system returns a wait status here, so exit code 1 arrives as 256 and comes out as 1.
int ExitStatus(int systemResult) { return WIFEXITED(systemResult) ? WEXITSTATUS(systemResult) : -1; }

std::string InFileEncoding(const std::string& utf8) { return utf8; }

std::string KeypadRefusal()
{
    return "the keypad is plugged in but this user may not open it: install 70-velno-keypad.rules in the udev rules "
           "folder (e.g. /lib/udev/rules.d/), then unplug the keypad and plug it in again";
}

bool LockFilesStay() { return false; }

}  // namespace velno::test
