/*
 * Reads a command's input into memory. ReadInput sends a path to ReadFile, which opens it through
 * OpenFile and reads it in 64 KiB chunks with ReadCStream. '-' is read either from stdin as a C
 * stream or from the given istream. Each reader stops at limit bytes, and each failure becomes a
 * Failure with kExitFailed that names the input.
 */
#include "cli/input.h"

#include "cli/file_paths.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>
#include <system_error>

namespace velno::cli {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

struct FileCloser {
    // A file that was only read has nothing left to lose when it closes.
    void operator()(std::FILE* file) const { static_cast<void>(std::fclose(file)); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// An error number of 0 is reported as EIO, so the message never reads like success.
Failure ReadFailure(std::string_view path, int error)
{
    const std::error_code code(error != 0 ? error : EIO, std::generic_category());
    return Failure{kExitFailed, InputName(path) + ": " + code.message()};
}

Result<std::string> ReadStream(std::istream& in, std::size_t limit)
{
    std::string bytes;
    std::array<char, kChunkSize> chunk{};
    // At most limit bytes are read: with a limit of 100, one read asks for 100 bytes, not a whole
    // chunk. The loop also ends when the stream turns false at end of input.
    while (bytes.size() < limit && in) {
        const std::size_t wanted = std::min(chunk.size(), limit - bytes.size());
        in.read(chunk.data(), static_cast<std::streamsize>(wanted));
        // gcount holds what the last read delivered even when it hit end of input, so a short
        // final chunk is kept.
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    // End of input sets only eof and fail, which are not errors here; only bad marks a real read
    // error.
    if (in.bad())
        return Failure{kExitFailed, std::string(kStandardInputName) + ": read error"};
    return bytes;
}

Result<std::string> ReadCStream(std::FILE* file, std::string_view path, std::size_t limit)
{
    std::string bytes;
    std::array<char, kChunkSize> chunk{};
    while (bytes.size() < limit) {
        const std::size_t wanted = std::min(chunk.size(), limit - bytes.size());
        // errno is cleared so that after fread it belongs to this call alone.
        errno = 0;
        const std::size_t got = std::fread(chunk.data(), 1, wanted, file);
        bytes.append(chunk.data(), got);
        // A short read is either end of file or an error. ferror tells the two apart, and at end
        // of file the bytes so far are the result.
        if (got < wanted) {
            if (std::ferror(file))
                return ReadFailure(path, errno);
            break;
        }
    }
    return bytes;
}

Result<std::string> ReadFile(std::string_view path, std::size_t limit)
{
    // The FileHandle closes the file on every return path, including the failure from ReadCStream.
    const FileHandle file(OpenFile(path, "rb"));
    if (!file)
        return ReadFailure(path, errno);
    return ReadCStream(file.get(), path, limit);
}

}  // namespace

std::string InputName(std::string_view path)
{
    return std::string(path == kStandardStreamArgument ? kStandardInputName : path);
}

std::string OutputName(std::string_view path)
{
    return std::string(path == kStandardStreamArgument ? kStandardOutputName : path);
}

Result<std::string> ReadInput(std::string_view path, std::istream& in, std::size_t limit)
{
    if (path != kStandardStreamArgument)
        return ReadFile(path, limit);
    // The process's own standard input is read as the C stream under it:
    // std::cin takes a read error (a folder given with "<") for the end.
    if (&in == &std::cin)
        return ReadCStream(stdin, path, limit);
    return ReadStream(in, limit);
}

}  // namespace velno::cli
