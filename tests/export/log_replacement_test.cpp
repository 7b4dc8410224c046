// A log replaces an existing file only with a whole new one: on a real tmpfs that is full
// from the start, at a normal end, through a symbolic link, and in a folder deleted while
// the log runs (noticed, reported, and no file left behind).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "export/measurement_log.h"
#include "export/session_logs.h"
#include "tests/export/csv_reading.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/small_tmpfs.h"

namespace glintdeck {
namespace {

namespace fs = std::filesystem;
// Compares what is on disk before, during and after a measurement log run by SessionLogs. Each
// test opens a log, pushes numbered frames through ExportHub::process_one on the test thread and
// ends with close_all. An empty reason() means the log opened, and an empty list from close_all
// means it ended without a failure to report.
const ExportContext kContext{"glintdeck 1.0", "simulated KR-730", "2026-12-22T07:30:00Z"};

// Numbers given to one log must follow on without gaps: closing reports a gap as waveforms not
// written, which would break the tests that expect no message.
std::unique_ptr<FrameSnapshot> frame_number(uint64_t n) {
    auto frame = std::make_unique<FrameSnapshot>();
    frame->frame_number = n;
    frame->tick_ms = static_cast<uint32_t>(n * 111);
    return frame;
}

void write_text(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // log opens on the same path.
    std::ofstream(path, std::ios::binary) << text;
}

// Names in `folder` other than the ones given: temporary files left behind.
std::vector<std::string> other_files(const std::string& folder,
                                     std::initializer_list<std::string> known) {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

TEST(LogReplacement, TheOldFileStaysUntilAWholeNewOneTakesItsPlace) {
    test::ScratchFolder folder;
    write_text(folder / "m.csv", "old log\n");
    ExportHub hub;
    SessionLogs logs(hub);
    ASSERT_EQ(logs.open_measurements(folder / "m.csv", kContext).reason(), "");
    for (uint64_t n = 1; n <= 3; ++n) hub.process_one(*frame_number(n));
    EXPECT_EQ(test::file_text(folder / "m.csv"), "old log\n");  // while the log runs
    // The swap happens here: until this call the path still shows the old text, afterwards it
    // holds the three new rows and no temporary file remains beside it.
    EXPECT_TRUE(logs.close_all().empty());
    EXPECT_EQ(test::read_csv(test::file_text(folder / "m.csv")).rows.size(), 3u);
    EXPECT_EQ(other_files(folder.path(), {"m.csv"}), std::vector<std::string>{});
}

TEST(LogReplacement, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
    test::ScratchFolder folder;
    write_text(folder / "real.csv", "old log\n");
    // The target is relative, so it is resolved from the link's own folder and not from the
    // working directory.
    fs::create_symlink("real.csv", folder / "m.csv");
    ExportHub hub;
    SessionLogs logs(hub);
    ASSERT_EQ(logs.open_measurements(folder / "m.csv", kContext).reason(), "");
    hub.process_one(*frame_number(1));
    EXPECT_TRUE(logs.close_all().empty());
    // Renaming a new file onto m.csv would replace the link itself and leave the old text in
    // real.csv, so both the link and its target are checked.
    EXPECT_TRUE(fs::is_symlink(folder / "m.csv"));
    EXPECT_EQ(test::read_csv(test::file_text(folder / "real.csv")).rows.size(), 1u);
}

TEST(LogReplacement, ADiskFullFromTheStartKeepsTheOldFile) {
    test::SmallTmpfs disk;
    if (!disk.ready()) GTEST_SKIP() << disk.why_not;
    write_text(disk / "m.csv", "old log\n");
    {
        // The inner scope closes the stream before the log opens, which flushes its buffer and
        // really takes up the space. The old log is written first, while there is still room for
        // it.
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && filler; ++i) filler << block;
    }
    ExportHub hub;
    SessionLogs logs(hub);
    // Opening is expected to succeed even on the full disk; the missing space shows up in the
    // message from close_all.
    ASSERT_EQ(logs.open_measurements(disk / "m.csv", kContext).reason(), "");
    hub.process_one(*frame_number(1));
    const auto messages = logs.close_all();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("No space left on device"), std::string::npos) << messages[0];
    EXPECT_EQ(test::file_text(disk / "m.csv"), "old log\n");
    EXPECT_EQ(
        other_files((disk / "m.csv").substr(0, (disk / "m.csv").rfind('/')), {"m.csv", "filler"}),
        std::vector<std::string>{});
}

struct DeletedCase {
    const char* name;
    bool append_after_delete;  // noticed by the next append, or only at the end
};

class DeletedFolder : public testing::TestWithParam<DeletedCase> {};

TEST_P(DeletedFolder, IsNoticedAndReportedOnce) {
    test::ScratchFolder parent;
    // A folder inside the scratch folder, so the test can delete it while the scratch folder
    // itself stays.
    const std::string folder = parent / "out";
    fs::create_directory(folder);
    ExportHub hub;
    SessionLogs logs(hub);
    ASSERT_EQ(logs.open_measurements(folder + "/m.csv", kContext).reason(), "");
    hub.process_one(*frame_number(1));
    // On Linux a write to an open file still succeeds after its name is removed, so write errors
    // alone would not reveal the deletion.
    fs::remove_all(folder);
    if (GetParam().append_after_delete) {
        hub.process_one(*frame_number(2));
        EXPECT_TRUE(logs.measurements_failed());
        // One more frame after the failure must not add a second message.
        hub.process_one(*frame_number(3));
    }
    const auto messages = logs.close_all();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("the file was deleted"), std::string::npos) << messages[0];
    EXPECT_FALSE(fs::exists(folder));
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Moments, DeletedFolder,
                         testing::Values(DeletedCase{"next_append", true},
                                         DeletedCase{"at_the_end", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glintdeck
