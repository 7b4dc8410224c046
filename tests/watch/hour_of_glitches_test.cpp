// An hour of the demo at its own pace (virtual time) with glitches at random known moments:
// each is caught exactly once, nothing else is, and each catch's span.pcap replays to
// frames that fail the same rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "export/csv_export.h"
#include "export/safe_file.h"
#include "tests/support/scratch_folder.h"
#include "watch/watch_monitor.h"
#include "watch_session.h"

namespace glintdeck {
namespace {

// Runs a simulated hour with a planned list of glitches and compares the monitor's catches with
// that list, entry by entry. Amplitude glitches go to channel 2 and must trip the spread rule; the
// other kinds go to channel 1 and must trip the mask. Each catch's span.pcap is then fed to a
// second session and monitor with the same rule and mask, which must report one catch. Both masks
// are built from one reference file, saved before any glitch is scheduled.
constexpr const char* kSpread = "VPP CH2 > 0.36V";

struct Recorder final : CatchListener {
    std::vector<CatchRecord> done;
    std::vector<std::string> notices;
    void catch_done(const CatchRecord& record) override { done.push_back(record); }
    void watch_notice(const std::string& line) override { notices.push_back(line); }
};

// The CSV export of the session's newest frame, for a mask.
std::string reference_csv(test::WatchSession& session, const std::string& path) {
    // The session must have run long enough to hold a frame; the test gives it 3000 ms first.
    auto frame = std::make_unique<FrameSnapshot>();
    EXPECT_TRUE(session.hub().latest_frame(*frame));
    const std::string text = waveform_csv(*frame, {"glintdeck test", "demo", ""});
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_TRUE(write_file_safely(path, std::span(bytes, text.size())).ok());
    return path;
}

std::shared_ptr<WaveformMask> ch1_mask(const std::string& csv) {
    std::string error;
    const auto reference = mask_reference_from_csv(csv, error);
    EXPECT_TRUE(reference) << error;
    return std::make_shared<WaveformMask>(*reference, MaskTolerance{0.02, 20e-6}, 1);
}

// The catches of the same rules in a replay of `pcap`.
std::vector<CatchRecord> replayed_catches(const std::string& pcap, const std::string& mask_csv) {
    test::WatchSession replay(0.5, pcap);
    EXPECT_TRUE(replay.ready()) << replay.replay_error;
    // A googletest ASSERT cannot be used in a function that returns a value, so this check leaves
    // by hand when the capture did not open.
    if (!replay.ready()) return {};
    // Without a history or catch folder this monitor is never started; it only judges frames and
    // lists its catches.
    WatchMonitor monitor({}, nullptr, {});
    monitor.add_mask("mask CH1", ch1_mask(mask_csv));
    EXPECT_EQ(monitor.add_rule(kSpread), "");
    replay.hub().add_sink(&monitor);
    replay.run_to_end();
    replay.hub().remove_sink(&monitor);
    return monitor.catches();
}

TEST(HourOfGlitches, EachGlitchIsCaughtOnceAndItsSpanReplaysToIt) {
    test::ScratchFolder folder;
    const std::string catches = folder / "catches";
    std::filesystem::create_directory(catches);
    test::WatchSession live(1.0);
    live.run_for(3000);
    const std::string mask_csv = reference_csv(live, folder / "reference.csv");

    WatchSettings settings;
    settings.catch_dir = catches;
    WatchMonitor monitor(settings, &live.history(), {"glintdeck test", "demo", ""});
    ASSERT_EQ(monitor.start(), "");
    Recorder recorder;
    monitor.set_listener(&recorder);
    monitor.add_mask("mask CH1", ch1_mask(mask_csv));
    ASSERT_EQ(monitor.add_rule(kSpread), "");
    live.hub().add_sink(&monitor);

    // Glitches at random moments at least 20 s apart, of every kind.
    std::mt19937 random(20270103);
    // What one glitch should lead to; rule is the name expected in the catch record.
    struct Planned {
        uint32_t at_ms;
        sim::GlitchKind kind;
        const char* rule;
    };
    std::vector<Planned> planned;
    const uint32_t start = live.clock().tick_ms();
    for (uint32_t slot = 0; slot < 3600 / 60; ++slot) {
        // About one minute in four gets a glitch. The fixed seed and plain remainders give the
        // same plan on every run, whereas the standard distributions may differ between libraries.
        if (random() % 4 != 0) continue;
        // Each moment falls 10 to 49.999 s into its minute. At the closest, slot 0 gives 49,999 ms
        // and slot 1 gives 70,000 ms, a gap of 20,001 ms. The last slot ends its range at
        // 3,589,999 ms, leaving 10 s of the run for that catch to complete.
        const uint32_t at = start + slot * 60'000 + 10'000 + random() % 40'000;
        // Kinds go round in turn rather than at random, so the nine glitches required below
        // include each kind at least three times.
        const auto kind = static_cast<sim::GlitchKind>(planned.size() % 3);
        const bool amplitude = kind == sim::GlitchKind::amplitude;
        planned.push_back({at, kind, amplitude ? kSpread : "mask CH1"});
        ASSERT_TRUE(
            live.sim().schedule_glitch({.at_ms = at, .kind = kind, .channel = amplitude ? 2 : 1}));
    }
    ASSERT_GE(planned.size(), 9u);
    live.run_for(3600'000);
    live.hub().remove_sink(&monitor);
    monitor.finish();

    EXPECT_EQ(live.sim().glitches_applied(), planned.size());
    const auto listed = monitor.catches();
    // Equal counts alone could hide one miss and one false catch; the loop below pairs them in
    // order and checks rule and time.
    ASSERT_EQ(listed.size(), planned.size()) << "a glitch missed or a false catch";
    EXPECT_EQ(monitor.counters().catches, planned.size());
    EXPECT_EQ(monitor.counters().catches_incomplete, 0u);
    // Guards against passing on a nearly idle run: 20,000 frames in an hour is between five and
    // six a second.
    EXPECT_GT(monitor.counters().frames_passed, 20'000u);
    for (size_t i = 0; i < planned.size(); ++i) {
        const CatchRecord& c = listed[i];
        SCOPED_TRACE(c.rule + " at " + std::to_string(planned[i].at_ms));
        EXPECT_EQ(c.rule, planned[i].rule);
        // Ticks are unsigned, so a catch at 990 for a glitch at 1000 would give 4,294,967,286; the
        // cast turns that into -10 and the check fails. The difference also stays right if the
        // tick wraps.
        EXPECT_GE(static_cast<int32_t>(c.at.tick_ms - planned[i].at_ms), 0);
        EXPECT_LT(c.at.tick_ms - planned[i].at_ms, 400u);
        ASSERT_EQ(c.problem, "");
        for (const char* name : {"screen.png", "frame.csv", "span.pcap"})
            EXPECT_TRUE(std::filesystem::is_regular_file(c.folder + "/" + name)) << name;
        // The span replays to one failing stretch of the same rule.
        const auto again = replayed_catches(c.folder + "/span.pcap", mask_csv);
        // Several frames in the span may fail, but one unbroken stretch must count as a single
        // catch.
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].rule, c.rule);
    }
    const std::string log = test::file_text(catches + "/catches.csv");
    // One newline for the header and one for each catch.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(planned.size() + 1));
    EXPECT_TRUE(log.starts_with("time,rule,value,folder\n"));
    EXPECT_EQ(recorder.done.size(), planned.size());
}

}  // namespace
}  // namespace glintdeck
