// The virtual keypad's state file as the system holds it: what it is, which
// file it is, and reading and replacing it without ever waiting for the
// other end of a FIFO or replacing anything but a regular file. One
// implementation per platform (state_file_posix.cpp, state_file_windows.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

namespace velno::hid {

// Which file a name leads to: a file removed and created again under the
// same name is another one; new content in place is the same one. Some file
// systems give a freed file number to the next new file at once, so the
// number alone does not tell them apart.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    // When its status last changed, where the system says; when it was
    // created on Windows, whose file index alone may come back for a new
    // file (wine gives the inode); 0 elsewhere.
    std::int64_t changed = 0;
    // A digest of the file system's own handle for the file, which carries
    // the number's generation, where it gives one; 0 elsewhere.
    std::uint64_t handle = 0;

    bool operator==(const FileIdentity&) const = default;
};

struct FileState {
    // Why the name could not be looked up; a missing file is no error.
    std::error_code error;
    std::filesystem::file_type type = std::filesystem::file_type::not_found;
    bool ownerMayWrite = false;  // its owner's write bit
    FileIdentity identity;  // of a file that is there
};

// What `path` names now, links followed.
[[nodiscard]] FileState ExamineFile(const std::filesystem::path& path);

// Why no file may be created or replaced in `folder`, or no error. A folder
// without any write bit counts as read-only for the superuser too.
[[nodiscard]] std::error_code FolderWriteError(const std::filesystem::path& folder);

// Up to `limit` bytes from the start of the regular file at `path`.
// std::errc::not_supported for anything but a regular file.
[[nodiscard]] std::error_code ReadRegularFile(const std::filesystem::path& path, std::size_t limit,
                                              std::vector<std::uint8_t>& bytes);

// Puts a file holding `bytes` in place of the file at `path`, whole: a
// reader sees the old bytes or the new ones. It keeps the old file's
// permission bits. Nothing is created where no file is: a file removed
// meanwhile stays removed (std::errc::no_such_file_or_directory) where the
// system can swap two names at once; elsewhere one removed at the very
// moment of the swap can come back.
[[nodiscard]] std::error_code ReplaceExistingFile(const std::filesystem::path& path,
                                                  std::span<const std::uint8_t> bytes);

}  // namespace velno::hid
