// What velnoctl's keypad commands share: the options that shape a transfer,
// the checks before the link is used, each transfer with its failure named,
// and the write of a configuration file with its read-back.
#pragma once

#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/keypad_link.h"
#include "cli/progress_bar.h"
#include "model/device_reports.h"
#include "model/keyboard_config.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velno::cli {

// A length of time from the command line, and the words it was given in.
struct Seconds {
    std::chrono::microseconds length{};
    std::string text;
};

struct KeypadOptions {
    Seconds wait;
    Seconds timeout;
    ProgressBar::Style progress = ProgressBar::Style::Hidden;
};

// --wait, --timeout, --progress and --quiet, with their defaults; the
// progress bar is drawn in place when standard error is a terminal.
[[nodiscard]] Result<KeypadOptions> ParseKeypadOptions(std::string_view command, const CommandLine& line,
                                                       const Streams& streams);

// Whether the keypad is plugged in but this user may not open it, and what
// to do about it on this system (keypad_access_*.cpp).
[[nodiscard]] bool MayNotOpenKeypad();
[[nodiscard]] Failure NotPermitted();

// A virtual keypad named in the environment whose state file cannot serve:
// a mistake in how velnoctl was started (exit 2).
[[nodiscard]] std::optional<Failure> VirtualKeypadFailure();

// Waits --wait for the keypad, or says why it is not there to use.
[[nodiscard]] std::optional<Failure> Connect(KeypadLink& link, const KeypadOptions& options);

// One read of the keypad. `what` names it in a failure ("read",
// "read-back"), `label` on the progress bar.
[[nodiscard]] std::optional<Failure> ReadKeypad(KeypadLink& link, MutableImageView image, std::string_view what,
                                                const std::string& label, const KeypadOptions& options,
                                                const Streams& streams);

// A configuration file read to be written: what it holds and the image the
// keypad is sent.
struct ConfigToWrite {
    std::string input;  // as given on the command line
    KeyboardConfig config;
    std::array<std::uint8_t, kImageSize> image{};
};

// Reads `input` as write reads it (--force, the refusals), warns of the
// values that are sent changed, and packs it.
[[nodiscard]] Result<ConfigToWrite> ReadConfigToWrite(std::string_view input, const CommandLine& line,
                                                      const Streams& streams);

// How a write with its read-back ended.
struct WriteEnd {
    bool written = false;  // the keypad took every block and the end report
    bool verified = false;  // read back and the same as the file
    std::vector<std::string> differences;  // as diff lists them, when the read-back differs
    std::optional<Failure> failure;  // why it is not done; an interrupt has 128 + the signal
};

// Writes the configuration into the keypad the link has on-line, and with
// `verify` reads it back and compares it as the keypad holds it.
[[nodiscard]] WriteEnd WriteToKeypad(KeypadLink& link, const ConfigToWrite& toWrite, bool verify,
                                     const KeypadOptions& options, const Streams& streams);

}  // namespace velno::cli
