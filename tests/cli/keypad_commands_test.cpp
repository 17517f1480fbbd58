// velnoctl's keypad commands run in-process against the virtual keypad: the
// link library takes it instead of USB when VELNO_VIRTUAL_KEYPAD names its
// state file, which exists while the keypad is plugged in and holds the
// blocks last written to it. Each transfer takes the link's worker one pass
// of about 10 ms per block, so a whole one takes at least 0.67 s.
#include "tests/cli/cli_test_support.h"
#include "tests/cli/in_process.h"
#include "tests/cli/virtual_keypad_fixture.h"
#include "tests/support/platform_support.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <utility>
#include <vector>

namespace velno::testing {
namespace {

using cli::Environment;
using cli::ErrorStream;

Ran RunWithErr(const std::vector<std::string>& args, std::ostream& err, ErrorStream errorStream = ErrorStream::Plain,
               const Environment& environment = FixedTime())
{
    return RunInProcess(args, {}, environment, errorStream, &err);
}

Ran RunCommand(const std::vector<std::string>& args, ErrorStream errorStream = ErrorStream::Plain,
               const Environment& environment = FixedTime())
{
    return RunInProcess(args, {}, environment, errorStream);
}

// Standard error that does something once a number of progress lines with
// a label have been shown: pulls the keypad out mid-transfer, on the
// command's own thread, while the link's worker goes on.
class ProgressWatch : public std::streambuf {
public:
    ProgressWatch(std::string label, int lines, std::function<void()> action)
        : m_label(std::move(label))
        , m_lines(lines)
        , m_action(std::move(action))
    {
    }

    [[nodiscard]] const std::string& Text() const { return m_text; }

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            m_text += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        m_text.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int sync() override
    {
        int seen = 0;
        for (std::size_t at = m_text.find(m_label); at != std::string::npos; at = m_text.find(m_label, at + 1))
            ++seen;
        if (m_action && seen >= m_lines)
            std::exchange(m_action, nullptr)();
        return 0;
    }

private:
    std::string m_label;
    int m_lines;
    std::function<void()> m_action;
    std::string m_text;
};

std::string UserDat() { return FixturePath("USER.dat").string(); }
std::string VariedDat() { return FixturePath("varied.dat").string(); }

class KeypadCommands : public VirtualKeypadTest {
protected:
    // What the folder holds, less the transfer's lock file where it stays.
    [[nodiscard]] std::set<std::string> Left() const
    {
        std::set<std::string> names = FolderNames(Folder());
        if (test::LockFilesStay())
            names.erase("keypad.state.lock");
        return names;
    }
    void PullOut() const { fs::remove(StateFile()); }

    // What `pack` makes of a file: what the keypad keeps after a write.
    [[nodiscard]] static std::string Packed(const std::string& file)
    {
        const Ran pack = RunCommand({"pack", file});
        EXPECT_EQ(pack.status, 0) << pack.err;
        return pack.out;
    }

    // A file with track and property values that do not come back from the
    // keypad: the blocks read back fail their checks and are left out.
    [[nodiscard]] std::string OddDat() const
    {
        const std::string odd = Path("odd.dat");
        WriteBytes(odd, "<255 >\r\n<0 -1 1 0 0 >\r\n<255 >\r\n<1 -1 0 -2 >\r\n<255 >\r\n");
        return odd;
    }
};

TEST_F(KeypadCommands, WhatIsWrittenIsReadBackAsFormatWritesTheFile)
{
    PlugIn();
    const std::string out = Path("OUT.dat");
    for (const std::string& file : {UserDat(), VariedDat()}) {
        SCOPED_TRACE(file);
        const Ran write = RunCommand({"write", file, "--wait", "2.5", "--timeout=10"});
        ASSERT_EQ(write.status, 0) << write.err;
        EXPECT_EQ(write.out, "");
        EXPECT_EQ(write.err, "");
        EXPECT_EQ(ReadBytes(StateFile()), Packed(file));

        const Ran read = RunCommand({"read", "-o", out, "--name", "keypad.dat"});
        ASSERT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.err, "");
        EXPECT_EQ(ReadBytes(out), RunCommand({"format", file, "--name", "keypad.dat"}).out);
    }
    EXPECT_EQ(Left(), (std::set<std::string>{"OUT.dat", "keypad.state"}));

