/*
 * Implements the test platform functions with Win32 calls. Text is converted from UTF-8 to UTF-16
 * by Wide. RunProgram makes pipes whose child ends alone are inheritable, and an attribute list
 * limits inheritance to exactly those three handles. It then builds a quoted command line and a
 * sorted environment block and starts the program with CreateProcessW. After that it feeds, drains
 * and waits in the same three-thread pattern as the POSIX version. HoldLock locks one byte with
 * LockFileEx, and the returned pointer's deleter unlocks it. Environment changes go through
 * _putenv_s, where an empty value means removal.
 */
#include "tests/support/platform_support.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <thread>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velno::test {
namespace {

// A handle closed when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr)
        : m_handle(handle)
    {
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }

    [[nodiscard]] HANDLE Get() const { return m_handle; }
    // Closes the current handle and hands out its address, so a Win32 call can write the new
    // handle straight into this object.
    [[nodiscard]] HANDLE* Put()
    {
        Close();
        return &m_handle;
    }
    void Close()
    {
        // Both null and INVALID_HANDLE_VALUE mean nothing is held; CreateFileW reports failure
        // with the latter.
        if (m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = nullptr;
    }

private:
    HANDLE m_handle;
};

// Two passes: the first asks for the UTF-16 length and the second fills the string. Empty text
// returns early because a zero length makes the conversion fail.
std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// One argument as the C runtime's parser (and CommandLineToArgvW) reads it
// back: quoted when it holds white space or a quote or is empty, with the
// backslashes before a quote, and those before the closing quote, doubled.
void AppendQuoted(std::wstring& line, const std::wstring& arg)
{
    // An argument with no white space or quote goes in bare, for example C:\dir\. Otherwise it is
    // quoted, so a b becomes "a b".
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // A backslash before a quote is doubled and the quote gets one more backslash: a\"b
        // becomes "a\\\"b". Backslashes elsewhere stay as they are.
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        line += c;
        backslashes = 0;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// A variable's name; those of the hidden entries for each drive's current
// folder ("=C:=C:\\...") start with '='.
std::wstring_view NameOf(std::wstring_view entry) { return entry.substr(0, entry.find(L'=', 1)); }

// An ordinal comparison that ignores case, so Path and PATH count as the same name.
bool SameName(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE)
        == CSTR_EQUAL;
}

// This process's environment with the changes, sorted by name without
// regard to case as Windows expects, each entry ended by a null character
// and the whole by one more.
std::wstring EnvironmentBlock(const RunOptions& options)
{
    // Overrides are matched without regard to case, so an override of PATH drops an inherited
    // Path.
    std::vector<std::wstring> entries;
    std::vector<std::wstring> changed;
    for (const auto& [name, value] : options.environment)
        changed.push_back(Wide(name));
    if (wchar_t* const current = GetEnvironmentStringsW()) {
        // The block ends with an empty entry, which stops the walk; each step skips past an
        // entry's terminating null.
        for (const wchar_t* entry = current; *entry != L'\0'; entry += wcslen(entry) + 1) {
            const std::wstring_view text(entry);
            if (std::none_of(changed.begin(), changed.end(),
                             [&](const std::wstring& name) { return SameName(NameOf(text), name); }))
                entries.emplace_back(text);
        }
        FreeEnvironmentStringsW(current);
    }
    for (const auto& [name, value] : options.environment)
        if (value)
            entries.push_back(Wide(name) + L"=" + Wide(*value));
    // Names are compared with the same case-insensitive ordinal rule that SameName uses.
    std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring_view left = NameOf(a);
        const std::wstring_view right = NameOf(b);
        return CompareStringOrdinal(left.data(), static_cast<int>(left.size()), right.data(),
                                    static_cast<int>(right.size()), TRUE)
            == CSTR_LESS_THAN;
    });
    std::wstring block;
    for (const std::wstring& entry : entries)
        block += entry + L'\0';
    // An empty block still needs two nulls: this one plus the final one. With entries, each
    // entry's own null and the final one end the block.
    if (entries.empty())
        block += L'\0';
    return block + L'\0';
}

std::string ReadAll(HANDLE pipe)
{
    std::string bytes;
    std::vector<char> chunk(65536);
    DWORD got = 0;
    // The loop ends when ReadFile fails, as it does once the writer closes its end, or when it
    // returns zero bytes.
    while (ReadFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) && got > 0)
        bytes.append(chunk.data(), got);
    return bytes;
}

// Writes until done or until the reader has gone.
void WriteAll(HANDLE pipe, const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        // Chunks are capped at 1 MiB (1u << 20) so the size fits a DWORD; a partial write advances
        // by what was put.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1u << 20));
        DWORD put = 0;
        if (!WriteFile(pipe, bytes.data() + at, chunk, &put, nullptr))
            return;
        at += put;
    }
}

RunResult NotStarted(const std::string& what)
{
    // Read first, before building the string could overwrite it; the numeric code is reported
    // rather than a message.
    const DWORD code = GetLastError();
    RunResult result;
    result.err = what + ": error " + std::to_string(code);
    return result;
}

}  // namespace

bool SetEnvironment(const std::string& name, const std::string& value)
{
    // An empty value would clear the variable here.
    return !value.empty() && ::_putenv_s(name.c_str(), value.c_str()) == 0;
}

// An empty value removes the variable.
void ClearEnvironment(const std::string& name) { ::_putenv_s(name.c_str(), ""); }

