// A replay on virtual time: the same capture gives the same picture, byte for byte, on
// every run; the same as the replay paced in real time, as the link and the engine
// running on their own threads give it; and the same as the live picture the capture was
// recorded with. Captures of the simulated instrument cover the kinds of screen whose
// drawing depends on the order of link steps and engine turns.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "program_runner.h"
#include "usb/capture_format.h"

namespace glintdeck::test {
namespace {

struct ReplayCase {
    const char* name;
    const char* keys;  // for --keys
    const char* wait;  // seconds mirrored after the last key
};

void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.name;
}

QByteArray file_bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage picture_of(const QString& file) {
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

class ReplayPaceTest : public ProgramFolderTest<::testing::TestWithParam<ReplayCase>> {
  protected:
    // Replays `capture` into `picture` (BMP: its bytes are the pixels and a fixed header).
    void replay(const QString& capture, const QString& picture, const char* speed = nullptr) {
        QStringList args{"--replay", capture, "--snapshot", picture};
        if (speed != nullptr) args << "--replay-speed" << speed;
        const ProgramRun run = run_glintdeck(args);
        ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    }
    // The replays as fast as possible (twice) and in real time must agree byte for byte.
    void expect_one_picture(const QString& capture) {
        replay(capture, path("virtual1.bmp"));
        replay(capture, path("virtual2.bmp"));
        replay(capture, path("threaded.bmp"), "1");
        const QByteArray virtual1 = file_bytes(path("virtual1.bmp"));
        ASSERT_FALSE(virtual1.isEmpty());
        EXPECT_EQ(virtual1, file_bytes(path("virtual2.bmp"))) << "two runs differ";
        EXPECT_EQ(virtual1, file_bytes(path("threaded.bmp"))) << "virtual and real time differ";
    }
};

TEST_P(ReplayPaceTest, VirtualTimeGivesTheLiveAndTheThreadedPicture) {
    const ReplayCase& c = GetParam();
    const ProgramRun live = run_glintdeck({"--demo", "--keys", c.keys, "--wait", c.wait, "--record",
                                           path("c.pcap"), "--snapshot", path("live.bmp")});
    ASSERT_EQ(live.exit_code, 0) << live.err.toStdString();
    expect_one_picture(path("c.pcap"));
    EXPECT_EQ(picture_of(path("virtual1.bmp")), picture_of(path("live.bmp")));
}

INSTANTIATE_TEST_SUITE_P(
    DemoCaptures, ReplayPaceTest,
    ::testing::Values(ReplayCase{"page_keys", "5,15,16", "0.5"},          // CH1, DISPLAY, MEASURE
                      ReplayCase{"roll_timebase", "232", "1.5"},          // time/div 8 steps slower
                      ReplayCase{"spectrum", "6,0,1,1,1", "0.5"},         // math on, FFT of CH1
                      ReplayCase{"stored_waveform", "22,0,21,0", "0.5"},  // save, show it
                      ReplayCase{"stopped_rescaled", "12,243", "0.8"}),   // stop, faster
    [](const auto& info) { return std::string(info.param.name); });

// The cable pulled mid-session: the capture ends halfway through, and from there every
// call fails at once. The picture left is the one of the last frame that came.
TEST_F(ReplayPaceTest, AnUnpluggedCaptureEndsTheSameWayEveryTime) {
    const ProgramRun live =
        run_glintdeck({"--demo", "--keys", "5,16,15", "--wait", "0.5", "--record",
                       path("full.pcap"), "--snapshot", path("live.bmp")});
    ASSERT_EQ(live.exit_code, 0) << live.err.toStdString();
    const QByteArray full = file_bytes(path("full.pcap"));
    std::vector<CaptureRecord> records;
    std::string error;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(full.data()),
                                         static_cast<size_t>(full.size()));
    ASSERT_TRUE(parse_capture(bytes, records, error)) << error;
    ASSERT_GT(records.size(), 20u);
    // Up to a read halfway, whole records only: the file is intact, just shorter.
    size_t cut = records.size() / 2;
    while (!records[cut].is_read) ++cut;
    const CaptureRecord& last = records[cut];
    QFile half(path("half.pcap"));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(full.left(static_cast<qsizetype>(last.data_offset + last.data_size)));
    half.close();
    expect_one_picture(path("half.pcap"));
    EXPECT_NE(picture_of(path("virtual1.bmp")), picture_of(path("live.bmp")))
        << "the cut capture should stop before the last key's page";
}

}  // namespace
}  // namespace glintdeck::test
