// The watch statistics of a replay equal what numpy computes from the measurement log of
// the same replay: count, minimum, maximum, mean, standard deviation, and the frames of
// the minimum and maximum.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "export/measurement_log.h"
#include "export/row_file.h"
#include "tests/support/scratch_folder.h"
#include "watch/measure_names.h"
#include "watch/watch_monitor.h"
#include "watch_session.h"

namespace glintdeck {
namespace {

// Replays a recorded capture once and computes its measurement statistics in two independent ways.
// The monitor keeps running statistics while a log sink writes the same frames to a CSV file; this
// script then reads that file, and the test compares the results column by column. For each
// measurement the script prints a name and a count, followed by the figures only when the count is
// not zero. Empty fields are read as NaN and left out, and std() divides by the count, not by the
// count less one.
constexpr const char* kNumpyScript = R"(
import sys, numpy
rows = [line for line in open(sys.argv[1]) if not line.startswith("#")]
log = numpy.genfromtxt(rows, delimiter=",", names=True)
for name in log.dtype.names[2:]:
    v = log[name]
    shown = ~numpy.isnan(v)
    if not shown.any():
        print(name, 0)
        continue
    w = v[shown]
    frames = log["frame"][shown]
    print(name, len(w), repr(w.min()), repr(w.max()), repr(w.mean()), repr(w.std()),
          int(frames[w.argmin()]), int(frames[w.argmax()]))
)";

struct NumpyStats {
    uint64_t count = 0;
    double min = 0, max = 0, mean = 0, std = 0;
    uint64_t min_frame = 0, max_frame = 0;
};

std::map<std::string, NumpyStats> numpy_stats(const std::string& log, const std::string& script) {
    { std::ofstream(script) << kNumpyScript; }
    std::map<std::string, NumpyStats> out;
    FILE* p = ::popen(("/usr/bin/python3 " + script + " " + log).c_str(), "r");
    if (p == nullptr) return out;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        // A column without values prints only its name and 0. The remaining extractions then fail
        // and the other fields keep their zeros.
        std::istringstream in(line);
        std::string name;
        NumpyStats s;
        in >> name >> s.count >> s.min >> s.max >> s.mean >> s.std >> s.min_frame >> s.max_frame;
        out[name] = s;
    }
    // A nonzero exit status shows that the interpreter or its import of numpy failed, which an
    // empty map alone would not explain.
    EXPECT_EQ(::pclose(p), 0) << "numpy (python3-numpy) did not run";
    return out;
}

TEST(StatisticsNumpy, ReplayStatisticsEqualNumpysFromItsMeasurementLog) {
    test::ScratchFolder folder;
    const std::string capture = folder / "run.pcap";
    {
        // A minute of the demo with a few glitches, so the values spread.
        test::WatchSession live(2.0);
        // The fake clock starts at 1000 ms, so the first glitch comes 5 s into the run. The last
        // of the eight comes at 54 s, inside the minute.
        for (uint32_t at = 5'000; at < 60'000; at += 7'000)
            live.sim().schedule_glitch({.at_ms = 1000 + at,
                                        .kind = static_cast<sim::GlitchKind>(at / 7'000 % 3),
                                        .channel = at % 2 == 0 ? 1 : 2});
        live.run_for(60'000);
        // The session catches up only when the ring's end is a multiple of 256, so the last
        // exchanges may still be waiting when the span is asked for.
        live.history().catch_up();
        const FrameSpan kept = live.history().frames();
        ASSERT_EQ(live.history().write_capture(kept.first, kept.last(), capture).reason(), "");
    }
    test::WatchSession replay(2.0, capture);
    ASSERT_TRUE(replay.ready()) << replay.replay_error;
    Outcome failure;
    auto file = RowFile::create(folder / "log.csv", failure);
    ASSERT_TRUE(file) << failure.reason();
    MeasurementLog log(std::move(file), {"glintdeck test", "replay", ""});
    WatchMonitor monitor({}, nullptr, {});
    // Both sinks are attached before the first replayed exchange and removed after the last, so
    // they see the same frames. A frame reaching only one would upset the counts.
    replay.hub().add_sink(&log);
    replay.hub().add_sink(&monitor);
    replay.run_to_end();
    replay.hub().remove_sink(&monitor);
    replay.hub().remove_sink(&log);
    log.finish();
    ASSERT_GT(log.frames_written(), 400u);

    const auto expected = numpy_stats(folder / "log.csv", folder / "stats.py");
    ASSERT_EQ(expected.size(), 22u);
    int compared = 0;
    for (int channel = 1; channel <= 2; ++channel) {
        for (int code = 1; code <= kMeasKindCount; ++code) {
            const auto kind = static_cast<MeasKind>(code);
            const RunningStats got = monitor.statistics(channel, kind);
            const std::string column = measurement_column_names();
            // The log's column for (channel, kind): its names in the same order.
            std::istringstream names(column);
            std::string name;
            // Two columns come before the measurements and the index starts at 0, so index 0 needs
            // three reads to leave its own name in `name`.
            for (int i = 0; i < 2 + measure_index(channel, kind) + 1; ++i)
                std::getline(names, name, ',');
            SCOPED_TRACE(name);
            ASSERT_TRUE(expected.count(name));
            const NumpyStats& e = expected.at(name);
            EXPECT_EQ(got.count, e.count);
            if (e.count == 0) continue;
            ++compared;
            // Exact equality also requires the log to write numbers that read back as the same
            // double.
            EXPECT_EQ(got.min, e.min);
            EXPECT_EQ(got.max, e.max);
            EXPECT_NEAR(got.mean, e.mean, std::abs(e.mean) * 1e-12);
            // Scaling by the larger of deviation and mean keeps the test meaningful for a nearly
            // constant value: with a mean of 1000 and a deviation of 0.001, the margin is 1e-6.
            EXPECT_NEAR(got.stddev(), e.std, std::max(e.std, std::abs(e.mean)) * 1e-9);
            // argmin and argmax return the first of equal values, so the monitor must also keep
            // the earliest frame.
            EXPECT_EQ(got.min_at.frame_number, e.min_frame);
            EXPECT_EQ(got.max_at.frame_number, e.max_frame);
        }
    }
    // Columns without values are skipped above, so this keeps the test from passing with hardly
    // anything compared.
    EXPECT_GE(compared, 20);
}

}  // namespace
}  // namespace glintdeck
