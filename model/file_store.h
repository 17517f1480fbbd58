// Storing a file of ours so that no file, device node or folder is damaged
// by a mistake, the same way for the program's Save and velnoctl's outputs.
//
// A regular file is replaced whole: the bytes go to a new file beside it,
// which is synced and renamed into its place, and then the folder is synced,
// so that the target holds either every new byte, on disk, or exactly what
// it held before. The replaced file keeps its permission bits and, where the
// writer may set them, its owner and group. A symbolic link is followed and
// the file it names is replaced (a dangling link creates that file; a loop
// is an error). A hard link is split: the other names keep the old content.
//
// What is not a regular file is never replaced: a FIFO, a character device
// or a socket, and an open file named as /dev/fd/N, /dev/stdout or
// /proc/self/fd/N, are written in place; a block device and a folder are
// refused. A regular file without its owner's write permission is refused
// and left as it is, for the superuser too.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace velno {

enum class FileStoreError {
    ReadOnly = 1,  // the target is marked read-only
    BlockDevice,  // the target is a block device
    Folder,  // the target is a folder
};

[[nodiscard]] const std::error_category& FileStoreCategory();
[[nodiscard]] std::error_code make_error_code(FileStoreError error);

// Stores `bytes` at `target` as described above. Returns the reason for a
// failure, or no error.
[[nodiscard]] std::error_code StoreFile(const std::filesystem::path& target, std::string_view bytes);

}  // namespace velno

template <> struct std::is_error_code_enum<velno::FileStoreError> : std::true_type {
};
