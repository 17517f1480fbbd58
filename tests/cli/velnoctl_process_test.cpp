// The real velnoctl program, run through the shell: exit statuses, standard
// streams, the time zone, a write that the system cuts short, and the
// virtual keypad named in the environment.
#include "tests/cli/cli_test_support.h"
#include "tests/support/platform_support.h"

#include <cstdlib>

namespace velno::testing {
namespace {

// 9:05:07 on 5 March 2024 in UTC, the moment of the example file.
constexpr const char* kExampleMoment = "1709629507";

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

const std::string& Program()
{
    static const std::string quoted = Quoted(VELNOCTL_PATH);
    return quoted;
}

class VelnoctlProgram : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        if (!test::HasPosixShell())
            GTEST_SKIP() << "runs velnoctl through a POSIX shell, which this system lacks";
        ScratchFolderTest::SetUp();
    }

    // Runs a shell script in the scratch folder; "velnoctl" in it stands for
    // the program under test.
    Ran Shell(const std::string& script) const
    {
        const fs::path out = InFolder(".stdout");
        const fs::path err = InFolder(".stderr");
        std::string expanded;
        for (std::size_t at = 0;;) {
            const std::size_t next = script.find("velnoctl", at);
            expanded += script.substr(at, next - at);
            if (next == std::string::npos)
                break;
            expanded += Program();
            at = next + std::string_view("velnoctl").size();
        }
        const std::string command = "cd " + Quoted(Folder().string()) + " && { " + expanded + "\n} >"
            + Quoted(out.string()) + " 2>" + Quoted(err.string());
        const int raw = std::system(command.c_str());
        Ran ran;
        ran.status = test::ExitStatus(raw);
        ran.out = ReadBytes(out);
        ran.err = ReadBytes(err);
        fs::remove(out);
        fs::remove(err);
        return ran;
    }

    void CopyFixture(const std::string& name) const { fs::copy_file(FixturePath(name), InFolder(name)); }
};

TEST_F(VelnoctlProgram, FormatReproducesTheExampleFileByteForByte)
{
    CopyFixture("USER.dat");
    const std::string example = ReadBytes(InFolder("USER.dat"));
    ASSERT_EQ(example.size(), 1730u);
    const std::string environment = std::string("TZ=UTC SOURCE_DATE_EPOCH=") + kExampleMoment + " ";

    fs::create_directory(InFolder("written"));
    const Ran toFile = Shell(environment + "velnoctl format USER.dat -o written/USER.dat");
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(ReadBytes(InFolder("written/USER.dat")), example);

    const Ran piped = Shell(environment + "velnoctl format - < USER.dat");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out, example);
}

TEST_F(VelnoctlProgram, TheDateLineIsInTheLocalTimeZone)
{
    CopyFixture("USER.dat");
    struct Case {
        std::string timeZone;
        std::string epoch;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"UTC", kExampleMoment, "* @date\t\t\t\t2024-03-05  9: 5: 7"},
        {"XYZ-8", kExampleMoment, "* @date\t\t\t\t2024-03-05 17: 5: 7"},  // eight hours east of UTC
        {"XYZ+10", kExampleMoment, "* @date\t\t\t\t2024-03-04 23: 5: 7"},
        {"UTC", "1767225549", "* @date\t\t\t\t2025-12-31 23:59: 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeZone + " " + c.epoch);
        const Ran ran = Shell("TZ=" + c.timeZone + " SOURCE_DATE_EPOCH=" + c.epoch + " velnoctl format USER.dat");
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(TextLine(ran.out, 5), c.line);
    }
}

TEST_F(VelnoctlProgram, ExitStatusesAndMessages)
{
    CopyFixture("USER.dat");
    CopyFixture("varied.dat");
    struct Case {
        std::string script;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"velnoctl show USER.dat > /dev/null", 0, ""},
        {"velnoctl format USER.dat --bogus", 2,
         "velnoctl: format: unknown option '--bogus' (try 'velnoctl format --help')\n"},
        {"velnoctl show missing.dat", 1, "velnoctl: missing.dat: No such file or directory\n"},
        {"velnoctl pack USER.dat > /dev/full", 1, "velnoctl: standard output: write error\n"},
        {"velnoctl diff USER.dat - < USER.dat", 0, ""},
        {"velnoctl diff USER.dat varied.dat > /dev/null", 1, ""},
        {"velnoctl diff USER.dat missing.dat", 2, "velnoctl: missing.dat: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Ran ran = Shell(c.script);
        EXPECT_EQ(ran.status, c.status);
        EXPECT_EQ(ran.err, c.err);
    }
}

