// The frame and measurement logs: their rows, and a full disk that ends them cleanly.
#include <gtest/gtest.h>

#include <memory>

#include "export/frames_log.h"
#include "export/measurement_log.h"
#include "export/session_logs.h"
#include "export/waveform_table.h"
#include "tests/export/csv_reading.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/small_tmpfs.h"

namespace glintdeck {
namespace {

using test::read_csv;

// Feeds made-up square waves to the two kinds of log and reads the CSV files back to check cells,
// row counts and messages. The row tests and the full-disk tests build a log on a RowFile and call
// write_frame themselves. The SessionLogs tests go through ExportHub::process_one instead, and
// look at what opening and closing report.
const ExportContext kContext{"glintdeck 1.0", "simulated KR-730", "2026-12-22T07:30:00Z"};

// A square wave of 50 samples a period: `high` samples at value 78, the rest at 178, zero
// level 128, 2 mV a unit (50 mV a division) and 1 us a sample.
std::unique_ptr<FrameSnapshot> square_frame(int high) {
    auto frame = std::make_unique<FrameSnapshot>();
    frame->state.ch1_position = 128;
    frame->state.timebase = 11;
    // Smaller sample values are higher voltages: 78 lies 50 units above the zero level, +0.1 V at
    // 2 mV a unit, and 178 lies 50 below, -0.1 V.
    for (int i = 0; i < kSampleRowSize; ++i) frame->ch1_samples[i] = i % 50 < high ? 78 : 178;
    return frame;
}

std::unique_ptr<MeasurementLog> open_measurement_log(const std::string& path) {
    Outcome failure;
    auto file = RowFile::create(path, failure);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(file) << failure.reason();
    return std::make_unique<MeasurementLog>(std::move(file), kContext);
}

TEST(MeasurementLog, EachRowHoldsTheFramesMeasurementsInSiUnits) {
    test::ScratchFolder folder;
    auto log = open_measurement_log(folder / "m.csv");
    auto frame = square_frame(20);
    frame->frame_number = 7;
    frame->tick_ms = 1000;
    log->write_frame(*frame);
    frame->frame_number = 8;
    // Times count from the first row of the log, so ticks 1000 and 1250 become 0.000 and 0.250 s.
    frame->tick_ms = 1250;
    for (int i = 0; i < kSampleRowSize; ++i) frame->ch1_samples[i] = 100;  // flat
    log->write_frame(*frame);
    frame->frame_number = 9;
    frame->state.timebase = 22;  // roll: the instrument measures nothing
    log->write_frame(*frame);
    log->finish();

    const auto csv = read_csv(test::file_text(folder / "m.csv"));
    EXPECT_EQ(csv.header.at("source"), "simulated KR-730");
    EXPECT_EQ(csv.header.at("ch1_volts_per_div"), "0.05 V");
    ASSERT_EQ(csv.rows.size(), 3u);
    // The frame number, the time and eleven measurements for each of the two channels: 2 + 2 * 11
    // = 24.
    ASSERT_EQ(csv.names.size(), 24u);
    // A period is 50 samples of 1 us, so 50 us or 20 kHz; 20 high samples make the positive width
    // 20 us and 30 low ones the negative width 30 us. The mean is 50 * (100 - 148) / 248 = -9.7
    // units, rounded to 10 units below zero, or -0.02 V.
    const std::pair<const char*, const char*> square[] = {
        {"frame", "7"},
        {"time_s", "0.000"},
        {"ch1_frequency_Hz", "20000"},
        {"ch1_period_s", "0.00005000"},
        {"ch1_fall_time_s", "0.000001"},
        {"ch1_rise_time_s", "0.000001"},
        {"ch1_positive_width_s", "0.00002"},
        {"ch1_negative_width_s", "0.00003"},
        {"ch1_rms_V", "0.1"},
        {"ch1_peak_to_peak_V", "0.2"},
        {"ch1_mean_V", "-0.02"},  // 100 samples high, 148 low: 10 units below zero
        {"ch1_maximum_V", "0.1"},
        {"ch1_minimum_V", "-0.1"},
        {"ch2_rms_V", ""},  // CH2 is off
        {"ch2_frequency_Hz", ""},
    };
    for (const auto& [name, value] : square) EXPECT_EQ(csv.cell(0, name), value) << name;
    // A flat record: no edges or cycles, but the levels.
    EXPECT_EQ(csv.cell(1, "time_s"), "0.250");
    for (const char* name : {"ch1_frequency_Hz", "ch1_period_s", "ch1_fall_time_s",
                             "ch1_rise_time_s", "ch1_positive_width_s", "ch1_negative_width_s"})
        EXPECT_EQ(csv.cell(1, name), "") << name;
    EXPECT_EQ(csv.cell(1, "ch1_peak_to_peak_V"), "0");
    // Sample 100 is 28 units above the zero level 128, and 28 * 2 mV = 0.056 V.
    EXPECT_EQ(csv.cell(1, "ch1_mean_V"), "0.056");
    // Starts at column 2 because the roll frame still gets a row with its number and time; only
    // the measurements stay empty.
    for (size_t c = 2; c < csv.names.size(); ++c)
        EXPECT_EQ(csv.rows[2][c], "") << "roll: " << csv.names[c];
}

TEST(FramesLog, OneBlockOfRowsPerFrameWithItsNumberAndTime) {
    test::ScratchFolder folder;
    Outcome failure;
    FramesLog log(RowFile::create(folder / "f.csv", failure), kContext);
    auto frame = square_frame(25);
    frame->frame_number = 3;
    frame->tick_ms = 0xFFFFFF00u;  // the tick wraps between the two frames
    log.write_frame(*frame);
    frame->frame_number = 4;
    // The difference is taken modulo 2^32: 0x100 - 0xFFFFFF00 = 0x200, which is 512 ms and appears
    // as 0.512 s.
    frame->tick_ms = 0x100;
    frame->state.math_mode = 0;
    frame->state.ch2_on = 1;
    log.write_frame(*frame);
    log.finish();
    const auto csv = read_csv(test::file_text(folder / "f.csv"));
    EXPECT_EQ(csv.names, (std::vector<std::string>{"frame", "frame_time_s", "time_s", "ch1_V",
                                                   "ch2_V", "math_V"}));
    EXPECT_EQ(csv.header.at("first_frame"), "3");
    ASSERT_EQ(csv.rows.size(), 2u * kExportedColumns);
    // The first exported sample lies 122 samples of 1 us before time zero, in a low half of the
    // wave.
    EXPECT_EQ(csv.rows[0], (std::vector<std::string>{"3", "0.000", "-0.000122", "-0.100", "", ""}));
    const auto& second = csv.rows[kExportedColumns];
    EXPECT_EQ(second[0], "4");
    EXPECT_EQ(second[1], "0.512");
    EXPECT_EQ(second[4], "");  // CH2 on, but its samples say "no sample"
    EXPECT_EQ(second[5], "");
}

// Fills a 64 KiB tmpfs with a log; the log must stop at a whole row (or block) and say why.
template <typename Log>
void fill_the_disk(const char* what, size_t rows_per_frame) {
    test::SmallTmpfs disk;
    // GTEST_SKIP and the ASSERT macros return from this helper only, not from the calling test, so
    // a caller should have nothing after the call that depends on it.
    if (!disk.ready()) GTEST_SKIP() << disk.why_not;
    const std::string path = disk / "log.csv";
    Outcome failure;
    Log log(RowFile::create(path, failure), kContext);
    auto frame = square_frame(20);
    int frames = 0;
    // The frame limit keeps the loop finite if the log never reports a failure; the assertion
    // below then says so.
    for (; frames < 100000 && !log.file().failed(); ++frames) {
        // Numbers start at 1 and have no gaps, so the last number on disk must equal the count of
        // whole blocks, which the final check relies on.
        frame->frame_number = frames + 1;
        frame->tick_ms = static_cast<uint32_t>(frames * 111);
        log.write_frame(*frame);
    }
    ASSERT_TRUE(log.file().failed()) << "the disk never filled";
    EXPECT_EQ(export_failure_message(what, log.file().failure()),
              std::string(what) + " failed:\n1c - No space left on device");
    log.write_frame(*frame);  // nothing more is written
    // Read without calling finish(), so this is what the log left on disk when it failed, and the
    // extra write_frame must not have changed it.
    const std::string text = test::file_text(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const auto csv = read_csv(text);
    ASSERT_GT(csv.rows.size(), 0u);
    // A block cut off halfway would leave a remainder here; a row cut off halfway would fail the
    // cell count on the next line.
    EXPECT_EQ(csv.rows.size() % rows_per_frame, 0u);
    for (const auto& row : csv.rows) ASSERT_EQ(row.size(), csv.names.size());
    EXPECT_EQ(csv.rows.back()[0], std::to_string(csv.rows.size() / rows_per_frame));
}

TEST(MeasurementLog, AFullDiskEndsTheLogAfterTheLastWholeRow) {
    fill_the_disk<MeasurementLog>("Measurement log", 1);
}

TEST(FramesLog, AFullDiskEndsTheLogAfterTheLastWholeBlock) {
    // One frame is many rows here, so when the disk fills in the middle of a block, none of that
    // block's rows may remain.
    fill_the_disk<FramesLog>("Export frames", kExportedColumns);
}

TEST(SessionLogs, OpenRefusesBadPathsAndCloseReportsAFailure) {
    ExportHub hub;
    SessionLogs logs(hub);
    test::ScratchFolder folder;
    EXPECT_NE(logs.open_measurements(folder / "m.txt", kContext).reason().find("must end in .csv"),
              std::string::npos);
    EXPECT_FALSE(logs.measurements_open());
    // Missing folders are not created; the open fails with the system's reason.
    EXPECT_NE(logs.open_frames(folder / "no/dir/f.csv", kContext).reason().find("No such file"),
              std::string::npos);
    // The refused attempts above leave nothing open, so the same SessionLogs can still start a
    // log.
    EXPECT_EQ(logs.open_measurements(folder / "m.csv", kContext).reason(), "");
    auto frame = square_frame(20);
    // No add_sink call is needed: opening the log connected it to the hub, so this frame becomes a
    // row.
    hub.process_one(*frame);
    EXPECT_TRUE(logs.close_all().empty());
    EXPECT_EQ(read_csv(test::file_text(folder / "m.csv")).rows.size(), 1u);
}

// Frames the hand-over ring dropped leave gaps in the numbers; closing says how many, while
// a log that starts late (the window's toggle) is not short of anything.
TEST(SessionLogs, CloseReportsWaveformsThatNeverReachedTheLog) {
    ExportHub hub;
    SessionLogs logs(hub);
    test::ScratchFolder folder;
    ASSERT_EQ(logs.open_frames(folder / "f.csv", kContext).reason(), "");
    ASSERT_EQ(logs.open_measurements(folder / "m.csv", kContext).reason(), "");
    auto frame = square_frame(20);
    // 7, 8 and 11 are missing between the first and last number, which makes 3. Frames 1 to 4 came
    // before the log's first frame and do not count.
    for (uint64_t n : {5, 6, 9, 10, 12}) {
        frame->frame_number = n;
        hub.process_one(*frame);
    }
    const auto messages = logs.close_all();
    // One message for each log, the frames log first although both lost the same waveforms.
    ASSERT_EQ(messages.size(), 2u);
    // rfind with position 0 can match only at the start, so this checks how the message begins.
    EXPECT_EQ(messages[0].rfind("Export frames: 3 waveforms were not written", 0), 0u)
        << messages[0];
    EXPECT_EQ(messages[1].rfind("Measurement log: 3 waveforms were not written", 0), 0u)
        << messages[1];
    // Only the five frames that arrived have rows; the gaps are not filled in.
    EXPECT_EQ(read_csv(test::file_text(folder / "f.csv")).rows.size(), 5u * kExportedColumns);
}

}  // namespace
}  // namespace glintdeck
