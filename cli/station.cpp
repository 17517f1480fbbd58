/*
 * Implements velnoctl station, which writes one configuration into keypad after keypad. RunStation
 * checks the options, reads IN once and opens the log, then hands them to a Station, whose Run
 * loops: wait for a keypad, write it through WriteToKeypad, record the result, wait for its
 * removal. Record keeps the Tally, prints a tab-separated line per keypad on standard output and
 * appends a log row; the Tally gives the closing summary and the exit status. The loop ends at
 * --count, on an interrupt, when a wait fails, or when a keypad cannot be recorded.
 */
#include "cli/station.h"

#include "cli/interrupt.h"
#include "cli/keypad_link.h"
#include "cli/keypad_transfers.h"
#include "cli/local_time.h"
#include "cli/output.h"
#include "cli/station_log.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

namespace velno::cli {
namespace {

// Both the command's name in its row and the name in its usage failures.
constexpr std::string_view kCommand = "station";
// Nine digits: more keypads than anyone programs in a run, and no overflow.
constexpr std::size_t kMaxCountDigits = 9;

// What a keypad's line and log row say.
constexpr std::string_view kProgrammed = "programmed";
// These words are the result field of a keypad's line and log row, and name the counts in the
// summary.
constexpr std::string_view kVerified = "verified";
constexpr std::string_view kFailed = "FAILED";

// Each count is raised from its own flag of a WriteEnd, so one keypad can add to more than one of
// the last three.
struct Tally {
    int handled = 0;
    int programmed = 0;  // written whole, verified or not
    int verified = 0;
    int failed = 0;
};

// Nothing without --count; otherwise 1 to 999999999. Nine digits at most keep std::stoi inside
// int, and '0' or '000' is refused as zero, while '007' gives 7.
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
    // Tabs are replaced too, not only line breaks, so a failure message cannot add a field.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, '?');
    return text;
}

// 1 gives '1 keypad'; 0 or 2 give '0 keypads' or '2 keypads'.
std::string Keypads(int count) { return std::to_string(count) + (count == 1 ? " keypad" : " keypads"); }

// Drives the run; it keeps references to the streams, the configuration and the options, which
// must outlive it, as RunStation's locals do.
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

    // Returns a Failure when recording failed, 128 plus the signal after an interrupt, else 0 or 1
    // by whether any keypad failed.
    Outcome Run()
    {
        // Lives for the whole loop; Received is 0 until a signal came, then the signal's number,
        // as the exit status below uses it.
        const InterruptWatch interrupts;
        std::optional<Failure> trouble;
        // Without --count only an interrupt, a failed wait or a recording failure ends the loop.
        while (!m_total || m_tally.handled < *m_total) {
            // A link of its own for each keypad: its worker looks at the
            // keypads afresh, whatever the last one's transfer left behind,
            // and a transfer that timed out has ended the last link.
            KeypadLink link;
            // The number is that of the keypad awaited, so with --count 10 the first prompt says
            // 'plug in keypad 1 of 10'.
            Prompt("plug in keypad " + CountText(m_tally.handled + 1, " of ") + " (Ctrl-C to stop)");
            // A keypad that never arrives is not counted.
            if (!link.AwaitArrival() || InterruptWatch::Received() != 0)
                break;
            // A keypad's own failure only counts in the Tally; trouble is set only when Record
            // cannot write its line or log row.
            trouble = Record(WriteToKeypad(link, m_toWrite, m_verify, m_options, m_streams));
            // After the last of --count keypads there is no wait for its removal.
            if (trouble || InterruptWatch::Received() != 0 || (m_total && m_tally.handled == *m_total))
                break;
            // A failed keypad is never written again while it stays plugged in.
            if (link.KeypadPresent())
                Prompt("unplug the keypad");
            if (!link.AwaitRemoval())
                break;
        }

        // Read once, so the summary and the exit status agree on it.
        const int signal = InterruptWatch::Received();
        m_streams.err << "velnoctl: station " << (signal != 0 ? "broken off: " : "ended: ") << Keypads(m_tally.handled)
                      << ", " << m_tally.programmed << ' ' << kProgrammed << ", " << m_tally.verified << ' '
                      << kVerified << ", " << m_tally.failed << " failed\n";
        m_streams.err.flush();
        if (trouble)
            return *trouble;
        // So Ctrl-C, signal 2, gives 130, and a termination request, signal 15, gives 143.
        if (signal != 0)
            return 128 + signal;  // the status a shell gives a process the signal ended
        return m_tally.failed == 0 ? kExitSuccess : kExitFailed;
    }

private:
    // "3/10" with --count, else "3"; `separator` between the two.
    [[nodiscard]] std::string CountText(int number, std::string_view separator = "/") const
    {
        // With --count 10, number 3 gives '3/10', or '3 of 10' with ' of '.
        std::string text = std::to_string(number);
        if (m_total)
            text += std::string(separator) + std::to_string(*m_total);
        return text;
    }