    // Without -o, to standard output; a keypad that is there needs no wait.
    const Ran toOutput = RunCommand({"read", "--wait=0"});
    ASSERT_EQ(toOutput.status, 0) << toOutput.err;
    EXPECT_EQ(toOutput.out, RunCommand({"format", VariedDat()}).out);
}

TEST_F(KeypadCommands, VerifyComparesWithWhatTheKeypadCanHold)
{
    PlugIn();
    // Track 1 off with "Enter after data" ticked, as the program leaves it
    // greyed: the keypad keeps the track off and no Enter.
    std::string greyedText = ReadBytes(UserDat());
    const std::string track1 = "<0 1 1 55 65 ";
    ASSERT_NE(greyedText.find(track1), std::string::npos);
    greyedText.replace(greyedText.find(track1), track1.size(), "<0 0 1 55 65 ");
    const std::string greyed = Path("greyed.dat");
    WriteBytes(greyed, greyedText);
    const std::string odd = OddDat();
    std::string oddWarnings;
    for (const std::string line :
         {"track 1: -1 is sent as on", "Key Batter: -1 is sent as 255", "sound mode: -2 is sent as 254"})
        oddWarnings += "velnoctl: warning: " + odd + ": " + line + "\n";
    struct Case {
        std::string file;
        std::string warnings;  // said before anything is sent
    };
    const std::vector<Case> cases = {{VariedDat(), ""}, {greyed, ""}, {odd, oddWarnings}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Ran run = RunCommand({"write", c.file, "--verify", "--progress"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with(c.warnings + "writing [ ")) << run.err;
        EXPECT_EQ(run.err.find("velnoctl: ", c.warnings.size()), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(StateFile()), Packed(c.file));
    }
}

TEST_F(KeypadCommands, VerifyListsWhereTheKeypadHoldsOtherSettings)
{
    PlugIn();
    // A keypad that comes back with other settings than were written: on a
    // terminal the write's progress line ends, with the first line break,
    // after the write has ended and before the read-back is asked for.
    const std::string other = Packed(UserDat());
    ProgressWatch watch("\n", 1, [this, &other] { WriteBytes(StateFile(), other); });
    std::ostream err(&watch);
    const Ran run = RunWithErr({"write", VariedDat(), "--verify"}, err, ErrorStream::Terminal);
    EXPECT_EQ(run.status, 1);

    // The lines diff gives for the file and what the keypad holds.
    const Ran diff = RunCommand({"diff", VariedDat(), UserDat()});
    ASSERT_EQ(diff.status, 1);
    EXPECT_EQ(run.out, diff.out);
    const auto lines = std::count(diff.out.begin(), diff.out.end(), '\n');
    EXPECT_TRUE(watch.Text().ends_with("\nvelnoctl: the keypad holds other settings than " + VariedDat() + " ("
                                       + std::to_string(lines) + " differences)\n"))
        << watch.Text();
}

TEST_F(KeypadCommands, WithoutAKeypadReadAndWriteFailAfterTheWait)
{
    const std::string out = Path("out.dat");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"read", "--wait", "0.2", "-o", out}, "velnoctl: no keypad found within 0.2 s\n"},
        {{"read", "--wait=0"}, "velnoctl: no keypad found within 0 s\n"},
        {{"write", UserDat(), "--wait", "0.2", "--verify"}, "velnoctl: no keypad found within 0.2 s\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Ran run = RunCommand(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(Left().empty());
}

TEST_F(KeypadCommands, AKeypadPulledOutDuringATransferFailsIt)
{
    const std::string out = Path("out.dat");
    struct Case {
        std::vector<std::string> args;
        std::string label;  // of the transfer that loses the keypad
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"write", UserDat(), "--progress"}, "writing", "velnoctl: the keypad was unplugged during the write\n"},
        {{"write", UserDat(), "--progress", "--verify"},
         "verifying",
         "velnoctl: the keypad was unplugged during the read-back\n"},
        {{"read", "--progress", "-o", out}, "reading", "velnoctl: the keypad was unplugged during the read\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        PlugIn();
        WriteBytes(out, "what was there before");
        // 20 of the 67 blocks have gone by.
        ProgressWatch watch(c.label, 20, [this] { PullOut(); });
        std::ostream err(&watch);
        const Ran run = RunWithErr(c.args, err);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        const std::string said = watch.Text().substr(watch.Text().rfind('\n', watch.Text().size() - 2) + 1);
        EXPECT_EQ(said, c.err) << watch.Text();
        EXPECT_FALSE(fs::exists(StateFile()));
        EXPECT_EQ(ReadBytes(out), "what was there before");
        EXPECT_EQ(Left(), std::set<std::string>{"out.dat"});
    }
}

