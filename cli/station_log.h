// The station's log: one CSV row per keypad (RFC 4180: fields quoted where
// needed, rows ending in CR LF), appended to a file that outlives the run,
// so that every keypad of a box is accounted for.
#pragma once

#include "cli/failure.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velno::cli {

// The header row, written to a log that is new or empty.
inline constexpr std::string_view kStationLogHeader = "time,result,count,message\r\n";

// One keypad as the log records it.
struct StationRecord {
    std::string time;  // ISO 8601 with the offset from UTC
    std::string result;  // "programmed", "verified" or "FAILED"
    int count = 0;  // the keypad's number in this run, from 1
    std::string message;  // why it failed; empty otherwise
};

class StationLog {
public:
    // Opens the file at `path`, used as given, for appending, and creates it
    // when it is missing; a new or empty file gets the header row at once.
    // A failure names the file and the system's reason.
    [[nodiscard]] static Result<StationLog> Open(const std::string& path);

    // Appends the record's row and flushes it to the system, so that a
    // process that dies later has lost no row.
    [[nodiscard]] std::optional<Failure> Append(const StationRecord& record);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const;
    };

    StationLog(std::string path, std::FILE* file);
    [[nodiscard]] std::optional<Failure> Put(std::string_view bytes);

    std::string m_path;
    std::unique_ptr<std::FILE, FileCloser> m_file;
};

// A CSV field: as it is, or in double quotes, with each quote doubled, when
// it holds a comma, a quote or a line break.
[[nodiscard]] std::string CsvField(std::string_view text);

}  // namespace velno::cli
