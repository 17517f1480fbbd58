// Windows: the file's volume, index and creation time for its identity (the
// index carries a count of its reuses on NTFS, not elsewhere), and ReplaceFileW, which replaces only a
// file that exists. A folder's read-only attribute does not keep files
// out, so whether a folder may be written shows only when a file is stored.
#include "devicelink/src/state_file.h"

#include <fstream>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velno::hid {
namespace {

namespace fs = std::filesystem;

// The reasons the programs explain are told as on other systems.
std::error_code LastError()
{
    switch (const DWORD code = GetLastError()) {
    case ERROR_ACCESS_DENIED: return std::make_error_code(std::errc::permission_denied);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::make_error_code(std::errc::no_such_file_or_directory);
    default: return {static_cast<int>(code), std::system_category()};
    }
}

}  // namespace

FileState ExamineFile(const fs::path& path)
{
    FileState state;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return state;
    if (error) {
        state.error = error;
        return state;
    }
    state.type = status.type();
    state.ownerMayWrite = (status.permissions() & fs::perms::owner_write) != fs::perms::none;
    const HANDLE file =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileInformationByHandle(file, &info))
            state.identity = {
                info.dwVolumeSerialNumber, static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow,
                static_cast<std::int64_t>(static_cast<std::uint64_t>(info.ftCreationTime.dwHighDateTime) << 32
                                          | info.ftCreationTime.dwLowDateTime),
                0};
        CloseHandle(file);
    }
    return state;
}

std::error_code FolderWriteError(const fs::path& folder)
{
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found)
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (error)
        return error;
    if (status.type() != fs::file_type::directory)
        return std::make_error_code(std::errc::not_a_directory);
    return {};
}

std::error_code ReadRegularFile(const fs::path& path, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return error ? error : std::make_error_code(std::errc::not_supported);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::make_error_code(std::errc::io_error);
    bytes.resize(limit);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    if (file.bad())
        return std::make_error_code(std::errc::io_error);
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return {};
}

std::error_code ReplaceExistingFile(const fs::path& given, std::span<const std::uint8_t> bytes)
{
    // ReplaceFileW of wine refuses relative names (ERROR_DIRECTORY).
    std::error_code error;
    const fs::path path = fs::absolute(given, error);
    if (error)
        return error;
    fs::path temporary = path;
    temporary += ".writing";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            file.close();
            DeleteFileW(temporary.c_str());
            return std::make_error_code(std::errc::io_error);
        }
    }
    // Fails with ERROR_FILE_NOT_FOUND when the file has gone meanwhile.
    if (!ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        error = LastError();
        DeleteFileW(temporary.c_str());
        return error;
    }
    return {};
}

}  // namespace velno::hid
