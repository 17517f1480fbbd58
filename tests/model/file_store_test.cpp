// Storing a file: replaced whole and synced when it is a regular file,
// written in place when it is a FIFO or a character device, refused when it
// is read-only, a block device or a folder; links followed.
#include "model/file_store.h"
#include "tests/cli/cli_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace velno::testing {
namespace {

class FileStore : public ScratchFolderTest { };

TEST_F(FileStore, WritesANewFileWithEveryByte)
{
    const std::string bytes("a\0b\r\n\0", 6);
    EXPECT_FALSE(StoreFile(InFolder("new.bin"), bytes));
    EXPECT_EQ(ReadBytes(InFolder("new.bin")), bytes);
    EXPECT_EQ(FolderNames(Folder()), std::set<std::string>{"new.bin"});
}

TEST_F(FileStore, ReplacesAFileWholeKeepingItsPermissionsOwnerAndGroup)
{
    const fs::path target = InFolder("target.dat");
    WriteBytes(target, std::string(5000, 'x'));
    const fs::perms chosen = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, chosen);
    // Another owner, which only the superuser may give and keep.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
    }

    EXPECT_FALSE(StoreFile(target, "short"));
    EXPECT_EQ(ReadBytes(target), "short");
    EXPECT_EQ(fs::status(target).permissions(), chosen);
    struct stat status { };
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    if (root) {
        EXPECT_EQ(status.st_uid, 4321u);
        EXPECT_EQ(status.st_gid, 8765u);
    }
    EXPECT_EQ(FolderNames(Folder()), std::set<std::string>{"target.dat"});
}

TEST_F(FileStore, AHardLinkIsSplit)
{
    const fs::path target = InFolder("target.dat");
    WriteBytes(target, "old");
    fs::create_hard_link(target, InFolder("other.dat"));
    EXPECT_FALSE(StoreFile(target, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(ReadBytes(InFolder("other.dat")), "old");
}

// Links are followed to the file they name, and stay links.
TEST_F(FileStore, LinksAreFollowedToTheFileTheyName)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, what it points to
        std::string writtenThrough;
        std::string landsIn;  // empty: a loop, refused
    };
    const Case cases[] = {
        {"to a file", {{"link.dat", "real.dat"}}, "link.dat", "real.dat"},
        {"through two links", {{"a.dat", "b.dat"}, {"b.dat", "real.dat"}}, "a.dat", "real.dat"},
        {"dangling", {{"link.dat", "made.dat"}}, "link.dat", "made.dat"},
        {"a loop", {{"a.dat", "b.dat"}, {"b.dat", "a.dat"}}, "a.dat", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path folder = InFolder(std::to_string(++n));
        fs::create_directory(folder);
        WriteBytes(folder / "real.dat", "old");
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, folder / link);
        const std::error_code error = StoreFile(folder / c.writtenThrough, "new");
        if (c.landsIn.empty()) {
            EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels) << c.name;
            EXPECT_EQ(ReadBytes(folder / "real.dat"), "old") << c.name;
            continue;
        }
        EXPECT_FALSE(error) << c.name << ": " << error.message();
        EXPECT_EQ(ReadBytes(folder / c.landsIn), "new") << c.name;
        for (const auto& [link, to] : c.links)
            EXPECT_TRUE(fs::is_symlink(folder / link)) << c.name << ": " << link << " is no longer a link";
    }
}

// Targets that are no regular file, and one that is marked read-only: each
// refused with its reason and left as it was, or written in place.
TEST_F(FileStore, OddTargetsAreRefusedOrWrittenInPlaceNeverReplaced)
{
    const fs::path readOnly = InFolder("read-only.dat");
    WriteBytes(readOnly, "keep");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(StoreFile(readOnly, "new"), FileStoreError::ReadOnly);
    EXPECT_EQ(StoreFile(readOnly, "new"), std::errc::permission_denied);
    EXPECT_EQ(ReadBytes(readOnly), "keep");

    fs::create_directory(InFolder("folder"));
    EXPECT_EQ(StoreFile(InFolder("folder"), "new"), FileStoreError::Folder);
    EXPECT_TRUE(fs::is_directory(InFolder("folder")));

    // A character device stays one. It is a device of the test's own, so
    // that a fault could never cost the machine its /dev/null: only the
    // superuser may make one, and only the superuser could replace the real
    // one.
    const fs::path device = InFolder("null.dev");
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else {
        fs::create_symlink("/dev/null", device);
    }
    struct stat before { };
    ASSERT_EQ(::stat(device.c_str(), &before), 0);
    EXPECT_FALSE(StoreFile(device, "bytes"));
    struct stat after { };
    ASSERT_EQ(::stat(device.c_str(), &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A FIFO is written, not replaced.
    const fs::path fifo = InFolder("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadBytes(fifo); });
    EXPECT_FALSE(StoreFile(fifo, "through the pipe"));
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A block device, if the machine lets us see one.
    for (const char* device : {"/dev/loop0", "/dev/sda", "/dev/vda", "/dev/nvme0n1"}) {
        struct stat status { };
        if (::stat(device, &status) == 0 && S_ISBLK(status.st_mode)) {
            EXPECT_EQ(StoreFile(device, "x"), FileStoreError::BlockDevice) << device;
            break;
        }
    }
    EXPECT_EQ(FolderNames(Folder()), (std::set<std::string>{"fifo", "folder", "null.dev", "read-only.dat"}));
}

// An open file named by its descriptor (velnoctl -o /dev/stdout) is written
// where it stands, not replaced by a new file.
TEST_F(FileStore, AFileNamedByItsDescriptorIsWrittenInPlace)
{
    const fs::path target = InFolder("stdout.txt");
    WriteBytes(target, "");
    const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    struct stat before { };
    ASSERT_EQ(::fstat(fd, &before), 0);
    EXPECT_FALSE(StoreFile("/dev/fd/" + std::to_string(fd), "first "));
    EXPECT_FALSE(StoreFile("/proc/self/fd/" + std::to_string(fd), "second"));
    ::close(fd);
    EXPECT_EQ(ReadBytes(target), "first second");
    struct stat after { };
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(FileStore, AMissingFolderIsReportedAndNothingIsCreated)
{
    EXPECT_EQ(StoreFile(InFolder("missing/new.dat"), "data"), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(FolderNames(Folder()).empty());
}

}  // namespace
}  // namespace velno::testing
