// velnoctl's commands run in-process, end to end on small files.
#include "cli/command_line.h"
#include "cli/commands.h"
#include "tests/cli/cli_test_support.h"
#include "tests/cli/in_process.h"
#include "tests/support/platform_support.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

namespace velno::testing {
namespace {

using cli::Environment;

// Each call defaults to FixedTime(), so outputs that carry a date compare equal between runs; a
// test that passes its own Environment replaces that default rather than adding to it, which is
// how the date-line and SOURCE_DATE_EPOCH tests get rid of the fixed time.
Ran RunCommand(const std::vector<std::string>& args, const std::string& input = {},
               const Environment& environment = FixedTime())
{
    return RunInProcess(args, input, environment);
}

// A failure says one line on standard error and writes nothing else.
void ExpectFailureLine(const Ran& run)
{
    ExpectOneLineError(run);
    // Standard output must stay empty on failure, so no half-written text reaches a pipe.
    EXPECT_EQ(run.out, "");
}

// The fixtures are only read; tests that need altered copies write them into the scratch folder
// first.
std::string UserDat() { return FixturePath("USER.dat").string(); }
std::string VariedDat() { return FixturePath("varied.dat").string(); }

// Each test gets its own scratch folder, and several tests end by listing it to prove that a
// failing command left no output or temporary file behind.
class Velnoctl : public ScratchFolderTest {
protected:
    [[nodiscard]] std::string Path(const std::string& name) const { return InFolder(name).string(); }

