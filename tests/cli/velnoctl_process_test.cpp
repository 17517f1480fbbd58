// The real velnoctl program, run directly: exit statuses, standard streams,
// the time zone and the virtual keypad named in the environment. What needs
// a POSIX system's tools or files (FIFOs, devices, links, a file size limit,
// a terminal, Ctrl-C to a program in the background) runs through its shell
// and is skipped elsewhere.
#include "tests/cli/cli_test_support.h"
#include "tests/support/platform_support.h"

#include <cstdlib>
#include <functional>

namespace velno::testing {
namespace {

// 9:05:07 on 5 March 2024 in UTC, the moment of the example file.
constexpr const char* kExampleMoment = "1709629507";

constexpr std::size_t kMiB = 1024 * 1024;

using Ran = test::RunResult;
using Variables = decltype(test::RunOptions::environment);
using Input = decltype(test::RunOptions::input);

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// One line of velnoctl's on standard error, which is binary on every system.
std::string Said(const std::string& message) { return "velnoctl: " + message + "\n"; }

// The permission bits as chmod and stat write them.
std::string Octal(fs::perms permissions)
{
    const auto bits = static_cast<unsigned>(permissions & fs::perms::all);
    return std::to_string(bits >> 6 & 7) + std::to_string(bits >> 3 & 7) + std::to_string(bits & 7);
}

class VelnoctlProgram : public ScratchFolderTest {
protected:
    // Runs velnoctl in the scratch folder, with no shell between.
    Ran Run(const std::vector<std::string>& args, const Variables& environment = {}, const Input& input = {}) const
    {
        test::RunOptions options;
        options.folder = Folder();
        options.environment = environment;
        options.input = input;
        return test::RunProgram(VELNOCTL_PATH, args, options);
    }

    // Runs a POSIX shell script in the scratch folder; "velnoctl" in it
    // stands for the program under test. Only where HasPosixShell().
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
            expanded += Quoted(VELNOCTL_PATH);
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

    // USER.dat formatted to a file, or to standard output when the target is
    // empty: the same file line and date whatever the target.
    Ran FormatTo(const std::string& target) const
    {
        std::vector<std::string> args = {"format", "USER.dat", "--name", "USER.dat"};
        if (!target.empty())
            args.insert(args.end(), {"-o", target});
        return Run(args, {{"SOURCE_DATE_EPOCH", "0"}});
    }

    // Nothing was left beside an output's target.
    void ExpectNoTemporaryFiles() const
    {
        for (const std::string& name : FolderNames(Folder()))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }

    // Every keypad command refuses a virtual keypad that cannot serve, with
    // exit 2 and the reason.
    void ExpectEveryKeypadCommandRefuses(const std::string& stateFile, const std::string& reason) const
    {
        for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
                 {"list"}, {"read"}, {"write", "varied.dat"}, {"station", "varied.dat"}}) {
            const Ran ran = Run(command, {{"VELNO_VIRTUAL_KEYPAD", stateFile}});
            EXPECT_EQ(ran.status, 2) << stateFile << " " << command[0];
            EXPECT_EQ(ran.err, Said("VELNO_VIRTUAL_KEYPAD=" + stateFile + ": " + reason)) << command[0];
        }
    }
};

TEST_F(VelnoctlProgram, FormatReproducesTheExampleFileByteForByte)
{
    CopyFixture("USER.dat");
    const std::string example = ReadBytes(InFolder("USER.dat"));
    ASSERT_EQ(example.size(), 1730u);
    const Variables atTheExampleMoment = {{"TZ", "UTC"}, {"SOURCE_DATE_EPOCH", kExampleMoment}};

    fs::create_directory(InFolder("written"));
    const Ran toFile = Run({"format", "USER.dat", "-o", "written/USER.dat"}, atTheExampleMoment);
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(ReadBytes(InFolder("written/USER.dat")), example);

    const Ran piped = Run({"format", "-"}, atTheExampleMoment, InFolder("USER.dat"));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out, example);
}