std::shared_ptr<void> HoldLock(const std::filesystem::path& path)
{
    // The share flags let other programs read, write or delete the file while it is held.
    // OPEN_ALWAYS creates the file when it is missing.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    OVERLAPPED first{};
    // Locks byte 0, which need not exist in the file. Fail-immediately returns false at once when
    // another holder has it.
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first)) {
        CloseHandle(file);
        return nullptr;
    }
    // The HANDLE itself serves as the shared pointer. The deleter unlocks the same byte range,
    // then closes the handle.
    return std::shared_ptr<void>(file, [](void* held) {
        OVERLAPPED first{};
        UnlockFileEx(held, 0, 1, 0, &first);
        CloseHandle(held);
    });
}

RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const RunOptions& options)
{
    // Only the child's ends are inheritable, and only they are handed to it.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto* bytes = std::get_if<std::string>(&options.input);
    Handle input;
    Handle feed;  // this side of the input pipe
    if (bytes != nullptr) {
        // The feed end is made non-inheritable. Otherwise the child would hold its own input's
        // write end, and it would never see end of file after feed.Close().
        if (!CreatePipe(input.Put(), feed.Put(), &inheritable, 0)
            || !SetHandleInformation(feed.Get(), HANDLE_FLAG_INHERIT, 0))
            return NotStarted("CreatePipe");
    } else {
        const auto* file = std::get_if<std::filesystem::path>(&options.input);
        // NUL is the null device.
        const std::filesystem::path name = file != nullptr ? *file : std::filesystem::path(L"NUL");
        *input.Put() = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (input.Get() == INVALID_HANDLE_VALUE)
            return NotStarted(name.string());
    }
    Handle outRead, outWrite, errRead, errWrite;
    // The read ends stay with this process alone, so that the closes after start leave the child
    // as the only writer.
    if (!CreatePipe(outRead.Put(), outWrite.Put(), &inheritable, 0)
        || !SetHandleInformation(outRead.Get(), HANDLE_FLAG_INHERIT, 0)
        || !CreatePipe(errRead.Put(), errWrite.Put(), &inheritable, 0)
        || !SetHandleInformation(errRead.Get(), HANDLE_FLAG_INHERIT, 0))
        return NotStarted("CreatePipe");

    // Handle inheritance is on, but this list limits it to these three. Other handles this process
    // has made inheritable, such as those of another RunProgram running at the same time, are not
    // passed on.
    HANDLE inherited[] = {input.Get(), outWrite.Get(), errWrite.Get()};
    SIZE_T listSize = 0;
    // This first call only reports the size the list needs; it is expected to fail, so its result
    // is ignored.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<char> listBytes(listSize);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize))
        return NotStarted("InitializeProcThreadAttributeList");
    // Deletes the list on every return from here. listBytes is declared earlier, so it is
    // destroyed after this guard runs.
    const std::shared_ptr<void> listInUse(
        list, [](void* used) { DeleteProcThreadAttributeList(static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(used)); });
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                   nullptr))
        return NotStarted("UpdateProcThreadAttribute");

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.Get();
    startup.StartupInfo.hStdOutput = outWrite.Get();
    startup.StartupInfo.hStdError = errWrite.Get();
    startup.lpAttributeList = list;

    // The program's own name is read without backslash escapes; a path
    // holds no quote, so quotes around it are enough.
    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const std::string& arg : args) {
        line += L' ';
        AppendQuoted(line, Wide(arg));
    }
    std::wstring environment = EnvironmentBlock(options);
    const std::wstring folder = options.folder.wstring();
    PROCESS_INFORMATION started{};
    // The command line must be a writable buffer for CreateProcessW. The environment block is
    // UTF-16, as the flag says.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &started))
        return NotStarted(program.string());
    // The process handle is kept for the wait; the thread handle is not needed.
    const Handle process(started.hProcess);
    CloseHandle(started.hThread);
    // Reading ends once the child, the only other holder, lets go.
    input.Close();
    outWrite.Close();
    errWrite.Close();

    std::thread writer;
    if (bytes != nullptr)
        writer = std::thread([&feed, bytes] {
            WriteAll(feed.Get(), *bytes);
            feed.Close();
        });
    RunResult result;
    std::thread errReader([&result, &errRead] { result.err = ReadAll(errRead.Get()); });
    result.out = ReadAll(outRead.Get());
    errReader.join();
    if (writer.joinable())
        writer.join();

    DWORD exitCode = 0;
    // An exit code above INT_MAX turns negative in the cast; 0xC0000005, for example, becomes
    // -1073741819.
    if (WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.Get(), &exitCode))
        return NotStarted("waiting for " + program.string());
    result.status = static_cast<int>(exitCode);
    return result;
}

bool HasPosixShell() { return false; }

// std::system returns the exit code itself here.
int ExitStatus(int systemResult) { return systemResult; }

// Converts through UTF-16 to the ANSI code page, which puts the system's default character for
// what the page lacks. Empty text gives an empty result, because the sizing call then fails and
// returns 0.
std::string InFileEncoding(const std::string& utf8)
{
    const std::wstring wide = Wide(utf8);
    const int size = static_cast<int>(wide.size());
    std::string narrow(
        static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}

std::string KeypadRefusal()
{
    return "the keypad is plugged in but Windows refused to open it: another program holds it; close that program, "
           "then unplug the keypad and plug it in again";
}

bool LockFilesStay() { return true; }

}  // namespace velno::test