// Ctrl-C or a termination request part-way: the transfer is broken off,
// the progress line ended, no output file written, and the status is the
// one a shell gives a process the signal ended.
TEST_F(KeypadCommands, AnInterruptedTransferEndsCleanlyWithTheSignalsStatus)
{
    const std::string out = Path("out.dat");
    struct Case {
        std::vector<std::string> args;
        std::string label;  // of the transfer that is interrupted
        int signal;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"write", UserDat(), "--progress"},
         "writing",
         SIGINT,
         "velnoctl: the write was broken off: the keypad may now hold a partial configuration\n"},
        {{"write", UserDat(), "--progress", "--verify"},
         "verifying",
         SIGTERM,
         "velnoctl: the read-back was broken off: the keypad holds the configuration written, unverified\n"},
        {{"read", "--progress", "-o", out}, "reading", SIGINT, "velnoctl: the read was broken off\n"},
        {{"read", "--progress", "-o", out}, "reading", SIGTERM, "velnoctl: the read was broken off\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + " " + std::to_string(c.signal));
        PlugIn();
        ProgressWatch watch(c.label, 20, [&c] { std::raise(c.signal); });
        std::ostream err(&watch);
        const Ran run = RunWithErr(c.args, err);
        EXPECT_EQ(run.status, 128 + c.signal);
        EXPECT_EQ(run.out, "");
        const std::string& text = watch.Text();
        const std::string said = text.substr(text.rfind('\n', text.size() - 2) + 1);
        EXPECT_EQ(said, c.err) << text;
        // The progress line was ended before the message.
        EXPECT_EQ(text[text.size() - said.size() - 1], '\n');
        EXPECT_FALSE(fs::exists(out));
        // The keypad answers the next command: the link was closed cleanly.
        EXPECT_EQ(RunCommand({"read"}).status, 0);
        // After the command the signal is handled as before it.
        EXPECT_TRUE(std::signal(c.signal, SIG_DFL) == SIG_DFL);
    }
}

TEST_F(KeypadCommands, ATransferThatDoesNotEndInTimeFailsAndChangesNothing)
{
    PlugIn();
    ASSERT_EQ(RunCommand({"write", UserDat()}).status, 0);
    const std::string held = ReadBytes(StateFile());
    const std::string out = Path("out.dat");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"write", VariedDat(), "--timeout", "0.1"}, "velnoctl: the write did not end within 0.1 s\n"},
        {{"read", "--timeout=0.1", "-o", out}, "velnoctl: the read did not end within 0.1 s\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Ran run = RunCommand(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadBytes(StateFile()), held);
        EXPECT_EQ(Left(), std::set<std::string>{"keypad.state"});
    }
    // The keypad still answers the next command.
    EXPECT_EQ(RunCommand({"read"}).out, RunCommand({"format", UserDat()}).out);
}

