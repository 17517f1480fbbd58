/*
 * Turns the keypad commands' options into KeypadOptions, names a Failure and an exit status for
 * each way a transfer can end, and writes a configuration file with an optional read-back. A
 * command parses its options first, then calls Connect, then one or more transfers on the same
 * KeypadLink. A timed-out or interrupted transfer closes that link, so a later transfer on it ends
 * as NotStarted. Each Seconds keeps the text the user typed, so messages quote it as given, such
 * as "within 30 s".
 */
#include "cli/keypad_transfers.h"

#include "cli/config_file.h"
#include "cli/describe.h"
#include "cli/diff.h"
#include "cli/input.h"
#include "cli/interrupt.h"
#include "cli/packed_changes.h"
#include "cli/system_language.h"
#include <velno/hid_interfaces.h>
#include <velno/virtual_keypad.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace velno::cli {
namespace {

constexpr std::string_view kDefaultWait = "3";
constexpr std::string_view kDefaultTimeout = "30";

// More whole seconds than this are refused rather than overflow a deadline.
constexpr std::size_t kMaxSecondDigits = 9;

bool IsDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole and decimal seconds, "3", "0.2"; nothing for any other spelling.
std::optional<std::chrono::microseconds> ParseSeconds(std::string_view text)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // An empty whole part (".5") or an empty fraction ("3.") is refused. Nine whole digits,
    // 999999999 s, is about 1e15 µs and fits in int64.
    if (!IsDigits(whole) || whole.size() > kMaxSecondDigits || (point != std::string_view::npos && !IsDigits(fraction)))
        return std::nullopt;
    std::int64_t micros = 0;
    for (const char c : whole)
        micros = micros * 10 + (c - '0');
    micros *= 1'000'000;
    std::int64_t scale = 100'000;
    // Digits past the sixth are dropped once scale reaches 0: "0.1234567" gives 123456 µs. "2.5"
    // gives 2×1'000'000 + 5×100'000 = 2'500'000 µs.
    for (std::size_t i = 0; i < fraction.size() && scale > 0; ++i, scale /= 10)
        micros += (fraction[i] - '0') * scale;
    return std::chrono::microseconds(micros);
}

Result<Seconds> SecondsOption(std::string_view command, std::string_view option,
                              const std::optional<std::string>& given, std::string_view fallback)
{
    // A given option wins over the fallback, and the text is kept exactly as spelt ("2.50" stays
    // "2.50") for later messages.
    const std::string text(given.value_or(std::string(fallback)));
    const std::optional<std::chrono::microseconds> length = ParseSeconds(text);
    if (!length)
        return UsageFailure(
            command, "option '" + std::string(option) + "' needs a number of seconds such as 2.5, not '" + text + "'");
    return Seconds{*length, text};
}

// `what` names the transfer: "write", "read", "read-back".
std::optional<Failure> TransferFailure(KeypadLink& link, TransferEnd end, std::string_view what,
                                       const KeypadOptions& options)
{
    const std::string transfer(what);
    switch (end) {
    case TransferEnd::Done: return std::nullopt;
    case TransferEnd::NotStarted:
        // A busy keypad is checked before the open error, so another program holding it is named
        // as such rather than as an open failure.
        if (link.StartError() == std::errc::device_or_resource_busy)
            return Failure{kExitFailed, "keypad in use by another program; nothing was sent"};
        // The link tries to open the keypad once each time it is plugged in
        // and does not say why that failed.
        if (const std::error_code error = KeypadOpenError()) {
            if (error == std::errc::permission_denied)
                return NotPermitted();
            return Failure{kExitFailed, "the keypad cannot be opened: " + error.message()};
        }
        if (!link.KeypadPresent())
            return Failure{kExitFailed, "the keypad was unplugged before the " + transfer + " started"};
        return Failure{kExitFailed, "the keypad did not take the " + transfer + " request"};
    case TransferEnd::Failed: return Failure{kExitFailed, "the " + transfer + " failed: the keypad stopped answering"};
    case TransferEnd::Unplugged: return Failure{kExitFailed, "the keypad was unplugged during the " + transfer};
    case TransferEnd::TimedOut:
        return Failure{kExitFailed, "the " + transfer + " did not end within " + options.timeout.text + " s"};
    case TransferEnd::Interrupted: {
        // The status a shell gives a process that a signal ended.
        const int status = 128 + InterruptWatch::Received();
        if (what == "write")
            return Failure{status, "the write was broken off: the keypad may now hold a partial configuration"};
        if (what == "read-back")
            return Failure{status,
                           "the read-back was broken off: the keypad holds the configuration written, unverified"};
        return Failure{status, "the " + transfer + " was broken off"};
    }
    }
    return Failure{kExitFailed, "the " + transfer + " failed"};  // every end is listed above
}

std::optional<Failure> WriteKeypad(KeypadLink& link, ImageView image, const KeypadOptions& options,
                                   const Streams& streams)
{
    ProgressBar bar(streams.err, options.progress, "writing");
    // The callback runs only on this thread, inside Write, so the bar it captures by reference
    // outlives every call.
    const TransferEnd end = link.Write(image, options.timeout.length, [&bar](int percent) { bar.Show(percent); });
    // The word "write" also selects the partial-configuration message when the transfer is
    // interrupted.
    return TransferFailure(link, end, "write", options);
}

}  // namespace

