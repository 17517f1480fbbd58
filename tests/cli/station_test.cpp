// velnoctl station run in-process against the virtual keypad, with an
// operator on a thread of its own who plugs keypads in and pulls them out
// (creates and removes the state file) as the station asks on standard
// error, which the station takes for a terminal. Each write takes the
// link's worker about 0.7 s, each read-back as long again.
#include "cli/station_log.h"
#include "tests/cli/cli_test_support.h"
#include "tests/cli/in_process.h"
#include "tests/cli/virtual_keypad_fixture.h"
#include "tests/support/platform_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <thread>
#include <vector>

namespace velno::testing {
namespace {

using namespace std::chrono_literals;

// How long the operator waits for the station to say something before the
// test gives up; only a fault takes this long.
constexpr auto kPatience = 30s;
// How long a failed keypad stays plugged in, with its fault mended, to show
// that the station does not write it again: many passes of the link's
// worker and of the station's wait.
constexpr auto kHold = 700ms;

int Occurrences(std::string_view text, std::string_view part, std::size_t from = 0)
{
    int count = 0;
    for (std::size_t at = text.find(part, from); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::vector<std::string> Lines(const std::string& text, std::string_view end = "\n")
{
    std::vector<std::string> lines;
    for (std::size_t at = 0, next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
        lines.push_back(text.substr(at, next - at));
    return lines;
}

// A stream the station writes on its thread while the operator's thread
// watches what it says. A hook may act on the station's thread at a flush.
class Console : public std::streambuf {
public:
    void OnFlush(std::function<void(const std::string&)> hook) { m_hook = std::move(hook); }

    [[nodiscard]] std::string Text() const
    {
        const std::lock_guard lock(m_mutex);
        return m_text;
    }
    [[nodiscard]] std::size_t Size() const
    {
        const std::lock_guard lock(m_mutex);
        return m_text.size();
    }
    // Waits until `part` has been said `times` times from `from` on.
    [[nodiscard]] bool Await(std::string_view part, int times = 1, std::size_t from = 0) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return Occurrences(m_text, part, from) >= times; });
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char ch = traits_type::to_char_type(c);
            xsputn(&ch, 1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_text.append(s, static_cast<std::size_t>(n));
        }
        m_changed.notify_all();
        return n;
    }
    int sync() override
    {
        if (m_hook)
            m_hook(Text());
        return 0;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::string m_text;
    std::function<void(const std::string&)> m_hook;
};

// What the operator does with one keypad.
enum class Keypad {
    Good,
    ReadOnly,  // this user may not open it; made writable while it stays plugged in
    Busy,  // another program's transfer holds it; let go while it stays plugged in
    PulledMidWrite,
    InterruptedMidWrite,  // Ctrl-C while it is written; the run ends
    TerminatedMidWrite,  // a termination request while it is written; the run ends
};

class Station : public VirtualKeypadTest {
protected:
    [[nodiscard]] std::string LockFile() const { return StateFile() + ".lock"; }

    [[nodiscard]] static std::string Packed(const std::string& file)
    {
        const Ran pack = RunInProcess({"pack", file});
        EXPECT_EQ(pack.status, 0) << pack.err;
        return pack.out;
    }

    struct Run {
        int status = -1;
        std::string out;
        std::string err;
        // What each keypad held when it was pulled out, after its line.
        std::vector<std::string> held;
        bool operatorKeptUp = true;
    };

    // What each keypad held when it was pulled out: "the file" packed,
    // "nothing", "(pulled out)" before, or "something else".
    static std::vector<std::string> Held(const Run& run, const std::string& packed)
    {
        std::vector<std::string> held;
        for (const std::string& bytes : run.held)
            held.push_back(bytes == packed               ? "the file"
                               : bytes.empty()           ? "nothing"
                               : bytes == "(pulled out)" ? bytes
                                                         : "something else");
        return held;
    }

    // Runs the station with `args` while the operator handles `keypads`
    // in turn; without --count in `args` the operator presses Ctrl-C when
    // the station asks for one more. A keypad that is plugged in at the
    // start is the first of `keypads`.
    Run RunStation(const std::vector<std::string>& args, const std::vector<Keypad>& keypads,
                   bool pluggedAtStart = false, Console* err = nullptr)
    {
        Console out;
        Console ownErr;
        Console& said = err != nullptr ? *err : ownErr;
        if (pluggedAtStart)
            PlugIn();
        std::atomic<bool> stationEnded{false};
        Run run;
        std::thread operatorThread(
            [&] { run.operatorKeptUp = Operate(args, keypads, pluggedAtStart, out, said, stationEnded, run.held); });

        std::vector<std::string_view> views = {"station"};
        views.insert(views.end(), args.begin(), args.end());
        std::istringstream in;
        std::ostream outStream(&out);
        std::ostream errStream(&said);
        run.status = cli::RunVelnoctl(views, in, outStream, errStream, FixedTime(), cli::ErrorStream::Terminal);
        stationEnded = true;
        operatorThread.join();
        run.out = out.Text();
        run.err = said.Text();
        return run;
    }

private:
    // The operator's side; false when the station kept it waiting too long.
    bool Operate(const std::vector<std::string>& args, const std::vector<Keypad>& keypads, bool pluggedAtStart,
                 const Console& out, const Console& err, const std::atomic<bool>& ended,
                 std::vector<std::string>& held) const
    {
        const bool counted =
            std::find_if(args.begin(), args.end(), [](const std::string& arg) { return arg.starts_with("--count"); })
            != args.end();
        for (std::size_t i = 0; i < keypads.size(); ++i) {
            const Keypad keypad = keypads[i];
            const bool plugged = i == 0 && pluggedAtStart;
            if (!plugged && !err.Await("plug in keypad " + std::to_string(i + 1) + " "))
                return GiveUp(ended);
            const std::size_t mark = err.Size();
            std::shared_ptr<void> lock;
            if (keypad == Keypad::Busy) {
                lock = test::HoldLock(LockFile());
                EXPECT_NE(lock, nullptr);
            }
            if (keypad == Keypad::ReadOnly) {
                // Read-only from the moment it is there.
                const std::string made = StateFile() + ".new";
                WriteBytes(made, "");
                fs::permissions(made, fs::perms::owner_read);
                fs::rename(made, StateFile());
            } else if (!plugged) {
                PlugIn();
            }

            if (keypad == Keypad::PulledMidWrite || keypad == Keypad::InterruptedMidWrite
                || keypad == Keypad::TerminatedMidWrite) {
                // A quarter of the write has gone by.
                if (!err.Await("writing [#####", 1, mark))
                    return GiveUp(ended);
                if (keypad == Keypad::PulledMidWrite) {
                    fs::remove(StateFile());
                } else {
                    std::raise(keypad == Keypad::InterruptedMidWrite ? SIGINT : SIGTERM);
                    return true;
                }
            }

            if (!out.Await("\n", static_cast<int>(i + 1)))
                return GiveUp(ended);
            // Asked back unless it is gone or the run has its count.
            const bool last = counted && i + 1 == keypads.size();
            if (keypad != Keypad::PulledMidWrite && !last && !err.Await("unplug the keypad\n", 1, mark))
                return GiveUp(ended);
            // The fault mended, the keypad stays: nothing may be written to it.
            if (keypad == Keypad::ReadOnly || keypad == Keypad::Busy) {
                lock.reset();
                fs::permissions(StateFile(), fs::perms::owner_read | fs::perms::owner_write);
                std::this_thread::sleep_for(kHold);
            }
            held.push_back(fs::exists(StateFile()) ? ReadBytes(StateFile()) : "(pulled out)");
            fs::remove(StateFile());
        }
        if (!counted) {
            if (!err.Await("plug in keypad " + std::to_string(keypads.size() + 1) + " "))
                return GiveUp(ended);
            std::raise(SIGINT);
        }
        return true;
    }

    // Ends a station that hangs, so that the test fails instead of hanging.
    bool GiveUp(const std::atomic<bool>& ended) const
    {
        fs::remove(StateFile());
        if (!ended)
            std::raise(SIGTERM);
        return false;
    }
};

const std::regex kLine(R"((\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)\t([^\t]*)\t(\d+(/\d+)?))");

struct Said {
    std::string time;
    std::string result;
    std::string count;
};

// The lines of standard output, each checked for its three fields.
std::vector<Said> KeypadLines(const std::string& out)
{
    std::vector<Said> said;
    for (const std::string& line : Lines(out)) {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, kLine)) << line;
        said.push_back({match[1], match[2], match[3]});
    }
    return said;
}

std::string VariedDat() { return FixturePath("varied.dat").string(); }
std::string UserDat() { return FixturePath("USER.dat").string(); }

TEST_F(Station, TenKeypadsAreProgrammedVerifiedAndLogged)
{
    const std::string log = Path("box.csv");
    const Run run =
        RunStation({VariedDat(), "--verify", "--count", "10", "--log", log}, std::vector<Keypad>(10, Keypad::Good),
                   /*pluggedAtStart=*/true);
    ASSERT_TRUE(run.operatorKeptUp) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;

    const std::vector<Said> lines = KeypadLines(run.out);
    ASSERT_EQ(lines.size(), 10u) << run.out;
    const std::vector<std::string> rows = Lines(ReadBytes(log), "\r\n");
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], "time,result,count,message");
    const std::string packed = Packed(VariedDat());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(lines[i].result, "verified");
        EXPECT_EQ(lines[i].count, std::to_string(i + 1) + "/10");
        EXPECT_EQ(rows[i + 1], lines[i].time + ",verified," + std::to_string(i + 1) + ",");
        EXPECT_EQ(Held(run, packed)[i], "the file");
    }

    EXPECT_TRUE(run.err.starts_with("plug in keypad 1 of 10 (Ctrl-C to stop)\n")) << run.err;
    // Each keypad but the last is asked back.
    EXPECT_EQ(Occurrences(run.err, "unplug the keypad\n"), 9) << run.err;
    EXPECT_EQ(Occurrences(run.err, "\a"), 0);
    EXPECT_TRUE(run.err.ends_with("\nvelnoctl: station ended: 10 keypads, 10 programmed, 10 verified, 0 failed\n"))
        << run.err;
}

