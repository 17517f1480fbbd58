/*
 * On POSIX a file is opened by its UTF-8 path bytes, unconverted.
 */
#include "cli/file_paths.h"

#include <cerrno>

namespace velno::cli {

std::FILE* OpenFile(std::string_view path, const char* mode)
{
    errno = 0;
    return std::fopen(std::string(path).c_str(), mode);
}

}  // namespace velno::cli
