#include "output.h"

#include "atomic_file.h"
#include "input.h"

namespace velno::cli {

std::optional<Failure> WriteToStream(std::ostream& out, std::string_view bytes)
{
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out)
        return Failure{ExitFailed, std::string(StandardOutputName) + ": write error"};
    return std::nullopt;
}

std::optional<Failure> WriteOutput(const std::optional<std::string>& path, std::string_view bytes, std::ostream& out)
{
    if (!path || *path == StandardStreamArgument)
        return WriteToStream(out, bytes);
    if (const std::error_code error = WriteFileAtomically(*path, bytes))
        return Failure{ExitFailed, *path + ": " + error.message()};
    return std::nullopt;
}

}  // namespace velno::cli
