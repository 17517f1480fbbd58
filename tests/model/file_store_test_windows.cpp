// Storing a file on Windows: replaced whole when it is a file on a disk,
// written in place when it is a device (NUL) or a pipe, refused when it is
// read-only or a folder.
#include "model/file_store.h"
#include "tests/cli/cli_test_support.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velno::testing {
namespace {

class FileStore : public ScratchFolderTest { };

TEST_F(FileStore, AFileIsWrittenOrReplacedWholeWithNothingLeftBeside)
{
    const std::string bytes("a\0b\r\n\0", 6);
    EXPECT_FALSE(StoreFile(InFolder("new.bin"), bytes));
    EXPECT_EQ(ReadBytes(InFolder("new.bin")), bytes);

    WriteBytes(InFolder("old.dat"), std::string(5000, 'x'));
    EXPECT_FALSE(StoreFile(InFolder("old.dat"), "short"));
    EXPECT_EQ(ReadBytes(InFolder("old.dat")), "short");
    EXPECT_EQ(FolderNames(Folder()), (std::set<std::string>{"new.bin", "old.dat"}));
}

TEST_F(FileStore, AReadOnlyFileAFolderAndAMissingFolderAreRefusedAndLeftAsTheyWere)
{
    WriteBytes(InFolder("kept.dat"), "kept");
    fs::permissions(InFolder("kept.dat"), fs::perms::owner_read);
    fs::create_directory(InFolder("folder"));
    struct Case {
        std::string target;
        std::error_code error;
    };
    const std::vector<Case> cases = {
        {"kept.dat", FileStoreError::ReadOnly},
        {"folder", FileStoreError::Folder},
        {"missing/new.dat", std::make_error_code(std::errc::no_such_file_or_directory)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(StoreFile(InFolder(c.target), "new"), c.error);
    }
    EXPECT_EQ(ReadBytes(InFolder("kept.dat")), "kept");
    EXPECT_TRUE(fs::is_empty(InFolder("folder")));
    EXPECT_EQ(FolderNames(Folder()), (std::set<std::string>{"folder", "kept.dat"}));
    fs::permissions(InFolder("kept.dat"), fs::perms::owner_read | fs::perms::owner_write);
}

// A device or a pipe has no file to replace: a temporary file moved over
// NUL would fail, or worse, and a reader at a pipe would get nothing.
TEST_F(FileStore, ADeviceOrAPipeIsWrittenInPlace)
{
    const std::string bytes(3000, 'k');
    // Relative to the folder, as a user would give it.
    const fs::path before = fs::current_path();
    fs::current_path(Folder());
    EXPECT_FALSE(StoreFile("NUL", bytes));
    EXPECT_FALSE(StoreFile("nul", bytes));
    fs::current_path(before);
    EXPECT_TRUE(FolderNames(Folder()).empty());

    const std::wstring name = L"\\\\.\\pipe\\velno-file-store-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 65536, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    // Waiting for the writer before it comes, so that nothing it writes is
    // lost; the bytes fit in the pipe's buffer.
    OVERLAPPED connect{};
    connect.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const bool connectedAlready = ConnectNamedPipe(pipe, &connect) != 0;
    ASSERT_TRUE(connectedAlready || GetLastError() == ERROR_IO_PENDING || GetLastError() == ERROR_PIPE_CONNECTED);
    EXPECT_FALSE(StoreFile(fs::path(name), bytes));
    DWORD ignored = 0;
    GetOverlappedResult(pipe, &connect, &ignored, TRUE);
    std::string received;
    for (;;) {
        char chunk[4096];
        OVERLAPPED read{};
        read.hEvent = connect.hEvent;
        ResetEvent(read.hEvent);
        DWORD got = 0;
        if (!ReadFile(pipe, chunk, sizeof chunk, nullptr, &read) && GetLastError() != ERROR_IO_PENDING)
            break;
        if (!GetOverlappedResult(pipe, &read, &got, TRUE) || got == 0)
            break;
        received.append(chunk, got);
    }
    CloseHandle(connect.hEvent);
    CloseHandle(pipe);
    EXPECT_EQ(received, bytes);
}

}  // namespace
}  // namespace velno::testing
