/*
 * Writes the station's CSV log by appending rows to a file opened in binary append mode, so CR LF
 * line ends are written unchanged. Open, and every Append after it, go through one private Put,
 * which writes and flushes the bytes at once and turns a short write or a failed flush into a
 * Failure that names the path and the system's reason. Open writes the header only when the file
 * reports no length, or a length of zero. CsvField quotes the text fields of each row.
 */
#include "cli/station_log.h"

#include "cli/file_paths.h"

#include <cerrno>
#include <system_error>

namespace velno::cli {
namespace {

Failure FileFailure(const std::string& path, int error)
{
    // A failed write or flush may leave errno at zero, so zero is reported as EIO and the message
    // still gives a reason.
    const std::error_code code(error != 0 ? error : EIO, std::generic_category());
    return Failure{kExitFailed, path + ": " + code.message()};
}

}  // namespace

void StationLog::FileCloser::operator()(std::FILE* file) const
{
    // Every row was flushed when it was written; nothing is left to lose.
    static_cast<void>(std::fclose(file));
}

StationLog::StationLog(std::string path, std::FILE* file)
    : m_path(std::move(path))
    , m_file(file)
{
}

Result<StationLog> StationLog::Open(const std::string& path)
{
    std::FILE* const opened = OpenFile(path, "ab");
    if (opened == nullptr)
        return FileFailure(path, errno);
    // The log owns the file from here on, so an early return after a failed header write still
    // closes it.
    StationLog log(path, opened);
    // A FIFO or a terminal has no length: it gets the header as a new file.
    const bool empty = std::fseek(opened, 0, SEEK_END) != 0 || std::ftell(opened) <= 0;
    if (empty) {
        if (std::optional<Failure> failure = log.Put(kStationLogHeader))
            return *failure;
    }
    return log;
}

std::optional<Failure> StationLog::Append(const StationRecord& record)
{
    // The count is written bare: digits never need quoting.
    return Put(CsvField(record.time) + ',' + CsvField(record.result) + ',' + std::to_string(record.count) + ','
               + CsvField(record.message) + "\r\n");
}

std::optional<Failure> StationLog::Put(std::string_view bytes)
{
    // Cleared so that a stale errno from an earlier call is not reported for this write.
    errno = 0;
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), m_file.get());
    if (written != bytes.size() || std::fflush(m_file.get()) != 0)
        return FileFailure(m_path, errno);
    return std::nullopt;
}

std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string field = "\"";
    // Each quote is doubled as it is copied; for example a"b becomes "a""b".
    for (const char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

}  // namespace velno::cli