#ifdef VELNOCTL_DRAWS_LEGENDS
// The program sets up its drawing itself, without a display, before it
// lays out a legend.
TEST_F(VelnoctlProgram, DrawsLegendsOnItsOwn)
{
    CopyFixture("varied.dat");
    const Ran ran = Run({"legend", "varied.dat", "-o", "legends.pdf"}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ReadBytes(InFolder("legends.pdf")).substr(0, 5), "%PDF-");
}
#endif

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
        const Ran ran = Run({"format", "USER.dat"}, {{"TZ", c.timeZone}, {"SOURCE_DATE_EPOCH", c.epoch}});
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(TextLine(ran.out, 5), c.line);
    }
}

TEST_F(VelnoctlProgram, ExitStatusesAndMessages)
{
    CopyFixture("USER.dat");
    CopyFixture("varied.dat");
    struct Case {
        std::vector<std::string> args;
        const char* input;  // a file for standard input, or none
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"show", "USER.dat"}, nullptr, 0, ""},
        {{"format", "USER.dat", "--bogus"},
         nullptr,
         2,
         Said("format: unknown option '--bogus' (try 'velnoctl format --help')")},
        {{"show", "missing.dat"}, nullptr, 1, Said("missing.dat: No such file or directory")},
        {{"diff", "USER.dat", "-"}, "USER.dat", 0, ""},
        {{"diff", "USER.dat", "varied.dat"}, nullptr, 1, ""},
        {{"diff", "USER.dat", "missing.dat"}, nullptr, 2, Said("missing.dat: No such file or directory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Ran ran = c.input != nullptr ? Run(c.args, {}, InFolder(c.input)) : Run(c.args);
        EXPECT_EQ(ran.status, c.status);
        EXPECT_EQ(ran.err, c.err);
    }
}

// Each argument arrives as it was given, whatever white space, quotes and
// backslashes it holds: velnoctl repeats an option it does not know.
TEST_F(VelnoctlProgram, ArgumentsArriveAsGiven)
{
    CopyFixture("USER.dat");
    for (const std::string option :
         {"--a b", "--q\"uote\"", "--back\\", "--back\\\"q", "--tab\tx", "--x\\\\ y\\", "--\"", "-- "}) {
        const Ran ran = Run({"format", "USER.dat", option});
        EXPECT_EQ(ran.status, 2) << option;
        EXPECT_EQ(ran.err, Said("format: unknown option '" + option + "' (try 'velnoctl format --help')"));
    }
    // An empty argument is an argument: a file without a name.
    const Ran empty = Run({"show", ""});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, Said(": No such file or directory"));
}

// Names and arguments outside ASCII pass as UTF-8 both ways: into the
// program, to the files it opens and makes, and back in its messages. The
// name line inside a file is in the encoding of the system's .dat files.
TEST_F(VelnoctlProgram, NamesOutsideAsciiAreUtf8)
{
    const std::u8string source = u8"Ünï €.dat";
    const std::u8string target = u8"wrïtten €.dat";
    const auto utf8 = [](const std::u8string& text) { return std::string(text.begin(), text.end()); };
    fs::copy_file(FixturePath("varied.dat"), Folder() / source);

    const Ran written =
        Run({"format", utf8(source), "--name", utf8(source), "-o", utf8(target)}, {{"SOURCE_DATE_EPOCH", "0"}});
    EXPECT_EQ(written.status, 0) << written.err;
    const Ran shown = Run({"format", utf8(source), "--name", utf8(source)}, {{"SOURCE_DATE_EPOCH", "0"}});
    EXPECT_EQ(shown.status, 0) << shown.err;
    // The name line is in the files' own encoding.
    EXPECT_NE(shown.out.find("* @file\t\t\t\t" + test::InFileEncoding(utf8(source)) + "\r\n"), std::string::npos)
        << shown.out;
    EXPECT_EQ(ReadBytes(Folder() / target), shown.out);

    const Ran missing = Run({"show", utf8(u8"nïx €.dat")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, Said(utf8(u8"nïx €.dat: No such file or directory")));
}

// Standard input is read up to the command's limit: 64 MiB for a
// configuration, an image's size for unpack.
TEST_F(VelnoctlProgram, StandardInputIsReadUpToALimit)
{
    CopyFixture("USER.dat");
    const std::string tooLarge = Said("standard input: larger than 64 MiB, not a keypad configuration");
    const std::string notAConfiguration = Said("standard input: not a keypad configuration");
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> input;  // none: the null device
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"format", "-"}, std::string(64 * kMiB + 1, '\0'), 2, tooLarge},
        {{"format", "-"}, std::string(64 * kMiB, '\0'), 2, notAConfiguration},
        {{"unpack", "-"},
         std::string(4289, 'y'),
         2,
         Said("standard input: not a configuration image: longer than 4288 bytes")},
        {{"unpack", "-"}, std::string(4288, '\0'), 0, ""},
        {{"pack", "-"}, std::nullopt, 2, notAConfiguration},
        {{"diff", "USER.dat", "-"}, std::nullopt, 2, notAConfiguration},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " with " + (c.input ? std::to_string(c.input->size()) + " bytes" : "nothing"));
        const Ran ran = c.input ? Run(c.args, {}, *c.input) : Run(c.args);
        EXPECT_EQ(ran.status, c.status);
        EXPECT_EQ(ran.err, c.err);
    }
}