// The progress conflict is checked first, then --wait, then --timeout, so only the first mistake
// is reported. A zero --wait is allowed, since WaitOnline still gives a plugged-in keypad its
// grace, but a zero --timeout is refused. That includes "0.0000001", which parses to 0 µs.
Result<KeypadOptions> ParseKeypadOptions(std::string_view command, const CommandLine& line, const Streams& streams)
{
    if (line.progress && line.quiet)
        return UsageFailure(command, "options '--progress' and '--quiet' exclude each other");
    Result<Seconds> wait = SecondsOption(command, "--wait", line.wait, kDefaultWait);
    if (!wait.HasValue())
        return wait.Error();
    Result<Seconds> timeout = SecondsOption(command, "--timeout", line.timeout, kDefaultTimeout);
    if (!timeout.HasValue())
        return timeout.Error();
    if (timeout.Value().length == std::chrono::microseconds::zero())
        return UsageFailure(command, "option '--timeout' needs more than 0 seconds");

    KeypadOptions options{wait.Value(), timeout.Value()};
    // --quiet hides the bar even on a terminal. A terminal draws it in place without --progress.
    // --progress on a non-terminal prints lines. Otherwise it stays Hidden.
    if (line.quiet)
        options.progress = ProgressBar::Style::Hidden;
    else if (streams.errIsTerminal)
        options.progress = ProgressBar::Style::InPlace;
    else if (line.progress)
        options.progress = ProgressBar::Style::Lines;
    return options;
}

bool MayNotOpenKeypad() { return KeypadOpenError() == std::errc::permission_denied; }

std::optional<Failure> VirtualKeypadFailure()
{
    const std::error_code error = VirtualKeypadError();
    if (!error)
        return std::nullopt;
    // As the link reads it: from the process itself.
    const char* file = std::getenv(kVirtualKeypadVariable);
    // An error means the variable was set, but the message still prints an empty value rather than
    // failing when getenv returns null. This is exit 2, as a usage mistake.
    return Failure{kExitUsage,
                   std::string(kVirtualKeypadVariable) + "=" + (file != nullptr ? file : "") + ": " + error.message()};
}

std::optional<Failure> Connect(KeypadLink& link, const KeypadOptions& options)
{
    // Permission is looked at only after the wait fails. A keypad this user cannot open then
    // yields NotPermitted rather than "no keypad found".
    if (link.WaitOnline(options.wait.length))
        return std::nullopt;
    if (MayNotOpenKeypad())
        return NotPermitted();
    return Failure{kExitFailed, "no keypad found within " + options.wait.text + " s"};
}

std::optional<Failure> ReadKeypad(KeypadLink& link, MutableImageView image, std::string_view what,
                                  const std::string& label, const KeypadOptions& options, const Streams& streams)
{
    ProgressBar bar(streams.err, options.progress, label);
    // The image is filled only when the read ends Done. On any other end it keeps what it held.
    const TransferEnd end = link.Read(image, options.timeout.length, [&bar](int percent) { bar.Show(percent); });
    return TransferFailure(link, end, what, options);
}

Result<ConfigToWrite> ReadConfigToWrite(std::string_view input, const CommandLine& line, const Streams& streams)
{
    Result<KeyboardConfig> config = ReadConfig(input, streams.in, AcceptanceOf(line));
    if (!config.HasValue())
        return config.Error();
    // The warning comes before packing and any transfer, so it is shown even when the write later
    // fails.
    WarnOfPackedChanges(streams, input, config.Value());
    ConfigToWrite toWrite{std::string(input), std::move(config.Value())};
    PackDeviceReports(toWrite.config, toWrite.image);
    return toWrite;
}

WriteEnd WriteToKeypad(KeypadLink& link, const ConfigToWrite& toWrite, bool verify, const KeypadOptions& options,
                       const Streams& streams)
{
    // Written is true only for a Done write. On a write failure, or without verify, verified stays
    // false and no read-back is made.
    WriteEnd end;
    end.failure = WriteKeypad(link, toWrite.image, options, streams);
    end.written = !end.failure;
    if (end.failure || !verify)
        return end;

    // A separate, zeroed buffer keeps toWrite.image untouched for the comparison.
    std::array<std::uint8_t, kImageSize> readBack{};
    end.failure = ReadKeypad(link, readBack, "read-back", "verifying", options, streams);
    if (end.failure)
        return end;
    // Compared as the keypad holds each: what it cannot store is no difference.
    const KeyNameTable names = KeyNames(SystemLanguage(streams.environment));
    // Both sides pass through the keypad's form: what was written as the keypad would store it,
    // against what it sent back.
    end.differences = DifferenceLines(ConfigAsKeypadHoldsIt(toWrite.config), ConfigFromReadImage(readBack), names);
    end.verified = end.differences.empty();
    // Written stays true here, so a caller can tell that a write succeeded even when it does not
    // match. One difference reads "(1 difference)", three read "(3 differences)".
    if (!end.verified)
        end.failure = Failure{kExitFailed,
                              "the keypad holds other settings than " + InputName(toWrite.input) + " ("
                                  + std::to_string(end.differences.size())
                                  + (end.differences.size() == 1 ? " difference)" : " differences)")};
    return end;
}

}  // namespace velno::cli
