#include "cli/station.h"

#include "cli/interrupt.h"
#include "cli/keypad_link.h"
#include "cli/keypad_transfers.h"
#include "cli/local_time.h"
#include "cli/output.h"
#include "cli/station_log.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

namespace velno::cli {
namespace {

constexpr std::string_view kCommand = "station";
// Nine digits: more keypads than anyone programs in a run, and no overflow.
constexpr std::size_t kMaxCountDigits = 9;

// What a keypad's line and log row say.
constexpr std::string_view kProgrammed = "programmed";
constexpr std::string_view kVerified = "verified";
constexpr std::string_view kFailed = "FAILED";

struct Tally {
    int handled = 0;
    int programmed = 0;  // written whole, verified or not
    int verified = 0;
    int failed = 0;
};

Result<std::optional<int>> ParseCount(const CommandLine& line)
{
    if (!line.count)
        return std::optional<int>();
    const std::string& text = *line.count;
    const bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || text.size() > kMaxCountDigits || std::stoi(text) == 0)
        return UsageFailure(kCommand, "option '--count' needs a number of keypads from 1 up, not '" + text + "'");
    return std::optional<int>(std::stoi(text));
}

// The line of a keypad holds three fields between tabs; a message keeps
// them apart and stays on its line.
std::string OneField(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, '?');
    return text;
}

std::string Keypads(int count) { return std::to_string(count) + (count == 1 ? " keypad" : " keypads"); }

class Station {
public:
    Station(const Streams& streams, const ConfigToWrite& toWrite, const KeypadOptions& options, bool verify,
            std::optional<int> total, std::optional<StationLog> log, bool prompts)
        : m_streams(streams)
        , m_toWrite(toWrite)
        , m_options(options)
        , m_verify(verify)
        , m_total(total)
        , m_log(std::move(log))
        , m_prompts(prompts)
    {
    }

    Outcome Run()
    {
        const InterruptWatch interrupts;
        std::optional<Failure> trouble;
        while (!m_total || m_tally.handled < *m_total) {
            // A link of its own for each keypad: its worker looks at the
            // keypads afresh, whatever the last one's transfer left behind,
            // and a transfer that timed out has ended the last link.
            KeypadLink link;
            Prompt("plug in keypad " + CountText(m_tally.handled + 1, " of ") + " (Ctrl-C to stop)");
            if (!link.AwaitArrival() || InterruptWatch::Received() != 0)
                break;
            trouble = Record(WriteToKeypad(link, m_toWrite, m_verify, m_options, m_streams));
            if (trouble || InterruptWatch::Received() != 0 || (m_total && m_tally.handled == *m_total))
                break;
            // A failed keypad is never written again while it stays plugged in.
            if (link.KeypadPresent())
                Prompt("unplug the keypad");
            if (!link.AwaitRemoval())
                break;
        }

        const int signal = InterruptWatch::Received();
        m_streams.err << "velnoctl: station " << (signal != 0 ? "broken off: " : "ended: ") << Keypads(m_tally.handled)
                      << ", " << m_tally.programmed << ' ' << kProgrammed << ", " << m_tally.verified << ' '
                      << kVerified << ", " << m_tally.failed << " failed\n";
        m_streams.err.flush();
        if (trouble)
            return *trouble;
        if (signal != 0)
            return 128 + signal;  // the status a shell gives a process the signal ended
        return m_tally.failed == 0 ? kExitSuccess : kExitFailed;
    }

private:
    // "3/10" with --count, else "3"; `separator` between the two.
    [[nodiscard]] std::string CountText(int number, std::string_view separator = "/") const
    {
        std::string text = std::to_string(number);
        if (m_total)
            text += std::string(separator) + std::to_string(*m_total);
        return text;
    }

    // For the person at the station, on a terminal only: standard output
    // keeps one line per keypad.
    void Prompt(const std::string& text)
    {
        if (!m_prompts)
            return;
        m_streams.err << text << '\n';
        m_streams.err.flush();
    }

    // Counts the keypad and says how it went: its differences and the bell
    // on standard error, its line on standard output, its row in the log.
    // A failure here (the log or standard output cannot be written) stops
    // the station, for a keypad that is not recorded would be lost.
    [[nodiscard]] std::optional<Failure> Record(const WriteEnd& end)
    {
        ++m_tally.handled;
        m_tally.programmed += end.written ? 1 : 0;
        m_tally.verified += end.verified ? 1 : 0;
        m_tally.failed += end.failure ? 1 : 0;

        for (const std::string& difference : end.differences)
            m_streams.err << difference << '\n';
        if (end.failure && m_streams.errIsTerminal)
            m_streams.err << '\a';
        m_streams.err.flush();

        const std::string time = IsoLocalTime(std::time(nullptr)).value_or("");
        const std::string_view result = end.failure ? kFailed : end.verified ? kVerified : kProgrammed;
        const std::string message = end.failure ? end.failure->message : std::string();
        std::optional<Failure> logged;
        if (m_log)
            logged = m_log->Append({time, std::string(result), m_tally.handled, message});
        const std::string said = end.failure ? std::string(kFailed) + ": " + message : std::string(result);
        const std::optional<Failure> shown =
            WriteToStream(m_streams.out, time + '\t' + OneField(said) + '\t' + CountText(m_tally.handled) + '\n');
        return logged ? logged : shown;
    }

    const Streams& m_streams;
    const ConfigToWrite& m_toWrite;
    const KeypadOptions& m_options;
    const bool m_verify;
    const std::optional<int> m_total;
    std::optional<StationLog> m_log;
    const bool m_prompts;
    Tally m_tally;
};

}  // namespace

Outcome RunStation(const CommandLine& line, const Streams& streams)
{
    const Result<KeypadOptions> options = ParseKeypadOptions(kCommand, line, streams);
    if (!options.HasValue())
        return options.Error();
    const Result<std::optional<int>> total = ParseCount(line);
    if (!total.HasValue())
        return total.Error();
    if (line.log && (line.log->empty() || *line.log == "-"))
        return UsageFailure(kCommand, "option '--log' needs a file name; standard output has the keypads' lines");
    if (const std::optional<Failure> failure = VirtualKeypadFailure())
        return *failure;
    const Result<ConfigToWrite> toWrite = ReadConfigToWrite(line.operands[0], line, streams);
    if (!toWrite.HasValue())
        return toWrite.Error();
    // Opened before any keypad is written, so that none goes unrecorded.
    std::optional<StationLog> log;
    if (line.log) {
        Result<StationLog> opened = StationLog::Open(*line.log);
        if (!opened.HasValue())
            return opened.Error();
        log.emplace(std::move(opened.Value()));
    }
    Station station(streams, toWrite.Value(), options.Value(), line.verify, total.Value(), std::move(log),
                    streams.errIsTerminal && !line.quiet);
    return station.Run();
}

}  // namespace velno::cli
