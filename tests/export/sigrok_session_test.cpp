// sigrok sessions read back by sigrok-cli itself.
#include "export/sigrok_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "export/export_file.h"
#include "export/waveform_table.h"
#include "tests/export/csv_reading.h"
#include "tests/support/scratch_folder.h"

namespace glintdeck {
namespace {

using test::ScratchFolder;

std::string run_command(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// Lines of sigrok-cli's CSV output that carry values. It starts with ';' comments, the
// channel list among them; libsigrok 0.5 also writes a "CH1: ... V DC" line per analog
// sample before the rows, and one line of units.
std::vector<std::vector<std::string>> value_lines(const std::string& csv, std::string& channels) {
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    while (start < csv.size()) {
        size_t end = csv.find('\n', start);
        if (end == std::string::npos) end = csv.size();
        const std::string line = csv.substr(start, end - start);
        start = end + 1;
        if (line.rfind("; Channels", 0) == 0) channels = line;
        if (line.empty() || line[0] == ';' || line.find(':') != std::string::npos) continue;
        const char first = line[0];
        if (first != '-' && first != 'n' && (first < '0' || first > '9')) continue;  // units
        rows.push_back(test::split_cells(line));
    }
    return rows;
}

FrameSnapshot two_channel_frame() {
    FrameSnapshot frame;
    frame.state.ch2_on = 1;
    frame.state.ch1_vdiv_range = 1;  // 2 mV: 80 uV steps, not exact in binary
    frame.state.ch1_vdiv_value = 200;
    frame.state.ch2_vdiv_range = 11;  // 5 V x1000
    frame.state.ch2_vdiv_value = 500;
    frame.state.ch2_menu[3] = 3;
    frame.state.math_mode = 1;  // CH1 - CH2
    frame.state.timebase = 9;   // 200 ns a sample: 5 MHz
    for (int i = 0; i < kSampleRecordSize; ++i) {
        frame.ch1_samples[i] = static_cast<uint8_t>(1 + (i * 7) % 255);
        frame.ch2_samples[i] = static_cast<uint8_t>(255 - (i * 3) % 254);
    }
    frame.ch1_samples[column_of_row(5)] = 0;  // no sample
    return frame;
}

TEST(SigrokSession, SigrokCliReadsEveryValueBackWithinFloatRounding) {
    ScratchFolder folder;
    const FrameSnapshot frame = two_channel_frame();
    const std::string path = folder / "out.sr";
    ASSERT_TRUE(write_frame_file(path, frame, {}).ok());

    const std::string info = run_command("sigrok-cli -i '" + path + "' --show 2>&1");
    EXPECT_NE(info.find("Samplerate: 5000000\n"), std::string::npos) << info;

    std::string channels;
    const auto rows =
        value_lines(run_command("sigrok-cli -i '" + path + "' -O csv 2>/dev/null"), channels);
    EXPECT_EQ(channels, "; Channels (3/3): CH1, CH2, MATH");
    ASSERT_EQ(rows.size(), static_cast<size_t>(kExportedColumns));
    const WaveformTable table = build_waveform_table(frame);
    ASSERT_EQ(table.live.volts.size(), 3u);
    for (int k = 0; k < kExportedColumns; ++k) {
        ASSERT_GE(rows[k].size(), 3u);
        for (int c = 0; c < 3; ++c) {
            const DataColumn& column = table.live.volts[c];
            // sigrok-cli's CSV may start with a time column; the channels are the last three.
            const std::string& cell = rows[k][rows[k].size() - 3 + c];
            const double read = std::strtod(cell.c_str(), nullptr);
            if (!column.has(k)) {
                EXPECT_TRUE(std::isnan(read))
                    << "row " << k << " column " << column.name << ": " << cell;
                continue;
            }
            const double want = column.value(k);
            // float32 keeps 24 bits, and libsigrok's CSV prints six significant digits.
            EXPECT_NEAR(read, want, std::fabs(want) * (6e-8 + 5e-6) + 1e-12)
                << "row " << k << " column " << column.name << ": " << cell;
        }
    }
}

// -O analog, which the docs name beside the CSV: one "NAME: value V DC" line per sample of
// each channel, every channel whole.
TEST(SigrokSession, SigrokCliAnalogOutputHasEverySampleOfEveryChannel) {
    ScratchFolder folder;
    const std::string path = folder / "out.sr";
    ASSERT_TRUE(write_frame_file(path, two_channel_frame(), {}).ok());
    const std::string out = run_command("sigrok-cli -i '" + path + "' -O analog 2>/dev/null");
    for (const std::string name : {"CH1: ", "CH2: ", "MATH: "}) {
        int lines = 0;
        for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + 1))
            lines += at == 0 || out[at - 1] == '\n';
        EXPECT_EQ(lines, kExportedColumns) << name;
    }
}

TEST(SigrokSession, RatesThatAreNotWholeHertzAreRefused) {
    FrameSnapshot frame;
    for (uint8_t timebase : {uint8_t{28}, uint8_t{30}, uint8_t{31}}) {
        frame.state.timebase = timebase;
        const SigrokSession s = sigrok_session(frame);
        EXPECT_TRUE(s.bytes.empty()) << int(timebase);
        EXPECT_NE(s.error.find("whole hertz"), std::string::npos) << int(timebase);
    }
    frame.state.timebase = 29;  // 1 s a sample: 1 Hz
    EXPECT_FALSE(sigrok_session(frame).bytes.empty());
}

}  // namespace
}  // namespace glintdeck
