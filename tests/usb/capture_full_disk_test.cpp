// A disk that fills up while a session is recorded: the recording stops at its last whole
// record, says so once, and leaves a capture that tshark reads without complaint and that
// replays. The faults: a write call that runs out of room (any user), and a real tiny
// tmpfs filled up (root only).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "capture_test_support.h"
#include "tests/support/small_tmpfs.h"
#include "usb/capture_recorder.h"
#include "usb/capture_replay.h"

namespace glintdeck {
namespace {

using namespace usbtest;
using test::FakeClock;

// The room the seam's file system has left; the write call takes what fits, then fails
// with ENOSPC as a full disk does.
size_t room_left = 0;

ssize_t write_into_room(int fd, const void* data, size_t size) {
    if (room_left == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t n = ::write(fd, data, std::min(size, room_left));
    if (n > 0) room_left -= static_cast<size_t>(n);
    return n;
}

struct TempText {
    std::FILE* file = std::tmpfile();
    ~TempText() { std::fclose(file); }
    std::string text() const {
        std::fflush(file);
        std::rewind(file);
        std::string out;
        for (int c; (c = std::fgetc(file)) != EOF;) out += char(c);
        return out;
    }
};

// One exchange as the link makes it: a request and a 128-byte answer, 110 ms apart, so
// that the recorder flushes about every ninth exchange.
constexpr size_t kWriteRecord = kRecordHeadersSize + 128;
constexpr size_t kReadRecord = kRecordHeadersSize + 128;

void exchange(CaptureRecorder& recorder, ScriptedTestPipes& device, FakeClock& clock, int i) {
    device.script_write({128, 1, {}});
    device.script_read({128, 1, pattern(128, uint8_t(i))});
    const auto packet = request_packet(uint16_t(i));
    uint8_t answer[128];
    ASSERT_EQ(recorder.pipe_write(kWritePipe, packet.data(), 128, 1000), 128);
    ASSERT_EQ(recorder.pipe_read(kReadPipe, answer, 128, 1000), 128) << "the session goes on";
    EXPECT_EQ(answer[5], uint8_t(i + 5));
    clock.advance(108);
}

// What a capture left behind holds: the records parsed (or -1 when damaged) and whether
// tshark read it without a complaint.
struct LeftBehind {
    long records = -1;
    std::string parse_error;
    bool tshark_clean = true;  // also when tshark is not installed
};

LeftBehind inspect(const std::string& path) {
    LeftBehind seen;
    std::vector<CaptureRecord> records;
    if (parse_capture(read_file(path), records, seen.parse_error))
        seen.records = long(records.size());
    if (std::system("command -v tshark >/dev/null 2>&1") == 0) {
        // Every complaint but the one about running as root ("cut short in the middle of a
        // packet" for a torn record).
        const std::string said =
            run_command("tshark -r '" + path + "' 2>&1 >/dev/null | grep -v 'Running as user'");
        seen.tshark_clean = said.empty();
    }
    return seen;
}

struct RoomCase {
    const char* name;
    size_t room_after_header;  // bytes the disk takes after the file header
    long whole_records;        // what the capture keeps
};

class RecorderOnAFullDisk : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RecorderOnAFullDisk, StopsAtTheLastWholeRecordAndSaysSoOnce) {
    const std::string path = temp_capture_path(std::string("room_") + GetParam().name);
    FakeClock clock;
    ScriptedTestPipes device(clock);
    TempText diagnostics;
    room_left = kPcapFileHeaderSize + GetParam().room_after_header;
    std::string error;
    auto recorder =
        CaptureRecorder::open(path, device, clock, error, diagnostics.file, write_into_room);
    ASSERT_TRUE(recorder) << error;
    for (int i = 0; i < 40; ++i) exchange(*recorder, device, clock, i);
    EXPECT_FALSE(recorder->finish());
    EXPECT_TRUE(recorder->failed());
    EXPECT_NE(recorder->recording_error().find("No space left on device"), std::string::npos)
        << recorder->recording_error();

    const std::string said = diagnostics.text();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find(std::to_string(GetParam().whole_records) + " whole records"),
              std::string::npos)
        << said;

    const LeftBehind left = inspect(path);
    EXPECT_EQ(left.records, GetParam().whole_records) << left.parse_error;
    EXPECT_TRUE(left.tshark_clean);
    if (left.records > 0) {
        EXPECT_TRUE(CaptureReplay::open(path, clock, error)) << error;
    }
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderOnAFullDisk,
    ::testing::Values(RoomCase{"NoneAfterTheHeader", 0, 0},
                      RoomCase{"InsideTheFirstHeaders", 40, 0},
                      RoomCase{"InsideTheFirstData", kRecordHeadersSize + 50, 0},
                      RoomCase{"ExactlyThreeRecords", kWriteRecord * 2 + kReadRecord, 3},
                      RoomCase{"InsideALaterFlush", 30 * kWriteRecord + 7, 30}),
    [](const auto& info) { return info.param.name; });

TEST(RecorderOnAFullDisk, AFinalFlushThatFailsStillLeavesAValidCapture) {
    // Nothing went out before the end: the failure shows at finish, once.
    const std::string path = temp_capture_path("final_flush");
    FakeClock clock;
    ScriptedTestPipes device(clock);
    TempText diagnostics;
    room_left = kPcapFileHeaderSize + kWriteRecord + 3;
    std::string error;
    auto recorder =
        CaptureRecorder::open(path, device, clock, error, diagnostics.file, write_into_room);
    ASSERT_TRUE(recorder) << error;
    exchange(*recorder, device, clock, 0);
    EXPECT_FALSE(recorder->failed());
    EXPECT_FALSE(recorder->finish());
    EXPECT_FALSE(recorder->finish()) << "the answer stays";
    recorder.reset();
    const std::string said = diagnostics.text();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    const LeftBehind left = inspect(path);
    EXPECT_EQ(left.records, 1) << left.parse_error;
    EXPECT_TRUE(left.tshark_clean);
    std::remove(path.c_str());
}

TEST(RecorderOnARealFullDisk, ATinyTmpfsFilledUpLeavesACaptureThatReplays) {
    test::SmallTmpfs disk;
    if (!disk.ready()) GTEST_SKIP() << disk.why_not;
    const std::string path = disk / "session.pcap";
    FakeClock clock;
    ScriptedTestPipes device(clock);
    TempText diagnostics;
    std::string error;
    auto recorder = CaptureRecorder::open(path, device, clock, error, diagnostics.file);
    ASSERT_TRUE(recorder) << error;
    for (int i = 0; i < 400 && !recorder->failed(); ++i) exchange(*recorder, device, clock, i);
    EXPECT_FALSE(recorder->finish());
    EXPECT_NE(recorder->recording_error().find("No space left on device"), std::string::npos)
        << recorder->recording_error();
    const std::string said = diagnostics.text();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    const LeftBehind left = inspect(path);
    EXPECT_GT(left.records, 100) << left.parse_error;
    EXPECT_TRUE(left.tshark_clean);
    EXPECT_TRUE(CaptureReplay::open(path, clock, error)) << error;
}

}  // namespace
}  // namespace glintdeck