TEST_F(VelnoctlProgram, PipesDevicesAndFoldersAreReadUpToALimitOrFail)
{
    CopyFixture("USER.dat");
    const std::string tooLarge = ": larger than 64 MiB, not a keypad configuration\n";
    struct Case {
        std::string script;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"mkfifo pipe; cat USER.dat > pipe & velnoctl show pipe > /dev/null", 0, ""},
        // An endless writer: yes ends when the pipe's reader is gone.
        {"mkfifo pipe; yes > pipe 2> /dev/null & velnoctl show pipe", 2, "velnoctl: pipe" + tooLarge},
        {"velnoctl format - < /dev/zero", 2, "velnoctl: standard input" + tooLarge},
        {"yes | velnoctl unpack -", 2, "velnoctl: standard input: not a configuration image: longer than 4288 bytes\n"},
        // A folder opens, but reading it fails: on standard input too.
        {"velnoctl show - < .", 1, "velnoctl: standard input: Is a directory\n"},
        {"velnoctl pack - < /dev/null", 2, "velnoctl: standard input: not a keypad configuration\n"},
        {"velnoctl diff USER.dat - < /dev/null", 2, "velnoctl: standard input: not a keypad configuration\n"},
        // Refused before the keypad is touched: it keeps what it held.
        {"touch keypad.state; echo hello > hello.txt\n"
         "VELNO_VIRTUAL_KEYPAD=keypad.state velnoctl write hello.txt --verify; status=$?\n"
         "test -s keypad.state && exit 9; exit $status",
         2, "velnoctl: hello.txt: not a keypad configuration\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Ran ran = Shell(c.script);
        EXPECT_EQ(ran.status, c.status);
        EXPECT_EQ(ran.err, c.err);
        fs::remove(InFolder("pipe"));
    }
}

TEST_F(VelnoctlProgram, ImagesPassThroughStandardStreamsUnchanged)
{
    CopyFixture("varied.dat");
    const Ran ran = Shell("velnoctl pack - < varied.dat | velnoctl unpack --from write - --name varied.dat"
                          " | velnoctl diff varied.dat -");
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_EQ(ran.err, "");
}

TEST_F(VelnoctlProgram, AWriteCutShortLeavesTheExistingFileAsItWas)
{
    CopyFixture("USER.dat");
    WriteBytes(InFolder("target.dat"), "what was there before");
    // A file size limit of 512 bytes makes the 1730-byte write fail part way;
    // the signal the limit raises is ignored, so the write reports it.
    const Ran ran = Shell("trap '' XFSZ; ulimit -f 1; velnoctl format USER.dat -o target.dat");
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "velnoctl: target.dat: File too large\n");
    EXPECT_EQ(ReadBytes(InFolder("target.dat")), "what was there before");
    EXPECT_EQ(FolderNames(Folder()), (std::set<std::string>{"USER.dat", "target.dat"}));
}

TEST_F(VelnoctlProgram, KeypadCommandsUseTheVirtualKeypadNamedInTheEnvironment)
{
    CopyFixture("varied.dat");
    const Ran ran = Shell("export VELNO_VIRTUAL_KEYPAD=keypad.state; touch keypad.state\n"
                          "velnoctl write varied.dat --verify || exit 10\n"
                          "velnoctl read --name varied.dat | velnoctl diff varied.dat -");
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    // Standard error is a file: no progress.
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ReadBytes(InFolder("keypad.state")).size(), 4288u);

    const Ran none = Shell("VELNO_VIRTUAL_KEYPAD=absent.state velnoctl read --wait 0.2 -o out.dat");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "velnoctl: no keypad found within 0.2 s\n");
    EXPECT_EQ(FolderNames(Folder()), (std::set<std::string>{"keypad.state", "varied.dat"}));

    // A read-only state file is a keypad whose device node this user may not
    // open: both commands say how to allow access, and nothing is written.
    for (const char* command : {"write varied.dat", "read -o out.dat"}) {
        const Ran refused = Shell(std::string("cp keypad.state refused.state && chmod a-w refused.state\n"
                                              "VELNO_VIRTUAL_KEYPAD=refused.state velnoctl ")
                                  + command + " --wait 0.5; status=$?; rm -f refused.state; exit $status");
        EXPECT_EQ(refused.status, 1) << command;
        EXPECT_NE(
            refused.err.find("the keypad is plugged in but this user may not open it: install 70-velno-keypad.rules"),
            std::string::npos)
            << command << ": " << refused.err;
        EXPECT_EQ(FolderNames(Folder()), (std::set<std::string>{"keypad.state", "varied.dat"})) << command;
    }
}