    // For the person at the station, on a terminal only: standard output
    // keeps one line per keypad.
    void Prompt(const std::string& text)
    {
        // RunStation turns prompts off when standard error is no terminal or --quiet is given.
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
        // Counted first, so the line and the log row carry this keypad's own number.
        ++m_tally.handled;
        m_tally.programmed += end.written ? 1 : 0;
        m_tally.verified += end.verified ? 1 : 0;
        m_tally.failed += end.failure ? 1 : 0;

        for (const std::string& difference : end.differences)
            m_streams.err << difference << '\n';
        // The bell goes to a terminal only, never into a redirected file.
        if (end.failure && m_streams.errIsTerminal)
            m_streams.err << '\a';
        m_streams.err.flush();

        // When the local time cannot be shown the time field is left empty rather than the keypad
        // left unrecorded.
        const std::string time = IsoLocalTime(std::time(nullptr)).value_or("");
        // A failure wins over verified, and verified over programmed.
        const std::string_view result = end.failure ? kFailed : end.verified ? kVerified : kProgrammed;
        const std::string message = end.failure ? end.failure->message : std::string();
        std::optional<Failure> logged;
        if (m_log)
            logged = m_log->Append({time, std::string(result), m_tally.handled, message});
        // The log row keeps the bare result and the message apart; the line joins them as 'FAILED:
        // REASON'.
        const std::string said = end.failure ? std::string(kFailed) + ": " + message : std::string(result);
        // Only the result passes OneField; the time and the count hold no tab or line break.
        const std::optional<Failure> shown =
            WriteToStream(m_streams.out, time + '\t' + OneField(said) + '\t' + CountText(m_tally.handled) + '\n');
        // Both writes are tried; a log failure is returned ahead of a standard output failure.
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

// Each check returns at once, in this order: the options, --count and --log are parsed, then the
// keypad check, then IN is read, then the log opened, all before any keypad is written.
Outcome RunStation(const CommandLine& line, const Streams& streams)
{
    const Result<KeypadOptions> options = ParseKeypadOptions(kCommand, line, streams);
    if (!options.HasValue())
        return options.Error();
    const Result<std::optional<int>> total = ParseCount(line);
    if (!total.HasValue())
        return total.Error();
    // Checked before IN is read, so a usage mistake costs no read.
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
        // Moved out of the Result into the optional that the Station takes over.
        log.emplace(std::move(opened.Value()));
    }
    // Prompts need a terminal on standard error and no --quiet.
    Station station(streams, toWrite.Value(), options.Value(), line.verify, total.Value(), std::move(log),
                    streams.errIsTerminal && !line.quiet);
    return station.Run();
}

// Each of these seven has a paragraph in the help below, so the two change together.
constexpr std::array kOptions = {Option::Verify,  Option::Force,    Option::Count, Option::Log,
                                 Option::Timeout, Option::Progress, Option::Quiet};

}  // namespace

// It sets .group to CommandGroup::Keypad, which pack's and show's rows leave at its default; the
// formats the help gives must match Record and the summary in Run.
constinit const Command kStationCommand{
    .name = kCommand,
    .group = CommandGroup::Keypad,
    .synopsis = "IN [--verify] [--count N] [--log FILE] [--force]",
    .summary = "write a configuration file into keypad after keypad, as each is\n"
               "plugged in, with a line and a log row for each",
    .usage = "IN [--verify] [--count N] [--log FILE] [--force]\n"
             "                       [--timeout S]",
    .help = "Program a box of keypads with the configuration file IN, one keypad after\n"
            "another. IN is read once, as 'velnoctl write' reads it. Each keypad that is\n"
            "plugged in (one plugged in at the start too) is written, and with --verify\n"
            "read back and compared; then the station waits for it to be unplugged before\n"
            "it waits for the next. A keypad that failed is never written again while it\n"
            "stays plugged in.\n"
            "\n"
            "      --verify       read each keypad back and compare it with IN as the\n"
            "                     keypad holds it\n"
            "      --count N      stop after N keypads (N from 1); without it, run until\n"
            "                     Ctrl-C\n"
            "      --log FILE     append one CSV row for each keypad to FILE, which is\n"
            "                     opened before any keypad is written and made with a\n"
            "                     header row when it is missing or empty\n"
            "      --force        write IN even when nothing of a keypad configuration is\n"
            "                     found in it: the keypads get the fixed values\n"
            "      --timeout S    give each write, and each read of --verify, S seconds\n"
            "                     to end (default 30)\n"
            "      --progress     show the progress on standard error even when it is\n"
            "                     not a terminal, one line for each step\n"
            "      --quiet        show neither progress nor prompts\n"
            "  -h, --help         show this help\n"
            "\n"
            "Standard output gets one line for each keypad, three fields between tabs:\n"
            "the local time as ISO 8601 with the offset from UTC, the result\n"
            "('programmed', 'verified' or 'FAILED: REASON') and the keypad's number in\n"
            "this run ('3/10' with --count, else '3'), for example\n"
            "\n"
            "  2024-03-05T17:05:07+08:00<TAB>verified<TAB>3/10\n"
            "\n"
            "A difference that --verify finds is listed on standard error as\n"
            "'velnoctl diff IN KEYPAD' lists it. When standard error is a terminal it\n"
            "also asks for each keypad to be plugged in and unplugged, shows the\n"
            "progress, and rings the bell when a keypad fails. The run ends with a\n"
            "summary on standard error, 'velnoctl: station ended: 10 keypads, 10\n"
            "programmed, 9 verified, 1 failed' ('broken off' after Ctrl-C).\n"
            "\n"
            "The log's columns are time, result (programmed, verified or FAILED), count\n"
            "(the keypad's number) and message (why it failed); a field that holds a\n"
            "comma, a quote or a line break is quoted. Each row reaches the file as the\n"
            "keypad is done.\n"
            "\n"
            "Exit status: 0 no keypad failed, 1 a keypad failed or IN, the log or\n"
            "standard output could not be read or written, 2 wrong usage or IN is no\n"
            "keypad configuration (without --force), 130 or 143 when broken off by\n"
            "Ctrl-C or a termination request. A write broken off so is reported as\n"
            "FAILED: that keypad may hold a partial configuration.\n",
    .options = kOptions,
    .operandCount = 1,
    .missingOperand = "input file",
    .run = RunStation,
};

}  // namespace velno::cli
