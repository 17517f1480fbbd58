/*
 * Checks WriteFileAtomically in a fresh scratch folder per test: it returns an empty error code on
 * success, keeps every byte, replaces an existing file whole with its permissions kept, writes
 * through a symlink to its target, and reports a missing folder. Each test then lists the folder
 * to see that no other file was left behind.
 */
#include "cli/atomic_file.h"
#include "tests/cli/cli_test_support.h"

namespace velno::testing {
namespace {

using cli::WriteFileAtomically;

class AtomicFile : public ScratchFolderTest { };

TEST_F(AtomicFile, WritesANewFileWithEveryByte)
{
    // The length 6 keeps the embedded NULs; without it the string would end at the first one.
    const std::string bytes("a\0b\r\n\0", 6);
    EXPECT_FALSE(WriteFileAtomically(InFolder("new.bin"), bytes));
    EXPECT_EQ(ReadBytes(InFolder("new.bin")), bytes);
    EXPECT_EQ(FolderNames(Folder()), std::set<std::string>{"new.bin"});
}

TEST_F(AtomicFile, ReplacesAnExistingFileWholeAndKeepsItsPermissions)
{
    const fs::path target = InFolder("target.dat");
    // 5000 bytes replaced by 5 shows that no tail of the old content survives.
    WriteBytes(target, std::string(5000, 'x'));
    const fs::perms chosen = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, chosen);

    EXPECT_FALSE(WriteFileAtomically(target, "short"));
    EXPECT_EQ(ReadBytes(target), "short");
    EXPECT_EQ(fs::status(target).permissions(), chosen);
    EXPECT_EQ(FolderNames(Folder()), std::set<std::string>{"target.dat"});
}

TEST_F(AtomicFile, ALinkKeepsPointingAtTheReplacedFile)
{
    const fs::path real = InFolder("real.dat");
    const fs::path link = InFolder("link.dat");
    WriteBytes(real, "old");
    // A relative target, so the link resolves inside the scratch folder.
    fs::create_symlink(real.filename(), link);

    EXPECT_FALSE(WriteFileAtomically(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new");
    EXPECT_EQ(FolderNames(Folder()), (std::set<std::string>{"link.dat", "real.dat"}));
}

TEST_F(AtomicFile, AMissingFolderIsReportedAndNothingIsCreated)
{
    const std::error_code error = WriteFileAtomically(InFolder("missing/new.dat"), "data");
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(FolderNames(Folder()).empty());
}

}  // namespace
}  // namespace velno::testing
