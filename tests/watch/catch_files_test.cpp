// The catch folder on a real disk: old catches and an old catches.csv survive a new run, a
// full disk (a real tmpfs) makes a catch incomplete without spoiling catches.csv or the
// counters, and --catch-max stops keeping catches but not counting them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/small_tmpfs.h"
#include "watch/watch_monitor.h"
#include "watch_session.h"

namespace glintdeck {
namespace {

// Drives a WatchMonitor over a simulated session and checks what it leaves behind: catch folders,
// rows in catches.csv, counters and listener calls. A test that needs catches builds a Watched,
// calls glitch() for each one, and reads the results from the monitor, the recorder and the disk.
// A catch is reported by the time glitch() returns, while finish() comes before the closing look
// at catches.csv. The last test only calls start(), so it needs no frames.
constexpr const char* kRule = "VPP CH2 > 0.36V";

// Keeps a copy of each record and notice in order of arrival. Catches that ended with a problem
// land in done too, so its size counts reports, not folders kept.
struct Recorder final : CatchListener {
    std::vector<CatchRecord> done;
    std::vector<std::string> notices;
    void catch_done(const CatchRecord& record) override { done.push_back(record); }
    void watch_notice(const std::string& line) override { notices.push_back(line); }
};

// A demo session watched by one rule, and glitches that fail it when asked for.
struct Watched {
    explicit Watched(const std::string& dir, unsigned catch_max = 100)
        : monitor(settings(dir, catch_max), &session.history(), {"glintdeck test", "demo", ""}) {
        // Two seconds of frames pass before the monitor joins, so even the first glitch has
        // earlier traffic behind it.
        session.run_for(2000);
        start_error = monitor.start();
        monitor.set_listener(&recorder);
        EXPECT_EQ(monitor.add_rule(kRule), "");
        // Joining the hub comes last: the first frame the monitor gets already finds it started,
        // with its listener and rule in place.
        session.hub().add_sink(&monitor);
    }
    // The destructor body runs before any member is destroyed, so the hub drops its pointer while
    // the monitor still exists.
    ~Watched() { session.hub().remove_sink(&monitor); }
    static WatchSettings settings(const std::string& dir, unsigned catch_max) {
        WatchSettings s;
        s.catch_dir = dir;
        s.catch_max = catch_max;
        return s;
    }
    // One glitch now, and the seconds after it for its span.
    void glitch() {
        // The glitch is due at the current tick and hits channel 2, the channel kRule measures.
        session.sim().schedule_glitch(
            {.at_ms = session.clock().tick_ms(), .kind = sim::GlitchKind::amplitude, .channel = 2});
        session.run_for(3000);
    }
    // Must stay declared before monitor, whose initializer takes the address of this session's
    // history; members are built in declaration order and destroyed in reverse.
    test::WatchSession session{0.5};
    WatchMonitor monitor;
    Recorder recorder;
    std::string start_error;
};

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CatchFiles, ANewRunKeepsOldCatchesAndNumbersAfterThem) {
    test::ScratchFolder dir;
    std::filesystem::create_directory(dir / "catch-0007");
    // catch-0009 is named in catches.csv only (its folder was moved away): 0010 comes next.
    {
        std::ofstream(dir / "catches.csv")
            << "time,rule,value,folder\nearlier,FREQ CH1 < 1Hz,0.5,catch-0007\n"
            << "later,FREQ CH1 < 1Hz,0.5,catch-0009\n";
    }
    Watched w(dir.path());
    ASSERT_EQ(w.start_error, "");
    w.glitch();
    w.monitor.finish();
    const auto lines = lines_of(dir / "catches.csv");
    // The header, the two old rows and the new one make four lines, so the new catch is lines[3].
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "earlier,FREQ CH1 < 1Hz,0.5,catch-0007");
    EXPECT_NE(lines[3].find(std::string(",") + kRule + ","), std::string::npos) << lines[3];
    EXPECT_TRUE(lines[3].ends_with(",catch-0010")) << lines[3];
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "catch-0010/span.pcap"));
}