    // The write image of USER.dat, as pack makes it.
    [[nodiscard]] std::string PackedUserDat() const
    {
        // The image lands in the scratch folder as USER.bin, so tests that call this expect that
        // one name in the folder listing afterwards.
        const std::string image = Path("USER.bin");
        const Ran pack = RunCommand({"pack", UserDat(), "-o", image});
        // EXPECT rather than ASSERT because googletest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_EQ(pack.status, 0) << pack.err;
        return image;
    }
};

// The second output line names the file from --name if given, else from the basename of -o, else
// from the input; "-o -" means standard output and so falls back to the input's name.
TEST_F(Velnoctl, FileLineHoldsTheGivenNameElseTheOutputsNameElseUserDat)
{
    const std::string image = PackedUserDat();
    const std::string out = Path("OUT.dat");
    struct Case {
        std::vector<std::string> args;
        std::string writtenTo;  // empty: standard output
        std::string name;
    };
    // Both spellings of each option are covered: "-o value" and "--output=value", "--name value"
    // and "--name=value".
    const std::vector<Case> cases = {
        {{"format", UserDat()}, "", "USER.dat"},
        {{"format", UserDat(), "-o", "-"}, "", "USER.dat"},
        {{"format", UserDat(), "--name", "KEYPAD.dat"}, "", "KEYPAD.dat"},
        {{"format", UserDat(), "-o", out}, out, "OUT.dat"},
        {{"format", UserDat(), "--output=" + out, "--name=other.dat"}, out, "other.dat"},
        {{"unpack", image, "-o", out}, out, "OUT.dat"},
        {{"unpack", image, "--name", "from keypad.dat"}, "", "from keypad.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Ran run = RunCommand(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        // When the command wrote to a file, stdout is ignored and the file itself is checked.
        const std::string text = c.writtenTo.empty() ? run.out : ReadBytes(c.writtenTo);
        // The expected line is "* @file" followed by four tabs and the name.
        EXPECT_EQ(TextLine(text, 2), "* @file\t\t\t\t" + c.name);
    }
}

// Unpacking a packed image must give back exactly what format prints for the source, for both
// fixtures.
TEST_F(Velnoctl, PackThenUnpackFromWriteGivesTheSameConfiguration)
{
    struct Case {
        std::string file;
        std::string someRecord;  // so that an empty configuration cannot pass
    };
    for (const Case& c : {Case{UserDat(), "<2 3 109 >"}, Case{VariedDat(), "<5 3 112 >"}}) {
        SCOPED_TRACE(c.file);
        // The same image path serves both cases; the second pack overwrites the first image.
        const std::string image = Path("image.bin");
        const Ran pack = RunCommand({"pack", c.file, "-o", image});
        ASSERT_EQ(pack.status, 0) << pack.err;
        // The image has a fixed size, whatever the source file holds.
        EXPECT_EQ(ReadBytes(image).size(), 4288u);

        // The image is in the write layout, so unpack must be told so; the default layout is
        // tested below to be "read".
        const Ran unpacked = RunCommand({"unpack", image, "--from", "write"});
        const Ran formatted = RunCommand({"format", c.file});
        ASSERT_EQ(unpacked.status, 0) << unpacked.err;
        ASSERT_EQ(formatted.status, 0) << formatted.err;
        EXPECT_EQ(unpacked.out, formatted.out);
        EXPECT_NE(formatted.out.find(c.someRecord), std::string::npos);
    }
}

TEST_F(Velnoctl, PackWritesTheWriteLayout)
{
    const std::string image = ReadBytes(PackedUserDat());
    ASSERT_EQ(image.size(), 4288u);
    // Key 1 on layer 1 sends "Caps" "a": kind, layer, key, count, codes + 1.
    EXPECT_EQ(image.substr(0, 7), std::string("\xF0\x01\x01\x02\x2A\x2B\x00", 7));
    // The property block closes the image: repeat 1, sound 1, mode 0.
    EXPECT_EQ(image.substr(66 * 64, 6), std::string("\xF4\x01\x01\x01\x00\x00", 6));
}

// An image shorter than 4288 bytes is accepted and whatever it lacks comes out as fixed values.
TEST_F(Velnoctl, UnpackTakesTheKeypadsLayoutAndFillsUpShortImages)
{
    // Only a property block, as the keypad sends it: the kind at byte 1.
    const std::string image = Path("property.bin");
    // Only six bytes: everything past them is missing and must be filled in.
    WriteBytes(image, std::string("\x00\xF4\x01\x01\x01\x00", 6));
    struct Case {
        std::vector<std::string> options;
        std::string propertyRecord;
    };
    // No --from option behaves like "--from read", so read is the default layout.
    const std::vector<Case> cases = {
        {{}, "<1 1 1 0 >"},
        {{"--from", "read"}, "<1 1 1 0 >"},
        {{"--from=write"}, "<1 0 0 0 >"},  // the same bytes, one byte off: no block of any kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        std::vector<std::string> args = {"unpack", image};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Ran run = RunCommand(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // Only the property record changes with the layout; the other two checked lines are fixed
        // values, the same in every case, since the image holds no key or track block.
        EXPECT_EQ(TextLine(run.out, 88), c.propertyRecord);
        EXPECT_EQ(TextLine(run.out, 12), "<1 1 >");
        EXPECT_EQ(TextLine(run.out, 80), "<0 1 1 55 65 0 0 0 0 0 0 0 0 52 0 0 0 0 0 0 0 0 0 >");
    }
}

// 4288 bytes is the limit itself and is accepted; one byte more is a usage-class failure, exit 2.
TEST_F(Velnoctl, UnpackRefusesAnImageLongerThan4288Bytes)
{
    const std::string full = Path("full.bin");
    const std::string tooLong = Path("too-long.bin");
    const std::string out = Path("out.dat");
    WriteBytes(full, std::string(4288, '\0'));
    WriteBytes(tooLong, std::string(4289, '\0'));

    EXPECT_EQ(RunCommand({"unpack", full}).status, 0);

    const Ran fromFile = RunCommand({"unpack", tooLong, "-o", out});
    EXPECT_EQ(fromFile.status, 2);
    EXPECT_EQ(fromFile.err, "velnoctl: " + tooLong + ": not a configuration image: longer than 4288 bytes\n");
    // The refusal comes before any output is opened, so no out.dat appears.
    EXPECT_FALSE(fs::exists(out));

    // From standard input the message names "standard input" instead of a path.
    const Ran fromInput = RunCommand({"unpack", "-"}, std::string(5000, '\0'));
    EXPECT_EQ(fromInput.status, 2);
    EXPECT_EQ(fromInput.err, "velnoctl: standard input: not a configuration image: longer than 4288 bytes\n");
}

// Every usage mistake exits 2 with one line on stderr, before any file is read or written.
TEST_F(Velnoctl, WrongUsageExitsWithTwo)
{
    const std::string out = Path("out.dat");
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    // Options belong to each command: --from only to unpack, --name not to pack, -o not to show,
    // --force is a flag and takes no value, and a repeated option is refused even in mixed
    // spellings.
    const std::vector<Case> cases = {
        {{}, "missing command"},
        {{"frobnicate", UserDat()}, "unknown command 'frobnicate'"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"format"}, "format: missing input file"},
        {{"format", UserDat(), "--bogus"}, "format: unknown option '--bogus'"},
        {{"format", UserDat(), "-o"}, "format: option '-o' needs a value"},
        {{"format", UserDat(), UserDat()}, "format: unexpected argument"},
        {{"format", UserDat(), "--name", "a.dat", "--name=b.dat"}, "format: option '--name' given more than once"},
        {{"format", UserDat(), "--from", "write", "-o", out}, "format: unknown option '--from'"},
        {{"show", UserDat(), "-o", out}, "show: unknown option '-o'"},
        {{"show", UserDat(), "--force=yes"}, "show: option '--force' takes no value"},
        {{"unpack", UserDat(), "--force", "-o", out}, "unpack: unknown option '--force'"},
        {{"pack", UserDat(), "--name", "x.dat", "-o", out}, "pack: unknown option '--name'"},
        {{"unpack"}, "unpack: missing image file"},
        {{"unpack", UserDat(), "--from", "sideways", "-o", out}, "unpack: unknown image layout 'sideways'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Ran run = RunCommand(c.args);
        EXPECT_EQ(run.status, 2);
        ExpectFailureLine(run);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    // None of the cases created out.dat or anything else in the folder.
    EXPECT_TRUE(FolderNames(Folder()).empty());
}

// The variable must be plain decimal digits: empty, letters, a sign, a leading blank, a fraction
// and overflow are each refused with exit 2, and so is the largest signed 64-bit value, so fitting
// an int64 is not enough.
TEST_F(Velnoctl, SourceDateEpochMustBeAPlainNumberOfSeconds)
{
    const std::string out = Path("out.dat");
    const std::string image = PackedUserDat();
    // Each literal is copied into a std::string so it can be concatenated in the trace.
    for (const std::string value :
         {"", "soon", "12x", "-1", "+5", " 1", "1.5", "99999999999999999999", "9223372036854775807"}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"format", UserDat(), "-o", out},
                                                     std::vector<std::string>{"unpack", image, "-o", out}}) {
            SCOPED_TRACE("'" + value + "' " + args.front());
            // The environment holds only this variable, so FixedTime() plays no part.
            const Ran run = RunCommand(args, {}, Environment{{"SOURCE_DATE_EPOCH", value}});
            EXPECT_EQ(run.status, 2);
            ExpectFailureLine(run);
            EXPECT_TRUE(run.err.starts_with("velnoctl: SOURCE_DATE_EPOCH: ")) << run.err;
            // The check fails before the output file is created.
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

TEST_F(Velnoctl, WithoutSourceDateEpochTheDateLineShowsNow)
{
    // An empty environment has no SOURCE_DATE_EPOCH, so the date line takes the current time.
    const Ran run = RunCommand({"format", UserDat()}, {}, Environment{});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string line = TextLine(run.out, 5);
    // Hours, minutes and seconds may be padded with a blank instead of a zero, hence [ \d]\d.
    const std::regex dateLine(R"(\* @date\t\t\t\t\d{4}-\d\d-\d\d [ \d]\d:[ \d]\d:[ \d]\d)");
    EXPECT_TRUE(std::regex_match(line, dateLine)) << line;
    // "* @date" is 7 characters and four tabs follow, so the year starts at index 11; requiring
    // 2024 or later rules out a date taken from an epoch of zero.
    EXPECT_GE(std::stoi(line.substr(11, 4)), 2024) << line;
}

// Input that cannot be read exits 1, except for diff, which exits 2 because its 1 means that the
// files differ.
TEST_F(Velnoctl, UnreadableInputFailsWithOneLineNamingTheFile)
{
    const std::string missing = Path("missing.dat");
    const std::string out = Path("out.dat");
    const std::string folder = Folder().string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::string noSuchFile = "velnoctl: " + missing + ": No such file or directory\n";
    const std::vector<Case> cases = {
        {{"format", missing, "-o", out}, 1, noSuchFile},
        {{"show", missing}, 1, noSuchFile},
        {{"pack", missing, "-o", out}, 1, noSuchFile},
        {{"unpack", missing, "-o", out}, 1, noSuchFile},
        {{"diff", UserDat(), missing}, 2, noSuchFile},
        {{"format", folder, "-o", out}, 1, "velnoctl: " + folder + ": Is a directory\n"},
    };
    // The fixed cases are copied so that platform-dependent cases can be appended.
    std::vector<Case> all = cases;
    // Opened, but the first read fails: memory this process has not mapped
    // (Linux's; a Windows program under wine sees the file, not its memory).
    const std::string memory = "/proc/self/mem";
    // A POSIX shell is required too, since under wine the file exists but its read does not fail
    // as expected.
    if (fs::exists(memory) && test::HasPosixShell()) {
        const std::string ioError = "velnoctl: " + memory + ": Input/output error\n";
        all.push_back({{"format", memory, "-o", out}, 1, ioError});
        all.push_back({{"show", memory}, 1, ioError});
        all.push_back({{"pack", memory, "-o", out}, 1, ioError});
        all.push_back({{"diff", memory, UserDat()}, 2, ioError});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Ran run = RunCommand(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // Even with -o given, no case left a file in the scratch folder.
    EXPECT_TRUE(FolderNames(Folder()).empty());
}

TEST_F(Velnoctl, AFileThisUserMayNotReadFailsWithOne)
{
    const std::string locked = Path("locked.dat");
    WriteBytes(locked, ReadBytes(UserDat()));
    // With all permission bits cleared an ordinary user can no longer open the file.
    fs::permissions(locked, fs::perms::none);
    // Opening it directly tells whether the permission really takes effect for this user before
    // the commands are judged.
    if (std::ifstream(locked).is_open())
        GTEST_SKIP() << "this user reads files whatever their permissions (the superuser): nothing to check";
    const std::string denied = "velnoctl: " + locked + ": Permission denied\n";
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // diff again exits 2 rather than 1 for a read failure.
    for (const Case& c : {Case{{"show", locked}, 1}, Case{{"pack", locked}, 1}, Case{{"diff", UserDat(), locked}, 2}}) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Ran run = RunCommand(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, denied);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(Velnoctl, AnInputInWhichNothingOfAConfigurationIsFoundIsRefusedUnlessForced)
{
    // The seed is fixed, so the 4096 bytes are the same on every run.
    std::string randomBytes;
    std::mt19937 random(4288);
    for (int i = 0; i < 4096; ++i)
        randomBytes += static_cast<char>(random() & 0xFF);
    struct Input {
        std::string name;
        std::string bytes;
        bool configuration;
    };
    const std::vector<Input> inputs = {
        {"empty.dat", "", false},
        {"letter.txt", "Dear shop owner,\r\nplease find the keypad attached.\r\n", false},
        {"random.bin", randomBytes, false},
        {"nul.bin", std::string(100, '\0') + "<3 2 114 >", false},  // the text ends at the first zero byte
        // One section end, or one usable record, is enough.
        {"end.dat", "<255 >\r\n", true},
        {"one-key.dat", "<3 2 114 >", true},
        {"USER.dat", ReadBytes(UserDat()), true},
    };
    const std::string out = Path("out");
    for (const Input& input : inputs) {
        const std::string in = Path(input.name);
        WriteBytes(in, input.bytes);
        // The suspect file is tried in each command and on both sides of diff.
        const std::vector<std::vector<std::string>> commands = {
            {"format", in, "-o", out}, {"show", in}, {"pack", in, "-o", out}, {"diff", in, UserDat()},
            {"diff", UserDat(), in},
        };
        for (const std::vector<std::string>& plain : commands) {
            std::vector<std::string> forced = plain;
            forced.push_back("--force");
            for (const std::vector<std::string>& args : {plain, forced}) {
                SCOPED_TRACE(::testing::PrintToString(args));
                const Ran run = RunCommand(args);
                // Without --force an input with nothing of a configuration exits 2 with one
                // message, no stdout and no output file.
                if (!input.configuration && args.back() != "--force") {
                    EXPECT_EQ(run.status, 2);
                    EXPECT_EQ(run.err, "velnoctl: " + in + ": not a keypad configuration\n");
                    EXPECT_EQ(run.out, "");
                    EXPECT_FALSE(fs::exists(out));
                    continue;
                }
                // Accepted input, forced or not, writes nothing on stderr.
                EXPECT_EQ(run.err, "");
                if (args[0] == "diff") {
                    // diff may find the files equal (0) or different (1); either is fine here.
                    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status;
                } else {
                    EXPECT_EQ(run.status, 0);
                    // fs::remove returns true only when the file existed, so it both proves the
                    // output was written and clears it for the next case.
                    EXPECT_TRUE(args[0] == "show" ? !run.out.empty() : fs::remove(out));
                }
            }
        }
    }
    // Forced, a file with nothing of a configuration is read as the fixed values.
    EXPECT_EQ(RunCommand({"format", Path("random.bin"), "--force"}).out, RunCommand({"format", Path("end.dat")}).out);

    // Empty standard input is refused the same way as an empty file, naming "standard input".
    const Ran fromInput = RunCommand({"show", "-"}, "");
    EXPECT_EQ(fromInput.status, 2);
    EXPECT_EQ(fromInput.err, "velnoctl: standard input: not a keypad configuration\n");
}

TEST_F(Velnoctl, AnInputLargerThan64MiBIsRefusedEvenWhenForced)
{
    // Exactly the cap is read; a byte more is not. Blanks pad the one
    // section end.
    constexpr std::size_t kCap = std::size_t{64} << 20;
    const std::string atCap = Path("at-cap.dat");
    const std::string overCap = Path("over-cap.dat");
    // "<255 >" is 6 characters, so kCap - 6 blanks make the file exactly kCap bytes long.
    std::string padded = "<255 >" + std::string(kCap - 6, ' ');
    WriteBytes(atCap, padded);
    // One more blank makes the second file kCap + 1 bytes.
    padded += ' ';
    WriteBytes(overCap, padded);
    // Releases the 64 MiB buffer before the commands run.
    padded.clear();
    padded.shrink_to_fit();

    const std::string out = Path("out.dat");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    std::vector<Case> cases = {
        {{"show", atCap}, 0, ""},
        {{"show", overCap}, 2, "velnoctl: " + overCap + ": larger than 64 MiB, not a keypad configuration\n"},
    };
    // Endless: read up to the cap and no further.
    const std::string zero = "/dev/zero";
    // /dev/zero never ends, so the reader must stop at its limit instead of reading on.
    if (fs::exists(zero)) {
        cases.push_back({{"pack", zero, "--force", "-o", out},
                         2,
                         "velnoctl: " + zero + ": larger than 64 MiB, not a keypad configuration\n"});
        // unpack stops at its own limit of 4288 bytes first, so it reports the image length rather
        // than the 64 MiB cap.
        cases.push_back({{"unpack", zero, "-o", out},
                         2,
                         "velnoctl: " + zero + ": not a configuration image: longer than 4288 bytes\n"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Ran run = RunCommand(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        // A successful show prints something; a failure prints nothing.
        EXPECT_EQ(run.out.empty(), c.status != 0);
        EXPECT_FALSE(fs::exists(out));
    }
}

// Output goes through a file in the target's folder, so a missing folder fails with exit 1 and
// must leave no temporary file.
TEST_F(Velnoctl, WritingIntoAMissingFolderFailsAndLeavesNothingBehind)
{
    const std::string image = PackedUserDat();
    const std::string target = Path("no-such-folder/out.dat");
    for (const std::string command : {"format", "pack", "unpack"}) {
        SCOPED_TRACE(command);
        // unpack needs an image as input; the other two take the configuration text.
        const Ran run = RunCommand({command, command == "unpack" ? image : UserDat(), "-o", target});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "velnoctl: " + target + ": No such file or directory\n");
        EXPECT_EQ(run.out, "");
        // Only the image that PackedUserDat wrote remains.
        EXPECT_EQ(FolderNames(Folder()), std::set<std::string>{"USER.bin"});
    }
}

TEST_F(Velnoctl, AnExistingOutputIsReplacedWhole)
{
    const std::string target = Path("OUT.dat");
    // The old file is longer than the new output, so any leftover tail would show.
    WriteBytes(target, std::string(10000, 'x'));
    ASSERT_EQ(RunCommand({"format", UserDat(), "-o", target}).status, 0);
    // The stdout run gets --name OUT.dat so that its file line matches what -o OUT.dat writes.
    EXPECT_EQ(ReadBytes(target), RunCommand({"format", UserDat(), "--name", "OUT.dat"}).out);

    // In place: what follows the zero byte is not part of the file's text
    // and must not survive the rewrite either.
    const std::string inPlace = Path("in-place.dat");
    // Input and output are the same path, so the input must be read whole before the target is
    // replaced.
    WriteBytes(inPlace, ReadBytes(UserDat()) + std::string(5000, '*'));
    const Ran run = RunCommand({"format", inPlace, "-o", inPlace});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(inPlace), RunCommand({"format", UserDat(), "--name", "in-place.dat"}).out);
    // No temporary file is left beside the two outputs.
    EXPECT_EQ(FolderNames(Folder()), (std::set<std::string>{"OUT.dat", "in-place.dat"}));
}

// The replacement is checked to fail cleanly: exit 1, one error line naming the target.
TEST_F(Velnoctl, AFailedReplacementLeavesTheTargetAsItWas)
{
    // A file cannot replace a folder: the write fails after the temporary
    // file has been written, and it must go again.
    const fs::path target = InFolder("OUT.dat");
    // A folder with content occupies the target name, so renaming the temporary file over it
    // fails.
    fs::create_directory(target);
    WriteBytes(target / "inside", "kept");
    const Ran run = RunCommand({"format", UserDat(), "-o", target.string()});
    EXPECT_EQ(run.status, 1);
    ExpectFailureLine(run);
    EXPECT_TRUE(run.err.starts_with("velnoctl: " + target.string() + ": ")) << run.err;
    // Only the folder remains, so the temporary file was removed after the failed rename.
    EXPECT_EQ(FolderNames(Folder()), std::set<std::string>{"OUT.dat"});
    EXPECT_EQ(ReadBytes(target / "inside"), "kept");
}

// "-" reads standard input, and each such run must match the same command on the fixture file in
// status and output.
TEST_F(Velnoctl, DashStandsForStandardInput)
{
    const std::string config = ReadBytes(UserDat());
    const std::string imagePath = PackedUserDat();
    const std::string image = ReadBytes(imagePath);
    struct Case {
        std::vector<std::string> fromInput;
        std::string input;
        std::vector<std::string> fromFile;
    };
    // diff accepts "-" on either side.
    const std::vector<Case> cases = {
        {{"format", "-"}, config, {"format", UserDat()}},
        {{"show", "-"}, config, {"show", UserDat()}},
        {{"pack", "-"}, config, {"pack", UserDat()}},
        {{"unpack", "-", "--from", "write"}, image, {"unpack", imagePath, "--from", "write"}},
        {{"diff", "-", VariedDat()}, config, {"diff", UserDat(), VariedDat()}},
        {{"diff", VariedDat(), "-"}, config, {"diff", VariedDat(), UserDat()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.fromInput));
        const Ran fromInput = RunCommand(c.fromInput, c.input);
        const Ran fromFile = RunCommand(c.fromFile);
        EXPECT_EQ(fromInput.status, fromFile.status);
        EXPECT_FALSE(fromInput.out.empty());
        EXPECT_EQ(fromInput.out, fromFile.out);
        EXPECT_EQ(fromInput.err, "");
    }
    // Standard output carries the image's zero bytes too.
    EXPECT_EQ(RunCommand({"pack", "-"}, config).out, image);
}

TEST_F(Velnoctl, DiffExitsZeroWhenSameOneWhenDifferentTwoOnTrouble)
{
    // The same keypad settings under another name and date.
    const std::string reformatted = Path("reformatted.dat");
    // Formatting with epoch 0 under another name changes the header lines only, so diff must still
    // call the two equal.
    ASSERT_EQ(RunCommand({"format", UserDat(), "-o", reformatted}, {}, Environment{{"SOURCE_DATE_EPOCH", "0"}}).status,
              0);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // diff compares settings, not text: the reformatted copy and the file itself both give 0; a
    // missing file, "-" on both sides, a missing second file and an unknown option give 2.
    const std::vector<Case> cases = {
        {{"diff", UserDat(), reformatted}, 0},
        {{"diff", UserDat(), UserDat()}, 0},
        {{"diff", UserDat(), VariedDat()}, 1},
        {{"diff", UserDat(), Path("missing.dat")}, 2},
        {{"diff", "-", "-"}, 2},
        {{"diff", UserDat()}, 2},
        {{"diff", UserDat(), reformatted, "--brief"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Ran run = RunCommand(c.args);
        EXPECT_EQ(run.status, c.status);
        if (c.status == 2)
            ExpectFailureLine(run);
        else
            EXPECT_EQ(run.err, "");
        // Only a difference writes to stdout.
        EXPECT_EQ(run.out.empty(), c.status != 1);
    }
}

// Each difference is one line with the first file's value, " | ", then the second's, in the
// wording show uses.
TEST_F(Velnoctl, DiffNamesEachDifferenceAsShowDoes)
{
    const std::string other = Path("other.dat");
    WriteBytes(other,
               "<1 1 42 43 >\r\n"
               "<2 1 110 >\r\n"
               "<2 3 5 >\r\n"  // a switch key's layers do not count
               "<3 1 109 >\r\n"
               "<4 2 55 60 >\r\n"
               "<255 >\r\n"
               "<0 1 1 55 65 0 0 0 0 0 0 0 0 52 0 0 0 0 0 0 0 0 0 >\r\n"
               "<1 0 1 55 65 0 0 0 0 0 0 0 0 52 0 0 0 0 0 0 0 0 0 >\r\n"
               "<2 1 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 >\r\n"
               "<255 >\r\n"
               "<1 1 0 1 >\r\n"
               "<255 >\r\n");
    // The lines come in the order keys, tracks, properties, as show lists them.
    const Ran run = RunCommand({"diff", UserDat(), other});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "key 2: switch to layer 2 (L2) | switch to layer 3 (L3)\n"
              "key 3 layer 1: (empty) | switch to layer 2 (L2)\n"
              "key 3 layer 2: Delay0.5s | switch to layer 2 (L2)\n"
              "key 3 layer 3: (empty) | switch to layer 2 (L2)\n"
              "key 4 layer 2: (empty) | LShift + B\n"
              "track 2: on | off\n"
              "track 3 Enter after data: on | off\n"
              "track 3 prefix: LShift + ? | F1\n"
              "track 3 suffix: ; | (empty)\n"
              "Keystroke sounding: on | off\n"
              "sound mode: For All Key | For Specified Key\n");
}

TEST_F(Velnoctl, ShowListsKeysTracksAndProperties)
{
    const Ran user = RunCommand({"show", UserDat()});
    ASSERT_EQ(user.status, 0) << user.err;
    // The whole show output of USER.dat must match the stored text byte for byte.
    EXPECT_EQ(user.out, ReadBytes(FixturePath("USER.show.txt")));

    const Ran varied = RunCommand({"show", VariedDat()});
    ASSERT_EQ(varied.status, 0) << varied.err;
    // A key that switches layers gets one line without a layer; other keys get one line per layer
    // and a "typed:" rendering.
    for (const std::string line : {"key 1 layer 1: Caps + A + LShift + a  typed: Aa\n",
                                   "key 5: switch to layer 5 (L5)\n", "key 7: switch to layer 3 (L3)\n",
                                   "key 21 layer 2: Delay0.5s + Delay0.5s + w  typed: <Delay0.5s><Delay0.5s>w\n",
                                   "track 2: off\n", "track 3 Enter after data: off\n", "track 3 prefix: Enter\n",
                                   "Key Batter: off\n", "sound mode: For Specified Key\n"})
        EXPECT_NE(varied.out.find(line), std::string::npos) << line;
    // Key 7 switches layers, so no per-layer lines are printed for it.
    EXPECT_EQ(varied.out.find("key 7 layer"), std::string::npos);
}

TEST_F(Velnoctl, ShowGivesOtherValuesAsTheirNumbersAndDiffAsTheKeypadWouldHoldThem)
{
    // The reader keeps negative track and property values as they stand.
    const std::string odd = Path("odd.dat");
    // Negative numbers stand in track and property records.
    WriteBytes(odd, "<255 >\r\n<0 -1 1 0 0 >\r\n<255 >\r\n<1 -1 0 -2 >\r\n<255 >\r\n");
    const Ran show = RunCommand({"show", odd});
    ASSERT_EQ(show.status, 0) << show.err;
    // show prints such values as the bare numbers.
    for (const std::string line : {"track 1: -1\n", "Key Batter: -1\n", "sound mode: -2\n"})
        EXPECT_NE(show.out.find(line), std::string::npos) << line;

    // Track 1 goes on, with Enter; the key properties go as bytes that a
    // read does not take, so the keypad gives its fixed ones back.
    const Ran diff = RunCommand({"diff", UserDat(), odd});
    EXPECT_EQ(diff.status, 1);
    // Track 1 on both sides ends up the same as the keypad holds it, so neither its state nor its
    // Enter line is reported.
    EXPECT_EQ(diff.out.find("track 1: "), std::string::npos) << diff.out;
    EXPECT_EQ(diff.out.find("track 1 Enter after data: "), std::string::npos) << diff.out;
    // The two negative key properties come back from the keypad as fixed values, which differ from
    // USER.dat's only in these two lines.
    EXPECT_TRUE(diff.out.ends_with("Key Batter: on | off\nKeystroke sounding: on | off\n")) << diff.out;
}

TEST_F(Velnoctl, DiffComparesWhatTheKeypadWouldHold)
{
    // Variants of USER.dat are built by swapping the start of its track 1 record.
    const std::string user = ReadBytes(UserDat());
    const std::string track1 = "<0 1 1 55 65 ";
    ASSERT_NE(user.find(track1), std::string::npos);
    const auto withTrack1 = [&](const std::string& name, const std::string& record) {
        std::string text = user;
        // Only the first occurrence is replaced; the ASSERT above guarantees there is one.
        text.replace(text.find(track1), track1.size(), record);
        WriteBytes(Path(name), text);
        return Path(name);
    };
    // The program keeps "Enter after data" ticked, greyed, on a track it
    // switches off; the keypad keeps the track off and nothing more.
    const std::string greyed = withTrack1("greyed.dat", "<0 0 1 55 65 ");
    const std::string off = withTrack1("off.dat", "<0 0 0 55 65 ");
    const std::string noEnter = withTrack1("no-enter.dat", "<0 1 0 55 65 ");
    const std::string odd = Path("odd.dat");
    // odd and zero differ only in property values that the keypad replaces with fixed ones, so
    // diff sees them as the same.
    WriteBytes(odd, "<255 >\r\n<255 >\r\n<1 -1 0 -2 >\r\n<255 >\r\n");
    const std::string zero = Path("zero.dat");
    WriteBytes(zero, "<255 >\r\n<255 >\r\n<1 0 0 0 >\r\n<255 >\r\n");
    struct Case {
        std::string a;
        std::string b;
        std::string out;
    };
    // An off track compares equal whatever its Enter flag, while an on track with Enter differs
    // from one without it.
    const std::vector<Case> cases = {
        {greyed, off, ""},
        {off, greyed, ""},
        {UserDat(), greyed, "track 1: on | off\n"},
        {UserDat(), noEnter, "track 1 Enter after data: on | off\n"},
        {noEnter, greyed, "track 1: on | off\n"},
        {odd, zero, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " " + c.b);
        const Ran run = RunCommand({"diff", c.a, c.b});
        // Exit 1 exactly when some line is printed.
        EXPECT_EQ(run.status, c.out.empty() ? 0 : 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

// pack warns on stderr once for each value it must change to fit the image, then still exits 0 and
// writes the image.
TEST_F(Velnoctl, PackWarnsOfEachValueTheImageCarriesChanged)
{
    struct Case {
        std::string text;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {ReadBytes(VariedDat()), {}},
        {"<255 >\r\n<0 -1 1 0 0 >\r\n<255 >\r\n<1 -1 0 -2 >\r\n<255 >\r\n",
         {"track 1: -1 is sent as on", "Key Batter: -1 is sent as 255", "sound mode: -2 is sent as 254"}},
        {"<255 >\r\n<1 1 -1 0 0 >\r\n<255 >\r\n<1 0 -7 1 >",
         {"track 2 Enter after data: -1 is sent as on", "Keystroke sounding: -7 is sent as 249"}},
        // Not sent at all: an off track's Enter after data.
        {"<255 >\r\n<1 0 -1 0 0 >\r\n<2 0 1 0 0 >", {}},
    };
    const std::string in = Path("in.dat");
    for (const Case& c : cases) {
        // The first 40 characters are enough to tell the cases apart in the trace.
        SCOPED_TRACE(c.text.substr(0, 40));
        WriteBytes(in, c.text);
        std::string warnings;
        for (const std::string& warning : c.warnings)
            warnings += "velnoctl: warning: " + in + ": " + warning + "\n";
        const Ran pack = RunCommand({"pack", in});
        EXPECT_EQ(pack.status, 0);
        EXPECT_EQ(pack.err, warnings);
        // The image still goes to stdout in full, because the warnings go to stderr only.
        EXPECT_EQ(pack.out.size(), 4288u);
        // Only what is sent warns.
        const Ran show = RunCommand({"show", in});
        EXPECT_EQ(show.status, 0);
        EXPECT_EQ(show.err, "");
    }
}

TEST_F(Velnoctl, ShowNamesKeysInTheSystemLanguage)
{
    // n_5, LShift, n_5: the numeric-keypad names swap between the tables.
    const std::string keypad = Path("keypad.dat");
    // One key record with three codes; the first and last are the same code.
    WriteBytes(keypad, "<1 1 98 55 98 >\r\n");
    const std::string english = "key 1 layer 1: n_5 + LShift + num_5  typed: <n_5><LShift><num_5>\n";
    const std::string chinese = "key 1 layer 1: num_5 + LShift + n_5  typed: <num_5><LShift><n_5>\n";
    struct Case {
        Environment environment;
        std::string line;
    };
    // As the cases show: unset gives English; LC_MESSAGES wins over LANG; LC_ALL wins over both
    // unless empty; LANGUAGE's first entry wins even over LC_ALL=C; zh_TW counts as Chinese.
    const std::vector<Case> cases = {
        {{}, english},
        {{{"LANG", "zh_CN.UTF-8"}}, chinese},
        {{{"LANG", "en_US.UTF-8"}}, english},
        {{{"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}, chinese},
        {{{"LC_ALL", "C"}, {"LANG", "zh_CN.UTF-8"}}, english},
        {{{"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, chinese},
        {{{"LANGUAGE", "zh_TW:en"}, {"LC_ALL", "C"}}, chinese},
        {{{"LANGUAGE", "en:zh_CN"}, {"LANG", "zh_CN.UTF-8"}}, english},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Ran run = RunCommand({"show", keypad}, {}, c.environment);
        ASSERT_EQ(run.status, 0) << run.err;
        // Only the first line is checked and, on failure, printed.
        EXPECT_TRUE(run.out.starts_with(c.line)) << run.out.substr(0, run.out.find('\n'));
    }
}

TEST_F(Velnoctl, HelpAndVersion)
{
    const Ran version = RunCommand({"--version"});
    EXPECT_EQ(version.status, 0);
    // The expected text is joined at compile time from the VELNO_VERSION macro.
    EXPECT_EQ(version.out, "velnoctl " VELNO_VERSION "\n");

    for (const std::string option : {"--help", "-h"}) {
        const Ran help = RunCommand({option});
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with("Usage: velnoctl COMMAND")) << help.out;
    }
    const std::string mainHelp = RunCommand({"--help"}).out;
    // Every registered command must appear in the main help on its own indented line, followed by
    // a blank or the line end.
    for (const cli::Command* command : cli::Commands()) {
        const std::string name(command->name);
        SCOPED_TRACE(name);
        EXPECT_TRUE(mainHelp.find("\n  " + name + " ") != std::string::npos
                    || mainHelp.find("\n  " + name + "\n") != std::string::npos)
            << "'velnoctl --help' does not list " << name;
        for (const std::string option : {"--help", "-h"}) {
            // Both help spellings of each command exit 0, write nothing on stderr and start with
            // its usage line.
            const Ran help = RunCommand({name, option});
            EXPECT_EQ(help.status, 0);
            EXPECT_EQ(help.err, "");
            const std::string usage = "Usage: velnoctl " + name;
            EXPECT_TRUE(help.out.starts_with(usage + " ") || help.out.starts_with(usage + "\n")) << help.out;
        }
    }
}

// A command's help lists the options of its row, and the command takes
// those and no others (with --help last, an accepted option only shows the
// help).
TEST_F(Velnoctl, EachCommandTakesTheOptionsItsHelpLists)
{
    // An option line starts either "  -x, --long" or, for a long-only option, six blanks and
    // "--long"; group 2 is the long name and group 1 the short one when present.
    const std::regex optionLine(R"(^(?:  (-[a-z]), |      )(--[a-z][a-z-]*))");
    std::set<std::string_view> names;
    for (const cli::Command* command : cli::Commands()) {
        const std::string name(command->name);
        SCOPED_TRACE(name);
        // Row names must be unique, otherwise one command would shadow another.
        EXPECT_TRUE(names.insert(command->name).second) << "two rows are named " << name;

        // Every command takes -h and --help besides the options of its row.
        std::set<std::string> taken = {"-h", "--help"};
        for (const cli::Option option : command->options) {
            const cli::OptionSpelling spelling = cli::SpellingOf(option);
            taken.emplace(spelling.longName);
            if (!spelling.shortName.empty())
                taken.emplace(spelling.shortName);
        }
        std::set<std::string> listed;
        // The help text is scanned line by line and every option it lists is collected for
        // comparison with the row.
        std::istringstream help(RunCommand({name, "--help"}).out);
        for (std::string line; std::getline(help, line);) {
            std::smatch match;
            if (!std::regex_search(line, match, optionLine))
                continue;
            if (match[1].matched)
                listed.insert(match[1]);
            listed.insert(match[2]);
        }
        EXPECT_EQ(listed, taken);

        // Each Option value from 0 up to Quiet is cast and tried; an enumerator after Quiet would
        // not be tried.
        for (int i = 0; i <= static_cast<int>(cli::Option::Quiet); ++i) {
            const cli::OptionSpelling spelling = cli::SpellingOf(static_cast<cli::Option>(i));
            std::vector<std::string> args = {name, std::string(spelling.longName)};
            // Options that take a value get "1", which is enough because --help comes last and
            // ends parsing before the value is used.
            if (spelling.takesValue)
                args.emplace_back("1");
            args.emplace_back("--help");
            const Ran run = RunCommand(args);
            // An option the command takes, followed by --help, only shows the help and exits 0;
            // any other option is refused as unknown with exit 2.
            if (taken.contains(std::string(spelling.longName))) {
                EXPECT_EQ(run.status, 0) << spelling.longName << ": " << run.err;
            } else {
                EXPECT_EQ(run.status, 2) << spelling.longName;
                EXPECT_NE(run.err.find("unknown option '" + std::string(spelling.longName) + "'"), std::string::npos)
                    << run.err;
            }
        }
    }
}

// A stdout that fails must be reported even though the command itself succeeded.
TEST_F(Velnoctl, AStandardOutputThatCannotBeWrittenIsReported)
{
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    for (const Case& c : {Case{{"pack", UserDat()}, 1}, Case{{"diff", UserDat(), VariedDat()}, 2}}) {
        SCOPED_TRACE(c.args.front());
        // RunVelnoctl is called directly with views over the arguments, so the test can hand it
        // its own streams.
        const std::vector<std::string_view> args(c.args.begin(), c.args.end());
        std::istringstream in;
        // A stream without a buffer sets badbit on every write, so all output to it fails.
        std::ostream broken(nullptr);
        std::ostringstream err;
        // pack reports the failure with exit 1, while diff uses 2 because its 1 means that the
        // files differ.
        EXPECT_EQ(cli::RunVelnoctl(args, in, broken, err, FixedTime()), c.status);
        EXPECT_EQ(err.str(), "velnoctl: standard output: write error\n");
    }
}

}  // namespace
}  // namespace velno::testing