// FIFOs, devices and folders as what velnoctl reads or writes.
TEST_F(VelnoctlProgram, PipesDevicesAndFoldersAreReadUpToALimitOrFail)
{
    if (!test::HasPosixShell())
        GTEST_SKIP() << "needs mkfifo, yes, /dev/zero, /dev/full and a folder as standard input, which this system "
                        "lacks";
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
        {"velnoctl pack USER.dat > /dev/full", 1, "velnoctl: standard output: write error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Ran ran = Shell(c.script);
        EXPECT_EQ(ran.status, c.status);
        EXPECT_EQ(ran.err, c.err);
        fs::remove(InFolder("pipe"));
    }
}

// pack, unpack and diff in a row, each one's output the next one's input.
TEST_F(VelnoctlProgram, ImagesPassThroughStandardStreamsUnchanged)
{
    CopyFixture("varied.dat");
    const Ran packed = Run({"pack", "-"}, {}, InFolder("varied.dat"));
    ASSERT_EQ(packed.status, 0) << packed.err;
    const Ran unpacked = Run({"unpack", "--from", "write", "-", "--name", "varied.dat"}, {}, packed.out);
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    const Ran compared = Run({"diff", "varied.dat", "-"}, {}, unpacked.out);
    EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
    EXPECT_EQ(packed.err + unpacked.err + compared.err, "");
}