TEST(CatchFiles, AFullDiskMakesTheCatchIncompleteAndKeepsCatchesCsvWhole) {
    test::SmallTmpfs disk("size=1m");
    if (!disk.ready()) GTEST_SKIP() << disk.why_not;
    const std::string dir = disk / "catches";
    std::filesystem::create_directory(dir);
    Watched w(dir);
    ASSERT_EQ(w.start_error, "");
    w.glitch();
    ASSERT_EQ(w.recorder.done.size(), 1u);
    ASSERT_EQ(w.recorder.done[0].problem, "");
    // Holds the header and the row of catch-0001, the state the failed catch must leave untouched.
    const std::string before = test::file_text(dir + "/catches.csv");

    // Fill the disk to the last byte.
    const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    static char block[4096];
    // A short write still returns more than 0, so the loop ends only when nothing more is
    // accepted; the single-byte loop then uses up a remainder smaller than a block.
    while (::write(fd, block, sizeof block) > 0) {
    }
    while (::write(fd, block, 1) > 0) {
    }
    ::close(fd);
    w.glitch();
    ASSERT_EQ(w.recorder.done.size(), 2u);
    const CatchRecord& full = w.recorder.done[1];
    EXPECT_NE(full.problem.find("No space left on device"), std::string::npos) << full.problem;
    EXPECT_EQ(full.folder, "");
    // Neither the final folder nor the hidden working folder may stay behind after the failure.
    EXPECT_FALSE(std::filesystem::exists(dir + "/catch-0002"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/.catch-0002.partial"));
    // Comparing the whole text also detects a row that was cut off halfway, which a line count
    // could miss.
    EXPECT_EQ(test::file_text(dir + "/catches.csv"), before)
        << "catches.csv changed on a full disk";
    ASSERT_FALSE(w.recorder.notices.empty());
    EXPECT_NE(w.recorder.notices.back().find("catches.csv"), std::string::npos);
    // An incomplete catch counts in both counters: two catches, one of them incomplete.
    EXPECT_EQ(w.monitor.counters().catches, 2u);
    EXPECT_EQ(w.monitor.counters().catches_incomplete, 1u);
    EXPECT_TRUE(w.monitor.output_failed());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/catch-0001/span.pcap"));

    // Room again: the next catch is written, and catches.csv has every line.
    std::filesystem::remove(disk / "filler");
    // This catch also brings in the row that could not be written before: the header plus rows for
    // catches 1, 2 and 3 give the four lines checked below. Number 2 is not handed out again, so
    // the new folder is catch-0003.
    w.glitch();
    w.monitor.finish();
    ASSERT_EQ(w.recorder.done.size(), 3u);
    EXPECT_EQ(w.recorder.done[2].problem, "");
    const auto lines = lines_of(dir + "/catches.csv");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[1].ends_with(",catch-0001"));
    EXPECT_TRUE(lines[2].ends_with(",")) << "the incomplete catch names no folder: " << lines[2];
    EXPECT_TRUE(lines[3].ends_with(",catch-0003"));
}

TEST(CatchFiles, CatchMaxStopsKeepingButGoesOnCounting) {
    test::ScratchFolder dir;
    Watched w(dir.path(), 2);
    for (int i = 0; i < 4; ++i) w.glitch();
    w.monitor.finish();
    EXPECT_EQ(w.monitor.counters().catches, 4u);
    EXPECT_EQ(w.monitor.catches().size(), 2u);
    EXPECT_EQ(lines_of(dir / "catches.csv").size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir / "catch-0003"));
    // Two catches go over the limit, yet the notice comes once.
    ASSERT_EQ(w.recorder.notices.size(), 1u);
    EXPECT_NE(w.recorder.notices[0].find("--catch-max 2 reached"), std::string::npos);
    EXPECT_TRUE(w.monitor.fired());
}

TEST(CatchFiles, StartRefusesAFolderThatIsMissingOrAFile) {
    test::ScratchFolder dir;
    { std::ofstream(dir / "plain") << "x"; }
    test::WatchSession session(0.1);
    for (const std::string& bad : {dir / "missing", dir / "plain"}) {
        WatchSettings s;
        s.catch_dir = bad;
        WatchMonitor monitor(s, &session.history(), {});
        EXPECT_NE(monitor.start(), "") << bad;
    }
    WatchSettings s;
    // The folder is valid here, so the null history is the only reason left for start() to refuse.
    s.catch_dir = dir.path();
    WatchMonitor without_history(s, nullptr, {});
    EXPECT_NE(without_history.start().find("history"), std::string::npos);
}

}  // namespace
}  // namespace glintdeck
