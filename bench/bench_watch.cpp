// Testing one frame against the watch: ten measurement rules and a mask, through the
// monitor as the export thread runs it (measurements read once, no allocation), against a
// plain reference that measures and converts for each rule on its own and builds the
// waveform table for the mask. Reports the allocations per frame of both.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "export/measurement_log.h"
#include "export/waveform_table.h"
#include "tests/support/allocation_counter.h"
#include "watch/measure_names.h"
#include "watch/watch_monitor.h"

namespace glintdeck {
namespace {

constexpr const char* kRules[] = {
    "FREQ CH1 < 990Hz",  "FREQ CH1 > 1010Hz", "VPP CH1 outside 0.09V..0.11V",
    "PWID CH1 < 400us",  "RTIM CH1 > 50us",   "VPP CH2 > 0.36V",
    "VRMS CH2 < 0.04V",  "PER CH2 none",      "VMAX CH2 >= 1V",
    "VMIN CH1 <= -0.1V",
};

std::unique_ptr<FrameSnapshot> bench_frame() {
    auto frame = std::make_unique<FrameSnapshot>();
    StateRecord& s = frame->state;
    s.ch1_on = s.ch2_on = 1;
    s.timebase = 14;
    s.ch1_position = 102;
    s.ch2_position = 178;
    for (int i = 0; i < kSampleRecordSize; ++i) {
        frame->ch1_samples[i] = static_cast<uint8_t>((i % 100) < 50 ? 52 : 102);
        frame->ch2_samples[i] = static_cast<uint8_t>(178 + 37 * std::sin(i * 0.157));
    }
    for (int j = 0; j < kStoredSlots; ++j) {
        frame->stored_ch1[j][kStoredEmptyFlag] = 1;
        frame->stored_ch2[j][kStoredEmptyFlag] = 1;
    }
    frame->frame_number = 1;
    return frame;
}

std::shared_ptr<WaveformMask> bench_mask(const FrameSnapshot& frame) {
    std::string error;
    return std::make_shared<WaveformMask>(*mask_reference_from_frame(frame, error),
                                          MaskTolerance{0.02, 20e-6});
}

void BM_watch_frame(benchmark::State& state) {
    auto frame = bench_frame();
    WatchMonitor monitor({}, nullptr, {});
    for (const char* rule : kRules) monitor.add_rule(rule);
    monitor.add_mask("mask", bench_mask(*frame));
    monitor.write_frame(*frame);  // the first frame sizes the buffers
    const uint64_t before = test::allocation_count();
    for (auto _ : state) {
        ++frame->frame_number;
        monitor.write_frame(*frame);
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(test::allocation_count() - before) /
        static_cast<double>(state.iterations());
    if (monitor.counters().frames_failed != 0) state.SkipWithError("a rule failed the bench frame");
}
BENCHMARK(BM_watch_frame);

// The plain way: each rule measures the frame again and reads its number from the text;
// the mask converts the frame to a table of volts and looks every sample up.
bool reference_frame_fails(const FrameSnapshot& frame, const std::vector<MeasureLimit>& limits,
                           const WaveformMask& tube_source, const std::vector<double>& low,
                           const std::vector<double>& high) {
    bool failed = false;
    for (const MeasureLimit& limit : limits) {
        std::string cells;
        append_measurement_cells(cells, frame);
        const int index = measure_index(limit.channel, limit.kind);
        size_t start = 0;
        for (int i = 0; i <= index; ++i) start = cells.find(',', start) + 1;
        const std::string cell = cells.substr(start, cells.find(',', start) - start);
        const bool shown = !cell.empty();
        failed |= limit_fails(limit, shown, shown ? std::stod(cell) : 0.0);
    }
    const WaveformTable table = build_waveform_table(frame);
    for (const DataColumn& column : table.live.volts) {
        for (int k = 0; k < kExportedColumns; ++k) {
            if (!column.has(k)) continue;
            const double v = column.value(k);
            failed |= v < low[k] || v > high[k];
        }
    }
    benchmark::DoNotOptimize(tube_source);
    return failed;
}

void BM_watch_frame_reference(benchmark::State& state) {
    const auto frame = bench_frame();
    std::vector<MeasureLimit> limits;
    std::string error;
    for (const char* rule : kRules) limits.push_back(*parse_measure_limit(rule, error));
    const auto mask = bench_mask(*frame);
    std::vector<double> low(kExportedColumns, -10.0), high(kExportedColumns, 10.0);
    const uint64_t before = test::allocation_count();
    for (auto _ : state)
        benchmark::DoNotOptimize(reference_frame_fails(*frame, limits, *mask, low, high));
    state.counters["allocations_per_frame"] =
        static_cast<double>(test::allocation_count() - before) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_watch_frame_reference);

}  // namespace
}  // namespace glintdeck