// A keypad that fails between two good ones: one line and one row for it,
// the bell once, and never a second write while it stays plugged in, even
// once what made it fail has gone.
TEST_F(Station, AFailedKeypadIsReportedOnceAndNotWrittenAgainUntilUnplugged)
{
    const std::string packed = Packed(UserDat());
    struct Case {
        Keypad keypad;
        std::string message;
        std::string held;  // what it held when pulled out, as Held says
        int unplugPrompts;  // a keypad that is gone is not asked for
    };
    const std::vector<Case> cases = {
        {Keypad::ReadOnly, test::KeypadRefusal(), "nothing", 2},
        {Keypad::Busy, "keypad in use by another program; nothing was sent", "nothing", 2},
        {Keypad::PulledMidWrite, "the keypad was unplugged during the write", "(pulled out)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string log = Path("log.csv");
        fs::remove(log);
        const Run run = RunStation({UserDat(), "--count=3", "--log=" + log}, {Keypad::Good, c.keypad, Keypad::Good});
        ASSERT_TRUE(run.operatorKeptUp) << run.err;
        EXPECT_EQ(run.status, 1);

        const std::vector<Said> lines = KeypadLines(run.out);
        ASSERT_EQ(lines.size(), 3u) << run.out;
        EXPECT_EQ(lines[0].result, "programmed");
        EXPECT_EQ(lines[1].result, "FAILED: " + c.message);
        EXPECT_EQ(lines[2].result, "programmed");
        EXPECT_EQ(lines[2].count, "3/3");
        EXPECT_EQ(Held(run, packed), (std::vector<std::string>{"the file", c.held, "the file"}));

        const std::vector<std::string> rows = Lines(ReadBytes(log), "\r\n");
        ASSERT_EQ(rows.size(), 4u);
        const std::string field = c.message.find(',') == std::string::npos ? c.message : '"' + c.message + '"';
        EXPECT_EQ(rows[2], lines[1].time + ",FAILED,2," + field);
        EXPECT_EQ(Occurrences(run.err, "\a"), 1) << run.err;
        EXPECT_EQ(Occurrences(run.err, "unplug the keypad\n"), c.unplugPrompts) << run.err;
        EXPECT_TRUE(run.err.ends_with("\nvelnoctl: station ended: 3 keypads, 2 programmed, 0 verified, 1 failed\n"))
            << run.err;
        if (!test::LockFilesStay()) {
            EXPECT_FALSE(fs::exists(LockFile()));
        }
    }
}

// The read-back of the second keypad finds other settings (another program
// wrote the keypad between the write and the read-back): the differences go
// to standard error, standard output keeps its line, and a file name that
// holds a comma, a quote and a line break (only a comma where names may not
// hold the others) breaks neither the line nor the log's row.
TEST_F(Station, ADifferenceFoundByVerifyFailsTheKeypadAndKeepsTheLinesWhole)
{
    struct Name {
        std::string file;
        std::string inLine;
        std::string inRow;
    };
    const std::vector<Name> names = {
        {"shop, \"new\"\nlayout.dat", "shop, \"new\"?layout.dat", "shop, \"\"new\"\"\nlayout.dat"},
        {"shop, new layout.dat", "shop, new layout.dat", "shop, new layout.dat"},
    };
    // The first name that this system's files may have.
    const Name& name = std::ofstream(Path(names[0].file)) ? names[0] : names[1];
    fs::remove(Path(name.file));
    const std::string input = Path(name.file);
    fs::copy_file(VariedDat(), input);
    const std::string log = Path("log.csv");
    const std::string other = Packed(UserDat());
    Console err;
    const std::string written = "writing [####################] 100%\n";
    err.OnFlush([&](const std::string& text) {
        if (Occurrences(text, written) == 2 && text.ends_with(written))
            WriteBytes(StateFile(), other);
    });
    const Run run = RunStation({input, "--verify", "--count", "3", "--log", log},
                               {Keypad::Good, Keypad::Good, Keypad::Good}, false, &err);
    ASSERT_TRUE(run.operatorKeptUp) << run.err;
    EXPECT_EQ(run.status, 1);

    const Ran diff = RunInProcess({"diff", VariedDat(), UserDat()});
    ASSERT_EQ(diff.status, 1);
    const std::string differences = std::to_string(Lines(diff.out).size()) + " differences)";
    const std::vector<Said> lines = KeypadLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0].result, "verified");
    EXPECT_EQ(lines[1].result,
              "FAILED: the keypad holds other settings than " + Path(name.inLine) + " (" + differences);
    EXPECT_EQ(lines[2].result, "verified");
    EXPECT_NE(run.err.find(diff.out), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("velnoctl: station ended: 3 keypads, 3 programmed, 2 verified, 1 failed\n"))
        << run.err;

    EXPECT_EQ(ReadBytes(log),
              "time,result,count,message\r\n" + lines[0].time + ",verified,1,\r\n" + lines[1].time
                  + ",FAILED,2,\"the keypad holds other settings than " + Path(name.inRow) + " (" + differences
                  + "\"\r\n" + lines[2].time + ",verified,3,\r\n");
}

