// The mask's tube: its voltage and time tolerances, its sources, and what fails a frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "export/csv_export.h"
#include "export/safe_file.h"
#include "export/waveform_scales.h"
#include "tests/support/scratch_folder.h"
#include "watch/waveform_mask.h"
#include "watch_session.h"

namespace glintdeck {
namespace {

// Takes one frame from the simulated demo, makes waveform masks from it and checks altered copies
// of it against them. The fixture runs a session for two seconds of fake time, keeps its latest
// frame, and derives the seconds in one sample interval and the volts in one sample unit, so tests
// can give tolerances in intervals and units. Tests change a copy and leave the fixture's frame as
// the reference. The last test compares mask data read back from a CSV export with data taken
// straight from the frame.
struct MaskOfDemoFrame : ::testing::Test {
    MaskOfDemoFrame() {
        test::WatchSession session(0.1);
        session.run_for(2000);
        EXPECT_TRUE(session.hub().latest_frame(*frame));
        // The interval is counted in tenths of a nanosecond, hence 1e-10: a count of 10 would be
        // 1e-9 s.
        interval_s = static_cast<double>(*sample_interval_tenth_ns(frame->state.timebase)) * 1e-10;
        volts_per_unit = static_cast<double>(channel_scale(frame->state, 1)->step) *
                         std::pow(10.0, channel_scale(frame->state, 1)->exponent);
    }
    MaskReference reference() {
        std::string error;
        auto r = mask_reference_from_frame(*frame, error);
        EXPECT_TRUE(r) << error;
        return *r;
    }
    // CH1's samples `columns` later in time (column 0 is the newest) and `units` higher.
    std::unique_ptr<FrameSnapshot> moved(int columns, int units) {
        auto out = std::make_unique<FrameSnapshot>(*frame);
        for (int i = 0; i < kSampleRowSize; ++i) {
            // Column i takes the older sample at i + columns, which shifts the trace toward the
            // newest end. Where that index leaves the row, the edge sample is repeated.
            const int from = std::clamp(i + columns, 0, kSampleRowSize - 1);
            // A smaller byte is a higher voltage, so raising a sample of 100 by 3 units gives 97.
            // A sample below `units` would wrap round to a large byte.
            out->ch1_samples[i] = static_cast<uint8_t>(frame->ch1_samples[from] - units);
        }
        return out;
    }
    std::unique_ptr<FrameSnapshot> frame = std::make_unique<FrameSnapshot>();
    double interval_s = 0, volts_per_unit = 0;
};

TEST_F(MaskOfDemoFrame, TheTubeHoldsShiftsWithinItsTolerancesOnly) {
    const MaskReference r = reference();
    struct Case {
        int columns, units;
        double volts;
        double intervals;
        bool fails;
    };
    // With 2.5 units allowed, a rise of 2 passes and 3 fails. With two intervals allowed, a shift
    // of 2 columns passes in either direction and 3 fails.
    const Case cases[] = {
        {0, 0, 0.0, 0, false},  // the frame itself
        {0, 2, 0.0, 0, true},  {0, 2, 2.5, 0, false}, {0, 3, 2.5, 0, true},   {2, 0, 0.5, 0, true},
        {2, 0, 0.5, 2, false}, {3, 0, 0.5, 2, true},  {-2, 0, 0.5, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.columns << " columns, " << c.units << " units");
        const WaveformMask mask(r, {c.volts * volts_per_unit, c.intervals * interval_s}, 1);
        EXPECT_EQ(mask.check(*moved(c.columns, c.units)).failed, c.fails);
    }
    const WaveformMask mask(r, {0.5 * volts_per_unit, 0}, 1);
    // The excess is measured from the edge of the tube, not from the reference: 3 units up less
    // the 0.5 allowed leaves 2.5.
    EXPECT_NEAR(mask.check(*moved(0, 3)).excess_volts, 2.5 * volts_per_unit, 1e-9);
}

TEST_F(MaskOfDemoFrame, NoSampleIsNotTestedButAChannelTurnedOffFails) {
    const WaveformMask mask(reference(), {0.01, 0});
    EXPECT_TRUE(mask.covers(1));
    EXPECT_TRUE(mask.covers(2));
    auto gaps = std::make_unique<FrameSnapshot>(*frame);
    // A zero byte means no sample, so these 100 columns must be skipped instead of being read as
    // an extreme voltage.
    std::memset(gaps->ch1_samples, 0, 100);
    EXPECT_FALSE(mask.check(*gaps).failed);
    auto off = std::make_unique<FrameSnapshot>(*frame);
    off->state.ch2_on = 0;
    EXPECT_TRUE(mask.check(*off).failed);
    const WaveformMask ch1_only(reference(), {0.01, 0}, 1);
    EXPECT_FALSE(ch1_only.covers(2));
    EXPECT_FALSE(ch1_only.check(*off).failed);
}

TEST_F(MaskOfDemoFrame, ACsvOfOurOwnExportMakesTheSameMask) {
    test::ScratchFolder folder;
    const std::string csv = waveform_csv(*frame, {"glintdeck", "demo", ""});
    ASSERT_TRUE(
        write_file_safely(folder / "ref.csv",
                          std::span(reinterpret_cast<const uint8_t*>(csv.data()), csv.size()))
            .ok());
    std::string error;
    const auto from_csv = mask_reference_from_csv(folder / "ref.csv", error);
    ASSERT_TRUE(from_csv) << error;
    const MaskReference direct = reference();
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(from_csv->channels[c].volts.size(), direct.channels[c].volts.size());
        for (size_t k = 0; k < direct.channels[c].volts.size(); ++k)
            EXPECT_DOUBLE_EQ(from_csv->channels[c].volts[k], direct.channels[c].volts[k]);
        EXPECT_NEAR(from_csv->channels[c].interval_s, direct.channels[c].interval_s, 1e-15);
    }
    // The second text has a single row, which gives no interval, and the third has a value that is
    // no number.
    for (const char* bad :
         {"time_s,other\n1,2\n", "time_s,ch1_V\n0,1\n", "time_s,ch1_V\n0,1\n1,x\n"}) {
        { std::ofstream(folder / "bad.csv") << bad; }
        EXPECT_FALSE(mask_reference_from_csv(folder / "bad.csv", error)) << bad;
    }
    EXPECT_FALSE(mask_reference_from_csv(folder / "missing.csv", error));
    EXPECT_FALSE(mask_reference_from_slot(*frame, 3, error));
    EXPECT_NE(error.find("not shown"), std::string::npos);
}

}  // namespace
}  // namespace glintdeck
