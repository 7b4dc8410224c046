// Waveform data out. One frame as CSV text against a plain writer that formats every value
// with std::to_chars (_reference) and one that uses snprintf (_naive); and the measurement log fed
// at the instrument's full frame rate for an hour of simulated time (a virtual clock: 9 frames a
// second, 32400 frames), which reports the share of one core it needs and the heap in use before
// and after the hour.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "export/csv_export.h"
#include "export/header_fields.h"
#include "export/measurement_log.h"
#include "export/waveform_scales.h"
#include "export/waveform_table.h"

namespace glintdeck {
namespace {

const ExportContext kContext{"glintdeck 1.0", "simulated KR-730 (--demo)", "2026-12-22T07:30:00Z"};

std::unique_ptr<FrameSnapshot> bench_frame() {
    auto frame = std::make_unique<FrameSnapshot>();
    StateRecord& s = frame->state;
    s.ch2_on = 1;
    s.math_mode = 0;  // CH1 + CH2: three voltage columns
    s.timebase = 14;
    s.ch2_vdiv_range = 1;
    s.ch2_vdiv_value = 200;
    for (int i = 0; i < kSampleRecordSize; ++i) {
        frame->ch1_samples[i] = static_cast<uint8_t>(127 + 80 * std::sin(i * 0.09));
        frame->ch2_samples[i] = static_cast<uint8_t>(i % 50 < 20 ? 78 : 178);
    }
    for (int j = 0; j < kStoredSlots; ++j) {
        frame->stored_ch1[j][kStoredEmptyFlag] = 1;
        frame->stored_ch2[j][kStoredEmptyFlag] = 1;
    }
    return frame;
}

void BM_export_frame_csv(benchmark::State& state) {
    const auto frame = bench_frame();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string csv = waveform_csv(*frame, kContext);
        bytes = csv.size();
        benchmark::DoNotOptimize(csv.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_export_frame_csv);

// The CSV as a first version computes it: volts and seconds as doubles from the same
// scales, the same header and column names; `append_cell(csv, value, first)` formats one
// value, after a comma unless it is the row's first.
template <typename AppendCell>
void append_csv_from_doubles(std::string& csv, const FrameSnapshot& frame, AppendCell append_cell) {
    append_header_lines(csv, header_fields(frame, kContext));
    csv += "time_s,ch1_V,ch2_V,math_V\n";
    const StateRecord& s = frame.state;
    const double dt = static_cast<double>(*sample_interval_tenth_ns(s.timebase)) * 1e-10;
    const auto ch1 = channel_scale(s, 1), ch2 = channel_scale(s, 2);
    const double v1 = static_cast<double>(ch1->step) * std::pow(10.0, ch1->exponent);
    const double v2 = static_cast<double>(ch2->step) * std::pow(10.0, ch2->exponent);
    for (int k = 0; k < kExportedColumns; ++k) {
        const int i = column_of_row(k);
        const double a = (ch1->zero - frame.ch1_samples[i]) * v1;
        const double b = (ch2->zero - frame.ch2_samples[i]) * v2;
        const double values[] = {(kCentreColumn - i) * dt, a, b, a + b};
        for (int c = 0; c < 4; ++c) append_cell(csv, values[c], c == 0);
        csv.push_back('\n');
    }
}

// What a good first version does: each value formatted by std::to_chars with ten
// significant digits (as "%.10g"), into a string reserved once.
void BM_export_frame_csv_reference(benchmark::State& state) {
    const auto frame = bench_frame();
    size_t bytes = 0;
    std::string csv;
    for (auto _ : state) {
        csv.clear();
        append_csv_from_doubles(csv, *frame, [](std::string& out, double value, bool first) {
            char cell[64];
            char* end = cell;
            if (!first) *end++ = ',';
            end = std::to_chars(end, cell + sizeof cell, value, std::chars_format::general, 10).ptr;
            out.append(cell, end);
        });
        bytes = csv.size();
        benchmark::DoNotOptimize(csv.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_export_frame_csv_reference);

// The straightforward way: one snprintf per value ("%.10g"), into a new string each time.
void BM_export_frame_csv_naive(benchmark::State& state) {
    const auto frame = bench_frame();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string csv;
        append_csv_from_doubles(csv, *frame, [](std::string& out, double value, bool first) {
            char cell[64];
            const int n = std::snprintf(cell, sizeof cell, first ? "%.10g" : ",%.10g", value);
            out.append(cell, static_cast<size_t>(n));
        });
        bytes = csv.size();
        benchmark::DoNotOptimize(csv.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_export_frame_csv_naive);

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One hour at 9 frames a second through the measurement log into a real file. The clock
// is virtual (each frame's tick is 111 ms after the last), so the hour takes seconds.
void BM_measurement_log_hour(benchmark::State& state) {
    constexpr int kFramesPerSecond = 9;
    constexpr int kFrames = kFramesPerSecond * 3600;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("glintdeck-bench-" + std::to_string(::getpid()) + ".csv"))
                                 .string();
    auto frame = bench_frame();
    for (auto _ : state) {
        Outcome failure;
        MeasurementLog log(RowFile::create(path, failure), kContext);
        size_t heap_early = 0;
        const double cpu_start = cpu_seconds();
        for (int n = 1; n <= kFrames; ++n) {
            frame->frame_number = static_cast<uint64_t>(n);
            frame->tick_ms = static_cast<uint32_t>(n * 1000 / kFramesPerSecond);
            frame->ch1_samples[n % kSampleRowSize] ^= 1;  // every frame a little different
            log.write_frame(*frame);
            if (n == 1000) heap_early = mallinfo2().uordblks;
        }
        log.finish();
        const double cpu = cpu_seconds() - cpu_start;
        state.counters["rows"] = static_cast<double>(log.frames_written());
        state.counters["core_percent"] = 100.0 * cpu / 3600.0;
        state.counters["heap_growth_bytes"] =
            static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heap_early);
        state.counters["us_per_frame"] = 1e6 * cpu / kFrames;
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_measurement_log_hour)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glintdeck