// Ctrl-C or a termination request ends the run with its summary and the
// status a shell gives a process the signal ended; a keypad whose write it
// broke off is reported as failed, for it may hold a partial configuration.
TEST_F(Station, AnInterruptEndsTheRunWithTheSummaryAndTheSignalsStatus)
{
    const std::string partial = "FAILED: the write was broken off: the keypad may now hold a partial configuration";
    struct Case {
        std::string name;
        std::vector<Keypad> keypads;
        int status;
        std::vector<std::string> results;
        std::string summary;
    };
    const std::vector<Case> cases = {
        {"while waiting", {Keypad::Good}, 130, {"programmed"}, "1 keypad, 1 programmed, 0 verified, 0 failed"},
        {"during a write",
         {Keypad::Good, Keypad::InterruptedMidWrite},
         130,
         {"programmed", partial},
         "2 keypads, 1 programmed, 0 verified, 1 failed"},
        {"terminated during a write",
         {Keypad::TerminatedMidWrite},
         143,
         {partial},
         "1 keypad, 0 programmed, 0 verified, 1 failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = RunStation({UserDat()}, c.keypads);
        ASSERT_TRUE(run.operatorKeptUp) << run.err;
        EXPECT_EQ(run.status, c.status);
        std::vector<std::string> results;
        for (const Said& line : KeypadLines(run.out)) {
            results.push_back(line.result);
            EXPECT_EQ(line.count, std::to_string(results.size()));
        }
        EXPECT_EQ(results, c.results);
        EXPECT_TRUE(run.err.ends_with("velnoctl: station broken off: " + c.summary + "\n")) << run.err;
        // The signals are handled as before the run.
        EXPECT_TRUE(std::signal(SIGINT, SIG_DFL) == SIG_DFL);
        EXPECT_TRUE(std::signal(SIGTERM, SIG_DFL) == SIG_DFL);
        fs::remove(StateFile());
    }
}

TEST_F(Station, TheLogIsAppendedWithAHeaderOnlyWhenNewOrEmpty)
{
    const std::string header = "time,result,count,message\r\n";
    const std::string earlier = header + "2024-03-05T17:05:07+08:00,programmed,1,\r\n";
    struct Case {
        std::string name;
        std::optional<std::string> before;  // nothing: no such file
        std::string kept;  // what stays before the new row
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, header},
        {"empty", "", header},
        {"with rows", earlier, earlier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = Path("log.csv");
        fs::remove(log);
        if (c.before)
            WriteBytes(log, *c.before);
        const Run run = RunStation({UserDat(), "--count", "1", "--log", log}, {Keypad::Good});
        ASSERT_TRUE(run.operatorKeptUp) << run.err;
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Said> lines = KeypadLines(run.out);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(ReadBytes(log), c.kept + lines[0].time + ",programmed,1,\r\n");
    }
}

// Wrong usage, an input that write refuses and a log that cannot be opened
// stop the station before it touches a keypad, which is plugged in and
// stays as it was.
TEST_F(Station, WhatIsRefusedIsRefusedBeforeAnyKeypadIsWritten)
{
    PlugIn();
    const std::string letter = Path("letter.txt");
    WriteBytes(letter, "Dear shop owner,\r\nplease find the keypads attached.\r\n");
    const std::string log = Path("log.csv");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::string usage = " (try 'velnoctl station --help')\n";
    const std::vector<Case> cases = {
        {{}, 2, "velnoctl: station: missing input file" + usage},
        {{UserDat(), VariedDat()}, 2, "velnoctl: station: unexpected argument '" + VariedDat() + "'" + usage},
        {{UserDat(), "--count", "0"},
         2,
         "velnoctl: station: option '--count' needs a number of keypads from 1 up, not '0'" + usage},
        {{UserDat(), "--count=-2"},
         2,
         "velnoctl: station: option '--count' needs a number of keypads from 1 up, not '-2'" + usage},
        {{UserDat(), "--count", "ten"},
         2,
         "velnoctl: station: option '--count' needs a number of keypads from 1 up, not 'ten'" + usage},
        {{UserDat(), "--count", "1234567890"},
         2,
         "velnoctl: station: option '--count' needs a number of keypads from 1 up, not '1234567890'" + usage},
        {{UserDat(), "--count", "1", "--count", "2"},
         2,
         "velnoctl: station: option '--count' given more than once" + usage},
        {{UserDat(), "--log"}, 2, "velnoctl: station: option '--log' needs a value" + usage},
        {{UserDat(), "--log="},
         2,
         "velnoctl: station: option '--log' needs a file name; standard output has the keypads' lines" + usage},
        {{UserDat(), "--log", "-"},
         2,
         "velnoctl: station: option '--log' needs a file name; standard output has the keypads' lines" + usage},
        {{UserDat(), "--wait", "3"}, 2, "velnoctl: station: unknown option '--wait'" + usage},
        {{UserDat(), "-o", log}, 2, "velnoctl: station: unknown option '-o'" + usage},
        {{UserDat(), "--timeout", "0"}, 2, "velnoctl: station: option '--timeout' needs more than 0 seconds" + usage},
        {{UserDat(), "--progress", "--quiet"},
         2,
         "velnoctl: station: options '--progress' and '--quiet' exclude each other" + usage},
        {{letter, "--log", log}, 2, "velnoctl: " + letter + ": not a keypad configuration\n"},
        {{Path("missing.dat"), "--log", log}, 1, "velnoctl: " + Path("missing.dat") + ": No such file or directory\n"},
        {{UserDat(), "--log", Folder().string()}, 1, "velnoctl: " + Folder().string() + ": Is a directory\n"},
        {{UserDat(), "--log", Path("no/log.csv")},
         1,
         "velnoctl: " + Path("no/log.csv") + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = {"station"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Ran run = RunInProcess(args, {}, FixedTime(), cli::ErrorStream::Terminal);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ReadBytes(StateFile()), "");
    EXPECT_EQ(FolderNames(Folder()), (std::set<std::string>{"keypad.state", "letter.txt"}));
}

TEST(StationLogField, IsQuotedOnlyWhenItWouldBreakTheRow)
{
    struct Case {
        std::string text;
        std::string field;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"verified", "verified"},
        {"it's fine; really", "it's fine; really"},
        {"a, b", "\"a, b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"end\r", "\"end\r\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::CsvField(c.text), c.field) << c.text;
}

}  // namespace
}  // namespace velno::testing
