/*
 * Sends a command's bytes to standard output or to a named file, turning any write error into a
 * kExitFailed Failure.
 */
#include "cli/output.h"

#include "cli/file_paths.h"
#include "cli/input.h"
#include "model/file_store.h"

namespace velno::cli {

std::optional<Failure> WriteToStream(std::ostream& out, std::string_view bytes)
{
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first makes a buffered write that fails show in the stream's state before it is
    // tested.
    out.flush();
    if (!out)
        return Failure{kExitFailed, std::string(kStandardOutputName) + ": write error"};
    return std::nullopt;
}

std::optional<Failure> WriteOutput(const std::optional<std::string>& path, std::string_view bytes, std::ostream& out)
{
    if (!path || *path == kStandardStreamArgument)
        return WriteToStream(out, bytes);
    if (const std::error_code error = StoreFile(PathFromUtf8(*path), bytes))
        return Failure{kExitFailed, *path + ": " + error.message()};
    return std::nullopt;
}

}  // namespace velno::cli
