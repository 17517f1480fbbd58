// Windows: files opened by their UTF-16 names.
#include "cli/file_paths.h"

#include <cerrno>

namespace velno::cli {

std::FILE* OpenFile(std::string_view path, const char* mode)
{
    const std::filesystem::path native = PathFromUtf8(path);
    const std::string narrowMode(mode);
    errno = 0;
    std::FILE* const file = ::_wfopen(native.c_str(), std::wstring(narrowMode.begin(), narrowMode.end()).c_str());
    // Windows refuses to open a folder as a file, for want of access.
    if (file == nullptr && errno == EACCES) {
        std::error_code ignored;
        if (std::filesystem::is_directory(native, ignored))
            errno = EISDIR;
    }
    return file;
}

}  // namespace velno::cli
