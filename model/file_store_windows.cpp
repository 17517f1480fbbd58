// Windows: the new file is written through and moved over the target with
// MoveFileEx, which replaces a file whole. A device (NUL, CON) or a pipe is
// written in place; links are left to the system.
#include "model/file_store.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velno {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;

std::error_code LastError()
{
    // The reasons a user can act on are told as on other systems.
    switch (const DWORD code = GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED: return std::make_error_code(std::errc::permission_denied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_WRITE_PROTECT: return std::make_error_code(std::errc::read_only_file_system);
    default: return {static_cast<int>(code != 0 ? code : ERROR_WRITE_FAULT), std::system_category()};
    }
}

fs::path TemporaryPathBeside(const fs::path& target, std::uint64_t tag)
{
    constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring suffix;
    for (int shift = 60; shift >= 0; shift -= 4)
        suffix += kHex[(tag >> shift) & 0xF];
    return target.parent_path() / (L"." + target.filename().wstring() + L"." + suffix + L".tmp");
}

std::error_code WriteAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return LastError();
        bytes.remove_prefix(written);
    }
    return {};
}

// A device (NUL, CON, COM1) or a pipe is written where it stands, as a
// FIFO or a terminal is elsewhere: there is no file to replace. Opening a
// file on a disk this way changes nothing in it.
std::optional<std::error_code> WriteInPlaceIfNoDiskFile(const fs::path& target, std::string_view bytes)
{
    const HANDLE handle = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        CloseHandle(handle);
        return std::nullopt;
    }
    std::error_code error = WriteAll(handle, bytes);
    if (!CloseHandle(handle) && !error)
        error = LastError();
    return error;
}

}  // namespace

std::error_code StoreFile(const fs::path& requested, std::string_view bytes)
{
    if (const std::optional<std::error_code> written = WriteInPlaceIfNoDiskFile(requested, bytes))
        return *written;
    std::error_code error;
    fs::path target = requested;
    if (fs::is_symlink(requested, error)) {
        target = fs::weakly_canonical(requested, error);
        if (error)
            return error;
    }
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status))
        return FileStoreError::Folder;
    if (fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none)
        return FileStoreError::ReadOnly;

    std::random_device seed;
    std::mt19937_64 tags(static_cast<std::uint64_t>(seed()) << 32 | seed());
    fs::path temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = TemporaryPathBeside(target, tags());
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return LastError();
    }
    if (file == INVALID_HANDLE_VALUE)
        return LastError();

    error = WriteAll(file, bytes);
    if (!error && !FlushFileBuffers(file))
        error = LastError();
    if (!CloseHandle(file) && !error)
        error = LastError();
    if (!error && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = LastError();
    if (error)
        DeleteFileW(temporary.c_str());
    return error;
}

}  // namespace velno