// -o replaces only a regular file, and only one that may be written; what
// is no regular file is written where it stands or refused, never replaced.
TEST_F(VelnoctlProgram, AnOutputReplacesOnlyARegularFileThatMayBeWritten)
{
    CopyFixture("USER.dat");
    // The same file line and date whatever the target.
    const std::string command = "SOURCE_DATE_EPOCH=0 velnoctl format USER.dat --name USER.dat";
    const std::string formatted = Shell(command).out;
    ASSERT_FALSE(formatted.empty());
    struct Case {
        const char* name;
        const char* setup;
        const char* target;
        int status;
        std::string err;
        const char* after;  // its standard output is compared
        std::string afterSays;
    };
    const Case cases[] = {
        {"a new file", "true", "new.dat", 0, "", "cat new.dat", formatted},
        {"a read-only file", "printf keep > ro.dat; chmod 444 ro.dat", "ro.dat", 1,
         "velnoctl: ro.dat: the file is read-only and was left as it is\n", "cat ro.dat; stat -c %a ro.dat",
         "keep444\n"},
        {"a link", "printf old > real.dat; ln -s real.dat link.dat", "link.dat", 0, "",
         "test -L link.dat && cat real.dat", formatted},
        {"a dangling link", "ln -s made.dat dangling.dat", "dangling.dat", 0, "",
         "test -L dangling.dat && cat made.dat", formatted},
        {"a folder", "mkdir dir.dat", "dir.dat", 1, "velnoctl: dir.dat: is a folder\n", "test -d dir.dat && echo kept",
         "kept\n"},
        {"a FIFO", "mkfifo pipe.dat; cat pipe.dat > got.txt & reader=$!", "pipe.dat", 0, "",
         "wait $reader; test -p pipe.dat && cat got.txt", formatted},
        // A character device of its own, so that a fault here could never
        // cost the machine its /dev/null; only the superuser may make one,
        // and only the superuser could replace the real one.
        {"a character device", "if [ $(id -u) = 0 ]; then mknod null.dev c 1 3; else ln -s /dev/null null.dev; fi",
         "null.dev", 0, "", "test -c null.dev && echo device", "device\n"},
        {"/dev/stdout", "true", "/dev/stdout", 0, "", "true", formatted},
    };
    for (const Case& c : cases) {
        const Ran ran = Shell(std::string(c.setup) + "\n" + command + " -o " + c.target + "\nstatus=$?\n" + c.after
                              + "\nexit $status");
        EXPECT_EQ(ran.status, c.status) << c.name << ": " << ran.err;
        EXPECT_EQ(ran.err, c.err) << c.name;
        EXPECT_EQ(ran.out, c.afterSays) << c.name;
    }
    // Nothing was left beside the targets.
    for (const std::string& name : FolderNames(Folder()))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// A state file that cannot serve is a mistake in how velnoctl was started:
// exit 2 before anything else, for every keypad command.
TEST_F(VelnoctlProgram, AVirtualKeypadThatCannotServeIsAUsageError)
{
    CopyFixture("varied.dat");
    struct Case {
        const char* setup;
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {"mkdir folder.state", "folder.state", "Is a directory"},
        {"mkfifo fifo.state", "fifo.state", "Operation not supported"},
        {"true", "missing/keypad.state", "No such file or directory"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"list", "read", "write varied.dat", "station varied.dat"}) {
            const Ran ran = Shell(std::string(c.setup) + "; VELNO_VIRTUAL_KEYPAD=" + c.path + " velnoctl " + command
                                  + "; status=$?; rm -rf folder.state fifo.state; exit $status");
            EXPECT_EQ(ran.status, 2) << c.path << " " << command;
            EXPECT_EQ(ran.err, std::string("velnoctl: VELNO_VIRTUAL_KEYPAD=") + c.path + ": " + c.reason + "\n")
                << command;
        }
    }
    EXPECT_EQ(FolderNames(Folder()), std::set<std::string>{"varied.dat"});
}

