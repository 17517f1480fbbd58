// An exclusive advisory lock on a file: one transfer at a time per keypad,
// among the links of every program of ours.
//
// The lock is taken without waiting and held until the object is destroyed.
// Other processes, and other FileLock objects of this one, are refused the
// same file meanwhile. It binds only those who ask for it; reading and
// writing the file stay open to everyone. One implementation per platform
// (file_lock_posix.cpp, file_lock_windows.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

namespace velno::hid {

class FileLock;

struct LockResult {
    std::unique_ptr<FileLock> lock;  // null when no lock is held
    std::error_code error;  // why none could be taken
};

class FileLock {
public:
    enum class Target {
        Existing,  // a file that is there and stays, such as a device node
        // A file that is there only for the lock: created by the holder and
        // removed when it lets go (left in place on Windows).
        OwnFile,
    };

    // Locks the file at `path`. Never waits, not even for a FIFO or a device
    // node: std::errc::device_or_resource_busy when another holds the lock.
    [[nodiscard]] static LockResult Take(const std::filesystem::path& path, Target target);

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    FileLock(std::intptr_t handle, std::filesystem::path ownFile)
        : m_handle(handle)
        , m_ownFile(std::move(ownFile))
    {
    }

    // The open file that holds the lock: a descriptor, or a Windows HANDLE.
    const std::intptr_t m_handle;
    // The file to remove on letting go; empty for an existing file.
    const std::filesystem::path m_ownFile;
};

}  // namespace velno::hid