TEST_F(VelnoctlProgram, AWriteCutShortLeavesTheExistingFileAsItWas)
{
    if (!test::HasPosixShell())
        GTEST_SKIP() << "needs a file size limit (ulimit -f) to cut a write short, which this system lacks";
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
    WriteBytes(InFolder("keypad.state"), "");
    WriteBytes(InFolder("hello.txt"), "hello\n");
    const Variables onTheKeypad = {{"VELNO_VIRTUAL_KEYPAD", "keypad.state"}};

    // Refused before the keypad is touched: it keeps what it held.
    const Ran notAConfiguration = Run({"write", "hello.txt", "--verify"}, onTheKeypad);
    EXPECT_EQ(notAConfiguration.status, 2);
    EXPECT_EQ(notAConfiguration.err, Said("hello.txt: not a keypad configuration"));
    EXPECT_EQ(ReadBytes(InFolder("keypad.state")), "");
    fs::remove(InFolder("hello.txt"));

    const Ran written = Run({"write", "varied.dat", "--verify"}, onTheKeypad);
    ASSERT_EQ(written.status, 0) << written.err;
    // Standard error is a pipe: no progress.
    EXPECT_EQ(written.err, "");
    const Ran read = Run({"read", "--name", "varied.dat"}, onTheKeypad);
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.err, "");
    const Ran compared = Run({"diff", "varied.dat", "-"}, {}, read.out);
    EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
    EXPECT_EQ(ReadBytes(InFolder("keypad.state")).size(), 4288u);
    // What the keypad commands leave: the state file, and where the system
    // keeps them, its lock file.
    std::set<std::string> left = {"keypad.state", "varied.dat"};
    if (test::LockFilesStay())
        left.insert("keypad.state.lock");

    const Ran none = Run({"read", "--wait", "0.2", "-o", "out.dat"}, {{"VELNO_VIRTUAL_KEYPAD", "absent.state"}});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, Said("no keypad found within 0.2 s"));
    EXPECT_EQ(FolderNames(Folder()), left);

    // A read-only state file is a keypad whose device node this user may not
    // open: both commands say how to allow access, and nothing is written.
    const fs::path refused = InFolder("refused.state");
    const fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"write", "varied.dat"}, {"read", "-o", "out.dat"}}) {
        fs::copy_file(InFolder("keypad.state"), refused);
        fs::permissions(refused, anyWrite, fs::perm_options::remove);
        std::vector<std::string> args = command;
        args.insert(args.end(), {"--wait", "0.5"});
        const Ran ran = Run(args, {{"VELNO_VIRTUAL_KEYPAD", "refused.state"}});
        fs::permissions(refused, fs::perms::owner_write, fs::perm_options::add);
        fs::remove(refused);
        EXPECT_EQ(ran.status, 1) << command[0];
        EXPECT_NE(ran.err.find(test::KeypadRefusal()), std::string::npos) << command[0] << ": " << ran.err;
        EXPECT_EQ(FolderNames(Folder()), left) << command[0];
    }
}