// Another program's transfer holds the keypad (here flock(1) holds its
// lock): a write is refused at once and sends nothing.
TEST_F(VelnoctlProgram, AKeypadInUseByAnotherProgramIsLeftAlone)
{
    if (std::system("command -v flock > /dev/null") != 0)
        GTEST_SKIP() << "needs flock(1) to hold the lock";
    CopyFixture("varied.dat");
    const Ran ran = Shell("touch keypad.state; export VELNO_VIRTUAL_KEYPAD=keypad.state\n"
                          "flock keypad.state.lock velnoctl write varied.dat");
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "velnoctl: keypad in use by another program; nothing was sent\n");
    EXPECT_EQ(ReadBytes(InFolder("keypad.state")), "");
}

// The station as it is used: keypads plugged in and pulled out by another
// program while it waits, then Ctrl-C. Standard error is no terminal: it
// says only the summary. The times are in the local time zone (TZ).
TEST_F(VelnoctlProgram, TheStationProgramsKeypadsUntilCtrlC)
{
    CopyFixture("varied.dat");
    // A keypad is pulled out as soon as its line is there and the next one
    // plugged in a second later, as by hand; by then the station has seen
    // the first one go, even on a busy machine. Each wait gives up after 20 s,
    // so that a station that hangs fails the test instead of hanging it.
    const Ran ran = Shell("export VELNO_VIRTUAL_KEYPAD=keypad.state; : > lines.txt\n"
                          "TZ=XYZ-8 velnoctl station varied.dat --log log.csv > lines.txt 2> said.txt &\n"
                          "station=$!\n"
                          "await() { n=0; until [ \"$(wc -l < lines.txt)\" -ge $1 ]; do\n"
                          "  n=$((n + 1)); [ $n -le 400 ] || { kill -KILL $station; exit 9; }; sleep 0.05; done; }\n"
                          "for i in 1 2 3; do touch keypad.state; await $i; rm keypad.state; sleep 1; done\n"
                          "kill -INT $station\n"
                          "wait $station; echo \"status $?\"");
    EXPECT_EQ(ran.out, "status 130\n") << ran.err;
    EXPECT_EQ(ReadBytes(InFolder("said.txt")),
              "velnoctl: station broken off: 3 keypads, 3 programmed, 0 verified, 0 failed\n");

    const std::string lines = ReadBytes(InFolder("lines.txt"));
    const std::string log = ReadBytes(InFolder("log.csv"));
    std::string expectedLog = "time,result,count,message\r\n";
    std::size_t at = 0;
    for (int i = 1; i <= 3; ++i) {
        const std::size_t end = lines.find('\n', at);
        ASSERT_NE(end, std::string::npos) << lines;
        const std::string line = lines.substr(at, end - at);
        at = end + 1;
        // 2024-03-05T17:05:07+08:00, eight hours east of UTC.
        const std::string time = line.substr(0, line.find('\t'));
        EXPECT_EQ(time.size(), 25u) << line;
        EXPECT_TRUE(time.ends_with("+08:00")) << line;
        EXPECT_EQ(line.substr(time.size()), "\tprogrammed\t" + std::to_string(i));
        expectedLog += time + ",programmed," + std::to_string(i) + ",\r\n";
    }
    EXPECT_EQ(at, lines.size()) << lines;
    EXPECT_EQ(log, expectedLog);
}

TEST_F(VelnoctlProgram, ATerminalGetsAProgressBar)
{
    if (std::system("command -v script > /dev/null") != 0)
        GTEST_SKIP() << "needs script(1) for a terminal";
    CopyFixture("USER.dat");
    // script runs the command on a terminal of its own and copies what it
    // shows to standard output.
    const Ran ran = Shell("touch keypad.state; VELNO_VIRTUAL_KEYPAD=keypad.state"
                          " script -qec \"velnoctl write USER.dat 2>&1 >/dev/null\" /dev/null");
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_TRUE(ran.out.starts_with("\rwriting [                    ]   0%")) << ran.out;
    EXPECT_NE(ran.out.find("\rwriting [####################] 100%"), std::string::npos) << ran.out;
}

}  // namespace
}  // namespace velno::testing
