// Replacing a file safely: the old file survives every failing step (failed through the
// system-call seam, and once for real on a full tmpfs), odd targets are refused or
// followed, and the up-front check answers as the writer would.
#include "export/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/small_tmpfs.h"

namespace glintdeck::test {
namespace {

namespace fs = std::filesystem;

// Runs write_file_safely and check_writable_target on real files, then looks at what is left on
// disk: the text, the permissions or file type, and the folder's listing, where a forgotten
// temporary file would show up. Most tests use the real system calls. The step failure tests pass
// a FailingCalls as the last argument, which forwards to the real calls except for one chosen
// step, so the writer's own clean-up still acts on real files. The expected outcome is an error
// number, with 0 for success.
void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The span only views the string's bytes. In calls such as bytes_of("new") the temporary string
// lives until the whole call expression ends, so the result may be passed on directly but not
// stored in a variable.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(WriteFileSafely, ReplacesTheFileAndKeepsItsPermissions) {
    ScratchFolder dir;
    // The old text is longer than "new", so a writer that overwrote it in place without truncating
    // would leave a tail behind and fail the comparison.
    put(dir / "shot.png", "old picture, longer than the new one");
    ::chmod((dir / "shot.png").c_str(), 0640);
    const auto result = write_file_safely(dir / "shot.png", bytes_of("new"));
    ASSERT_TRUE(result.ok()) << result.reason();
    EXPECT_EQ(file_text(dir / "shot.png"), "new");
    EXPECT_EQ(fs::status(dir / "shot.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The complete listing is compared, so a temporary file left beside the target fails the test
    // too.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"shot.png"});
}

TEST(WriteFileSafely, NewFileGetsTheUmasksPermissions) {
    ScratchFolder dir;
    // The umask belongs to the whole process, so it is put back right after the write and before
    // the first ASSERT, which would leave the test early on failure.
    const mode_t old_mask = ::umask(027);
    const auto result = write_file_safely(dir / "new.bin", bytes_of(""));
    ::umask(old_mask);
    ASSERT_TRUE(result.ok()) << result.reason();
    EXPECT_EQ(file_text(dir / "new.bin"), "");
    struct stat st;
    ASSERT_EQ(::stat((dir / "new.bin").c_str(), &st), 0);
    // The mask 07777 drops the file type bits from st_mode. A new file asks for 0666, and 0666
    // without the bits of 027 is 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Fails one chosen step with a chosen errno; short writes of at most `chunk` bytes
// otherwise, so that the writer must loop.
enum class Step { create, write, fsync, close, rename, folder_open, folder_fsync };

// The chosen step fails on every call, not just the first, so a retry would not get past it.
// Descriptors are told apart by remembering which one was opened as a folder.
class FailingCalls : public FileSystemCalls {
  public:
    // With the default chunk of 3, the 17 bytes of "new picture bytes" need six writes: five of 3
    // bytes and one of 2.
    FailingCalls(Step step, int error, size_t chunk = 3)
        : step_(step), error_(error), chunk_(chunk) {}
    int open(const char* path, int flags, mode_t mode) override {
        // Both the temporary file and its folder are opened through this one call; O_DIRECTORY
        // tells which step it is.
        const bool folder = (flags & O_DIRECTORY) != 0;
        if (fail(folder ? Step::folder_open : Step::create)) return -1;
        const int fd = FileSystemCalls::open(path, flags, mode);
        // fsync and close receive only a number, so the folder's descriptor is kept here for them
        // to compare with.
        if (folder) folder_fd_ = fd;
        return fd;
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        if (fail(Step::write)) return -1;
        // The real, shortened count is returned. A writer that ignored it would lose the rest of
        // the data.
        return FileSystemCalls::write(fd, data, std::min(size, chunk_));
    }
    int fsync(int fd) override {
        if (fail(fd == folder_fd_ ? Step::folder_fsync : Step::fsync)) return -1;
        return FileSystemCalls::fsync(fd);
    }
    int close(int fd) override {
        const int result = FileSystemCalls::close(fd);  // the fd is gone even when close fails
        // The error is set after the real close, which could otherwise overwrite errno. Closing
        // the folder never counts as the close step.
        if (fd != folder_fd_ && fail(Step::close)) return -1;
        return result;
    }
    int rename(const char* from, const char* to) override {
        if (fail(Step::rename)) return -1;
        return FileSystemCalls::rename(from, to);
    }

  private:
    // Sets errno as its last action, so the caller can return -1 at once and the writer sees
    // exactly this error.
    bool fail(Step step) {
        if (step != step_) return false;
        errno = error_;
        return true;
    }
    Step step_;
    int error_;
    size_t chunk_;
    // No open descriptor is -1, so until a folder has been opened each fsync and close counts as
    // the file's.
    int folder_fd_ = -1;
};

struct FaultCase {
    const char* name;
    Step step;
    int error;
    bool old_file_kept;  // the folder's steps come after the rename
};

class StepFailureTest : public ::testing::TestWithParam<FaultCase> {};

// The reported number must be the injected one, so any clean-up after the failure must not replace
// the first error with its own.
TEST_P(StepFailureTest, ReportsTheFirstFailureAndLeavesNoTemporary) {
    const FaultCase c = GetParam();
    ScratchFolder dir;
    put(dir / "shot.gif", "old picture");
    FailingCalls calls(c.step, c.error);
    const auto result = write_file_safely(dir / "shot.gif", bytes_of("new picture bytes"), calls);
    EXPECT_EQ(result.error_number(), c.error);
    // When a folder step fails, the rename has already put the new bytes in place: the call
    // reports an error although the target reads "new picture bytes".
    EXPECT_EQ(file_text(dir / "shot.gif"), c.old_file_kept ? "old picture" : "new picture bytes");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"shot.gif"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepFailureTest,
    ::testing::Values(FaultCase{"create", Step::create, EACCES, true},
                      FaultCase{"write", Step::write, ENOSPC, true},
                      FaultCase{"fsync", Step::fsync, EIO, true},
                      FaultCase{"close", Step::close, EDQUOT, true},
                      FaultCase{"rename", Step::rename, EXDEV, true},
                      FaultCase{"folder_open", Step::folder_open, EMFILE, false},
                      FaultCase{"folder_fsync", Step::folder_fsync, EIO, false}),
    [](const auto& info) { return std::string(info.param.name); });

// EINVAL is how a file system says it cannot sync a folder, so the write still counts as done. EIO
// at the same step, in the table above, is a real failure and is reported.
TEST(WriteFileSafely, FolderThatCannotSyncIsNoFailure) {
    ScratchFolder dir;
    FailingCalls calls(Step::folder_fsync, EINVAL);
    EXPECT_TRUE(write_file_safely(dir / "a.bmp", bytes_of("BM"), calls).ok());
    EXPECT_EQ(file_text(dir / "a.bmp"), "BM");
}

TEST(WriteFileSafely, ReasonIsTheSystemsText) {
    EXPECT_EQ(Outcome::from_errno(ENOSPC).reason(), "No space left on device");
    EXPECT_EQ(Outcome::from_errno(EISDIR).reason(), "Is a directory");
}

TEST(WriteFileSafely, OddTargetsAreRefusedAndLeftAlone) {
    ScratchFolder dir;
    fs::create_directory(dir / "folder.png");
    put(dir / "folder.png/inside", "x");
    // Nothing reads this pipe, so a plain open for writing would block the test; the target's type
    // has to be found out without one.
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(write_file_safely(dir / "folder.png", bytes_of("new")).error_number(), EISDIR);
    EXPECT_EQ(write_file_safely(dir / "pipe.png", bytes_of("new")).error_number(),
              kNotRegularFileError);
    // A path ending in a slash names the folder itself and leaves no file name to write to.
    EXPECT_EQ(write_file_safely(dir.path() + "/", bytes_of("new")).error_number(), EISDIR);
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
    EXPECT_EQ(file_text(dir / "folder.png/inside"), "x");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.png"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"folder.png", "pipe.png"}));
    if (::geteuid() == 0) {  // a device node of our own, never a real one in /dev
        ASSERT_EQ(::mknod((dir / "null.png").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
        EXPECT_EQ(write_file_safely(dir / "null.png", bytes_of("new")).error_number(),
                  kNotRegularFileError);
        EXPECT_TRUE(fs::is_character_file(dir / "null.png"));
    }
}

TEST(WriteFileSafely, SymbolicLinksStayLinksAndTheirFileIsReplaced) {
    ScratchFolder dir;
    fs::create_directory(dir / "real");
    put(dir / "real/shot.png", "old");
    fs::create_symlink("real/shot.png", dir / "hop");          // relative, from the link's folder
    fs::create_symlink(dir / "hop", dir / "link.png");         // absolute, to another link
    fs::create_symlink("real/new.png", dir / "dangling.png");  // to a file not there yet
    // The path goes link.png, hop, real/shot.png. Renaming over link.png itself would turn the
    // link into a regular file and leave the old picture untouched in real.
    ASSERT_TRUE(write_file_safely(dir / "link.png", bytes_of("new")).ok());
    ASSERT_TRUE(write_file_safely(dir / "dangling.png", bytes_of("made")).ok());
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_TRUE(fs::is_symlink(dir / "hop"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.png"));
    EXPECT_EQ(file_text(dir / "real/shot.png"), "new");
    EXPECT_EQ(file_text(dir / "real/new.png"), "made");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"dangling.png", "hop", "link.png", "real"}));

    // The link points to itself, so following links has to end with an error and not go round for
    // ever.
    fs::create_symlink("loop.png", dir / "loop.png");
    EXPECT_EQ(write_file_safely(dir / "loop.png", bytes_of("x")).error_number(), ELOOP);
}

TEST(WriteFileSafely, TemporaryNameFitsForTheLongestNames) {
    ScratchFolder dir;
    // 251 letters and ".png" make 255 bytes, the usual limit for one name, so a temporary name
    // cannot just add a suffix.
    const std::string ascii = std::string(251, 'a') + ".png";
    // 83 three-byte characters and ".png": 253 bytes, cut for the temporary name mid-way.
    std::string chinese;
    for (int i = 0; i < 83; ++i) chinese += "图";
    chinese += ".png";
    for (const std::string& name : {ascii, chinese}) {
        put(dir / name, "old");
        const auto result = write_file_safely(dir / name, bytes_of("new"));
        ASSERT_TRUE(result.ok()) << name.size() << " bytes: " << result.reason();
        EXPECT_EQ(file_text(dir / name), "new");
    }
    EXPECT_EQ(dir.names().size(), 2u);
}

// An error of 0 means that the target can be written.
struct CheckCase {
    const char* name;
    const char* target;  // inside the fixture folder
    int error;
};

class CheckWritableTargetTest : public ::testing::TestWithParam<CheckCase> {};

// The check has to leave no trace: the old file keeps its text, and a target that was absent is
// still absent afterwards.
TEST_P(CheckWritableTargetTest, AnswersAsTheWriterWould) {
    const CheckCase c = GetParam();
    ScratchFolder dir;
    put(dir / "old.png", "old");
    put(dir / "plain", "file");
    fs::create_directory(dir / "folder");
    ::mkfifo((dir / "pipe.png").c_str(), 0600);
    fs::create_symlink("old.png", dir / "link.png");
    EXPECT_EQ(check_writable_target(dir / c.target).error_number(), c.error);
    EXPECT_EQ(file_text(dir / "old.png"), "old");
    EXPECT_FALSE(fs::exists(dir / "new.png"));
}

// A missing file in an existing folder is fine, but a missing folder gives ENOENT. The link is
// judged by the file it leads to.
INSTANTIATE_TEST_SUITE_P(Targets, CheckWritableTargetTest,
                         ::testing::Values(CheckCase{"absent", "new.png", 0},
                                           CheckCase{"existing", "old.png", 0},
                                           CheckCase{"link", "link.png", 0},
                                           CheckCase{"no_folder", "missing/new.png", ENOENT},
                                           CheckCase{"folder_is_a_file", "plain/new.png", ENOTDIR},
                                           CheckCase{"directory", "folder", EISDIR},
                                           CheckCase{"fifo", "pipe.png", kNotRegularFileError}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckWritableTarget, ReadOnlyFolderIsRefused) {
    // Root bypasses the permission bits, so the 0500 folder would not refuse it.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    ScratchFolder dir;
    ::chmod(dir.path().c_str(), 0500);
    EXPECT_EQ(check_writable_target(dir / "new.png").error_number(), EACCES);
}

// The real thing: a 64 KiB tmpfs filled up, then a file replaced on it.
TEST(WriteFileSafely, FullTmpfsKeepsTheOldFileByteForByte) {
    SmallTmpfs disk;
    if (!disk.ready()) GTEST_SKIP() << disk.why_not;
    const std::string old_picture(5000, 'o');
    put(disk / "shot.png", old_picture);
    // The old picture must be stored first, because fill() then takes up the remaining space.
    disk.fill();
    const std::string picture(20000, 'n');
    const Outcome result = write_file_safely(disk / "shot.png", bytes_of(picture));
    // Here the kernel itself reports the full disk. The test does not fix which of the writer's
    // steps meets it first.
    EXPECT_EQ(result.error_number(), ENOSPC);
    EXPECT_EQ(result.reason(), "No space left on device");
    EXPECT_EQ(file_text(disk / "shot.png"), old_picture);
    EXPECT_EQ(disk.names(), (std::vector<std::string>{"filler", "shot.png"}));
}

}  // namespace
}  // namespace glintdeck::test