// -o replaces only a regular file, and only one that may be written; what
// is no regular file is written where it stands or refused, never replaced.
TEST_F(VelnoctlProgram, AnOutputReplacesOnlyARegularFileThatMayBeWritten)
{
    CopyFixture("USER.dat");
    const std::string formatted = FormatTo("").out;
    ASSERT_FALSE(formatted.empty());
    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* target;
        int status;
        std::string err;
        std::function<std::string()> after;  // what it says is compared
        std::string afterSays;
    };
    const Case cases[] = {
        {"a new file", [] {}, "new.dat", 0, "", [this] { return ReadBytes(InFolder("new.dat")); }, formatted},
        {"a read-only file",
         [this] {
             WriteBytes(InFolder("ro.dat"), "keep");
             fs::permissions(InFolder("ro.dat"), fs::perms(0444));
         },
         "ro.dat", 1, Said("ro.dat: the file is read-only and was left as it is"),
         [this] { return ReadBytes(InFolder("ro.dat")) + Octal(fs::status(InFolder("ro.dat")).permissions()); },
         "keep444"},
        {"a folder", [this] { fs::create_directory(InFolder("dir.dat")); }, "dir.dat", 1, Said("dir.dat: is a folder"),
         [this] { return fs::is_directory(InFolder("dir.dat")) ? "kept" : ""; }, "kept"},
    };
    for (const Case& c : cases) {
        c.setup();
        const Ran ran = FormatTo(c.target);
        EXPECT_EQ(ran.status, c.status) << c.name << ": " << ran.err;
        EXPECT_EQ(ran.err, c.err) << c.name;
        EXPECT_EQ(ran.out, "") << c.name;
        EXPECT_EQ(c.after(), c.afterSays) << c.name;
    }
    ExpectNoTemporaryFiles();
    // Windows does not remove a read-only file.
    fs::permissions(InFolder("ro.dat"), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(VelnoctlProgram, AnOutputIsWrittenThroughLinksAndIntoFifosAndDevices)
{
    if (!test::HasPosixShell())
        GTEST_SKIP() << "needs symbolic links, mkfifo, mknod and /dev/stdout through a POSIX shell, which this "
                        "system lacks";
    CopyFixture("USER.dat");
    const std::string formatted = FormatTo("").out;
    ASSERT_FALSE(formatted.empty());
    const std::string command = "SOURCE_DATE_EPOCH=0 velnoctl format USER.dat --name USER.dat";
    struct Case {
        const char* name;
        const char* setup;
        const char* target;
        const char* after;  // its standard output is compared
        std::string afterSays;
    };
    const Case cases[] = {
        {"a link", "printf old > real.dat; ln -s real.dat link.dat", "link.dat", "test -L link.dat && cat real.dat",
         formatted},
        {"a dangling link", "ln -s made.dat dangling.dat", "dangling.dat", "test -L dangling.dat && cat made.dat",
         formatted},
        {"a FIFO", "mkfifo pipe.dat; cat pipe.dat > got.txt & reader=$!", "pipe.dat",
         "wait $reader; test -p pipe.dat && cat got.txt", formatted},
        // A character device of its own, so that a fault here could never
        // cost the machine its /dev/null; only the superuser may make one,
        // and only the superuser could replace the real one.
        {"a character device", "if [ $(id -u) = 0 ]; then mknod null.dev c 1 3; else ln -s /dev/null null.dev; fi",
         "null.dev", "test -c null.dev && echo device", "device\n"},
        {"/dev/stdout", "true", "/dev/stdout", "true", formatted},
    };
    for (const Case& c : cases) {
        const Ran ran = Shell(std::string(c.setup) + "\n" + command + " -o " + c.target + "\nstatus=$?\n" + c.after
                              + "\nexit $status");
        EXPECT_EQ(ran.status, 0) << c.name << ": " << ran.err;
        EXPECT_EQ(ran.err, "") << c.name;
        EXPECT_EQ(ran.out, c.afterSays) << c.name;
    }
    ExpectNoTemporaryFiles();
}

// A state file that cannot serve is a mistake in how velnoctl was started:
// exit 2 before anything else, for every keypad command.
TEST_F(VelnoctlProgram, AVirtualKeypadThatCannotServeIsAUsageError)
{
    CopyFixture("varied.dat");
    fs::create_directory(InFolder("folder.state"));
    ExpectEveryKeypadCommandRefuses("folder.state", "Is a directory");
    fs::remove(InFolder("folder.state"));
    ExpectEveryKeypadCommandRefuses("missing/keypad.state", "No such file or directory");
    EXPECT_EQ(FolderNames(Folder()), std::set<std::string>{"varied.dat"});
}

TEST_F(VelnoctlProgram, AFifoAsVirtualKeypadIsAUsageError)
{
    if (!test::HasPosixShell())
        GTEST_SKIP() << "needs mkfifo, which this system lacks";
    CopyFixture("varied.dat");
    ASSERT_EQ(Shell("mkfifo fifo.state").status, 0);
    ExpectEveryKeypadCommandRefuses("fifo.state", "Operation not supported");
    EXPECT_EQ(FolderNames(Folder()), (std::set<std::string>{"fifo.state", "varied.dat"}));
}

// Another program's transfer holds the keypad (here this test holds its
// lock): a write is refused at once and sends nothing.
TEST_F(VelnoctlProgram, AKeypadInUseByAnotherProgramIsLeftAlone)
{
    CopyFixture("varied.dat");
    WriteBytes(InFolder("keypad.state"), "");
    const std::shared_ptr<void> held = test::HoldLock(InFolder("keypad.state.lock"));
    ASSERT_TRUE(held);
    const Ran ran = Run({"write", "varied.dat"}, {{"VELNO_VIRTUAL_KEYPAD", "keypad.state"}});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, Said("keypad in use by another program; nothing was sent"));
    EXPECT_EQ(ReadBytes(InFolder("keypad.state")), "");
}

// The station as it is used: keypads plugged in and pulled out by another
// program while it waits, then Ctrl-C. Standard error is no terminal: it
// says only the summary. The times are in the local time zone (TZ).
TEST_F(VelnoctlProgram, TheStationProgramsKeypadsUntilCtrlC)
{
    if (!test::HasPosixShell())
        GTEST_SKIP() << "needs to send Ctrl-C (SIGINT) to velnoctl in the background through a POSIX shell, "
                        "which this system lacks";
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
    if (!test::HasPosixShell() || std::system("command -v script > /dev/null") != 0)
        GTEST_SKIP() << "needs script(1) to give velnoctl a terminal, which this system lacks";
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