TEST_F(KeypadCommands, WrongUsageExitsWithTwoBeforeTheKeypadIsTouched)
{
    PlugIn();
    const std::string out = Path("out.dat");
    struct Case {
        std::vector<std::string> args;
        std::string said;
        Environment environment = FixedTime();
    };
    const std::vector<Case> cases = {
        {{"list", "extra"}, "list: unexpected argument 'extra'"},
        {{"list", "--wait", "1"}, "list: unknown option '--wait'"},
        {{"read", "extra", "-o", out}, "read: unexpected argument 'extra'"},
        {{"read", "--verify"}, "read: unknown option '--verify'"},
        {{"read", "--from", "write"}, "read: unknown option '--from'"},
        {{"read", "--force"}, "read: unknown option '--force'"},
        {{"read", "--wait"}, "read: option '--wait' needs a value"},
        {{"read", "--wait", "soon"}, "read: option '--wait' needs a number of seconds such as 2.5, not 'soon'"},
        {{"read", "--wait=-1"}, "read: option '--wait' needs a number of seconds such as 2.5, not '-1'"},
        {{"read", "--wait", ".5"}, "not '.5'"},
        {{"read", "--wait", "1."}, "not '1.'"},
        {{"read", "--wait", "1e3"}, "not '1e3'"},
        {{"read", "--wait", "1234567890"}, "not '1234567890'"},
        {{"read", "--timeout", "0"}, "read: option '--timeout' needs more than 0 seconds"},
        {{"read", "--timeout", "0.0000009"}, "read: option '--timeout' needs more than 0 seconds"},
        {{"read", "--timeout", "1", "--timeout", "2"}, "read: option '--timeout' given more than once"},
        {{"read", "--progress", "--quiet"}, "read: options '--progress' and '--quiet' exclude each other"},
        {{"read", "-o", out}, "SOURCE_DATE_EPOCH: invalid value 'soon'", Environment{{"SOURCE_DATE_EPOCH", "soon"}}},
        {{"write"}, "write: missing input file"},
        {{"write", UserDat(), VariedDat()}, "write: unexpected argument"},
        {{"write", UserDat(), "--verify=yes"}, "write: option '--verify' takes no value"},
        {{"write", UserDat(), "-o", out}, "write: unknown option '-o'"},
        {{"write", UserDat(), "--name", "x.dat"}, "write: unknown option '--name'"},
        {{"write", UserDat(), "--force=yes"}, "write: option '--force' takes no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Ran run = RunCommand(c.args, ErrorStream::Plain, c.environment);
        EXPECT_EQ(run.status, 2);
        ExpectOneLineError(run);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Not written to, and no output made.
    EXPECT_EQ(ReadBytes(StateFile()), "");
    EXPECT_EQ(Left(), std::set<std::string>{"keypad.state"});
}

TEST_F(KeypadCommands, AnInputThatCannotBeReadOrIsNoConfigurationIsNeverSent)
{
    PlugIn();
    const std::string missing = Path("missing.dat");
    const std::string folder = Folder().string();
    const std::string empty = Path("empty.dat");
    WriteBytes(empty, "");
    const std::string letter = Path("letter.txt");
    WriteBytes(letter, "Dear shop owner,\r\nplease find the keypad attached.\r\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    std::vector<Case> cases = {
        {{"write", missing}, 1, "velnoctl: " + missing + ": No such file or directory\n"},
        {{"write", folder, "--force"}, 1, "velnoctl: " + folder + ": Is a directory\n"},
        {{"write", empty}, 2, "velnoctl: " + empty + ": not a keypad configuration\n"},
        {{"write", letter, "--verify"}, 2, "velnoctl: " + letter + ": not a keypad configuration\n"},
        {{"write", "-"}, 2, "velnoctl: standard input: not a keypad configuration\n"},
    };
    if (fs::exists("/dev/zero"))
        cases.push_back({{"write", "/dev/zero", "--force"},
                         2,
                         "velnoctl: /dev/zero: larger than 64 MiB, not a keypad configuration\n"});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Ran run = RunCommand(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ReadBytes(StateFile()), "");

    // Forced, such a file programs the fixed values.
    const Ran forced = RunCommand({"write", letter, "--force", "--verify"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.err, "");
    const std::string end = Path("end.dat");
    WriteBytes(end, "<255 >");
    EXPECT_EQ(ReadBytes(StateFile()), Packed(end));
}

TEST_F(KeypadCommands, ProgressIsShownOnATerminalOrWhenAskedForAndNeverWithQuiet)
{
    PlugIn();
    const std::string start = "writing [                    ]   0%";
    const std::string end = "writing [####################] 100%";
    struct Case {
        std::vector<std::string> options;
        ErrorStream errorStream;
        std::string first;  // empty: nothing on standard error
        std::string last;
    };
    const std::vector<Case> cases = {
        {{}, ErrorStream::Plain, "", ""},
        {{"--quiet"}, ErrorStream::Terminal, "", ""},
        {{"--progress"}, ErrorStream::Plain, start + "\n", end + "\n"},
        {{}, ErrorStream::Terminal, "\r" + start, "\r" + end + "\n"},
        {{"--progress"}, ErrorStream::Terminal, "\r" + start, "\r" + end + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options) + (c.errorStream == ErrorStream::Terminal ? " terminal" : ""));
        std::vector<std::string> args = {"write", UserDat()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Ran run = RunCommand(args, c.errorStream);
        ASSERT_EQ(run.status, 0) << run.err;
        if (c.first.empty()) {
            EXPECT_EQ(run.err, "");
            continue;
        }
        EXPECT_TRUE(run.err.starts_with(c.first)) << run.err;
        EXPECT_TRUE(run.err.ends_with(c.last)) << run.err;
        // One step for each block, shown once each.
        EXPECT_NE(run.err.find("writing [##########          ]  50%"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '%'), 68) << run.err;
    }
}

TEST_F(KeypadCommands, ListShowsEveryInterfaceAndMarksTheKeypad)
{
    PlugIn();
    const Ran plugged = RunCommand({"list"});
    EXPECT_EQ(plugged.status, 0);
    EXPECT_EQ(plugged.err, "");
    EXPECT_EQ(plugged.out,
              "PATH                                 VENDOR  PRODUCT  INTERFACE  KEYPAD\n"
              "hid#vid_0483&pid_5017&mi_00#virtual  0483    5017     0\n"
              "hid#vid_0483&pid_5017&mi_01#virtual  0483    5017     1          yes\n");

    PullOut();
    const Ran none = RunCommand({"list"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "velnoctl: no HID interfaces\n");
}

}  // namespace
}  // namespace velno::testing
