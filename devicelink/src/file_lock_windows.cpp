// Windows: LockFileEx on a handle of its own. Locks of two handles exclude
// each other, in one process as in two. A lock file of its own stays: a
// file that others hold open cannot be removed cleanly here.
#include "devicelink/src/file_lock.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velno::hid {

LockResult FileLock::Take(const std::filesystem::path& path, Target target)
{
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    target == Target::OwnFile ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {nullptr, std::error_code(static_cast<int>(GetLastError()), std::system_category())};
    OVERLAPPED first{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION)
            return {nullptr, std::make_error_code(std::errc::device_or_resource_busy)};
        return {nullptr, std::error_code(static_cast<int>(error), std::system_category())};
    }
    return {std::unique_ptr<FileLock>(new FileLock(reinterpret_cast<std::intptr_t>(file), {})), {}};
}

FileLock::~FileLock()
{
    const HANDLE file = reinterpret_cast<HANDLE>(m_handle);
    // Released before the close: a lock left to the close may outlive it
    // for a while.
    OVERLAPPED first{};
    UnlockFileEx(file, 0, 1, 0, &first);
    CloseHandle(file);
}

}  // namespace velno::hid
