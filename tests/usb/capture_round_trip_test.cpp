/*
 * Records scripted calls through CaptureRecorder, checks the resulting file as parsed records and
 * byte by byte, and plays it back through CaptureReplay to compare results, data and elapsed time.
 * script_session queues the answers that run_session then asks for, so the two must change
 * together. The tests of replay rules build their captures in memory with CaptureBuilder instead.
 * A recorder is destroyed, at the end of an inner scope or of the helper that owns it, before its
 * file is read back. Time comes from FakeClock, so a timeout of 1000 ms costs no real waiting.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "capture_test_support.h"
#include "usb/capture_recorder.h"
#include "usb/capture_replay.h"

namespace glintdeck {
namespace {

using namespace usbtest;
using test::FakeClock;

// An answer whose sequence number sits low byte first at bytes 6 and 7, where the replay puts the
// number of the link's own request: frame_head(500) has 0xF4 and 0x01 there.
std::vector<uint8_t> frame_head(uint16_t sequence) {
    std::vector<uint8_t> head = pattern(128, 0x40);
    head[0] = 'K';
    head[6] = uint8_t(sequence);
    head[7] = uint8_t(sequence >> 8);
    return head;
}

// The calls of one scripted session, in order: what each returned and delivered.
struct Observed {
    int result;
    std::vector<uint8_t> data;
    uint32_t took_ms;
};

// Drives the link's pattern of calls: greet, read a frame in two pieces, poll, a read that
// times out with a few bytes, a write and a read that fail at once.
std::vector<Observed> run_session(UsbPipes& pipes, FakeClock& clock, uint16_t first_sequence) {
    std::vector<Observed> seen;
    auto write = [&](uint16_t sequence) {
        const auto packet = request_packet(sequence);
        const uint32_t t0 = clock.tick_ms();
        const int n = pipes.pipe_write(kWritePipe, packet.data(), 128, 1000);
        // A write delivers nothing, so its data stays empty and only the result and the time are
        // compared.
        seen.push_back({n, {}, clock.tick_ms() - t0});
    };
    auto read = [&](int length) {
        // The 0xEE fill gives away a byte that the pipe counts in its result but never stored.
        std::vector<uint8_t> buffer(size_t(length), 0xEE);
        const uint32_t t0 = clock.tick_ms();
        const int n = pipes.pipe_read(kReadPipe, buffer.data(), length, 1000);
        // A negative result is clamped to 0 first, since as a size_t it would ask for an enormous
        // buffer. The unclamped value is still what goes into the result.
        buffer.resize(size_t(std::max(n, 0)));
        seen.push_back({n, buffer, clock.tick_ms() - t0});
    };
    // The tests pick out these seven calls by position: 0, 3 and 5 are the writes, 2 is the long
    // second piece of the frame, 4 the read that times out and 6 the one that fails at once.
    write(first_sequence);
    read(128);
    read(1024);
    write(uint16_t(first_sequence + 1));
    read(128);
    write(uint16_t(first_sequence + 2));
    read(128);
    return seen;
}

// The device keeps writes and reads in separate queues, so only the order within each kind counts;
// they are interleaved here to be read side by side with run_session.
void script_session(ScriptedTestPipes& device) {
    device.script_write({128, 3, {}});
    device.script_read({128, 4, frame_head(1)});
    device.script_read({1024, 9, pattern(1024, 7)});
    device.script_write({128, 2, {}});
    device.script_read({40, 1000, frame_head(2)});  // timed out with 40 bytes
    device.script_write({0, 2, {}});                // unplugged
    device.script_read({0, 1, {}});
}

TEST(CaptureRoundTrip, ReplayGivesBackTheRecordedBytesAndFailures) {
    const std::string path = temp_capture_path("round_trip");
    std::vector<Observed> live;
    {
        // The inner scope destroys the recorder before the replay opens the path, so that records
        // still held in its buffer reach the file.
        FakeClock clock;
        ScriptedTestPipes device(clock);
        script_session(device);
        std::string error;
        auto recorder = CaptureRecorder::open(path, device, clock, error);
        ASSERT_TRUE(recorder) << error;
        live = run_session(*recorder, clock, 1);
        EXPECT_EQ(recorder->recording_error(), "");
    }
    // The recorder passes every result through unchanged.
    ASSERT_EQ(live.size(), 7u);
    EXPECT_EQ(live[0].result, 128);
    EXPECT_EQ(live[1].data, frame_head(1));
    EXPECT_EQ(live[2].data, pattern(1024, 7));
    EXPECT_EQ(live[4].result, 40);
    EXPECT_EQ(live[5].result, 0);

    // The replaying link numbers its requests differently (it started at another time).
    FakeClock clock;
    std::string error;
    auto replay = CaptureReplay::open(path, clock, error);
    ASSERT_TRUE(replay) << error;
    // Starting at 500 instead of 1 makes the two sessions' numbers differ, so a replay that handed
    // back the recorded heads untouched would fail below.
    const auto replayed = run_session(*replay, clock, 500);
    ASSERT_EQ(replayed.size(), live.size());

    // Frame heads echo the replaying link's sequence; other bytes are as recorded.
    std::vector<uint8_t> head = frame_head(500);
    EXPECT_EQ(replayed[1].data, head);
    // The recorded read took 4 ms, but a read that came back full is replayed without any wait.
    EXPECT_EQ(replayed[1].took_ms, 0u);
    EXPECT_EQ(replayed[2].data, pattern(1024, 7))
        << "only the first read after a write is renumbered";
    // This read is the first after the second write, which carried 501. It is short, yet its 40
    // bytes still cover the sequence at 6 and 7, so it is renumbered too.
    head = frame_head(501);
    head.resize(40);
    EXPECT_EQ(replayed[4].data, head);
    EXPECT_EQ(replayed[4].took_ms, 1000u) << "a timed-out read waits out its timeout";
    // Writes succeed while records remain, whatever the recorded write did.
    EXPECT_EQ(replayed[3].result, 128);
    EXPECT_EQ(replayed[5].result, 128);
    // The fast failure comes back fast.
    EXPECT_EQ(replayed[6].result, 0);
    EXPECT_EQ(replayed[6].took_ms, 0u);

    // Used up: every call fails at once.
    EXPECT_EQ(replay->records_left(), 0u);
    uint8_t buffer[128] = {};
    const auto packet = request_packet(9);
    EXPECT_EQ(replay->pipe_write(kWritePipe, packet.data(), 128, 1000), 0);
    EXPECT_EQ(replay->pipe_read(kReadPipe, buffer, 128, 1000), 0);
    // The one timed-out read accounts for the whole 1000 ms: neither the fast failure nor the two
    // calls after the end slept.
    EXPECT_EQ(clock.total_slept_ms(), 1000u);
    std::remove(path.c_str());
}

TEST(CaptureRecording, StatusesTellFullShortSlowAndShortFastReadsApart) {
    const std::string path = temp_capture_path("statuses");
    {
        FakeClock clock;
        ScriptedTestPipes device(clock);
        script_session(device);
        std::string error;
        auto recorder = CaptureRecorder::open(path, device, clock, error);
        ASSERT_TRUE(recorder) << error;
        run_session(*recorder, clock, 1);
    }
    std::vector<CaptureRecord> records;
    std::string error;
    ASSERT_TRUE(parse_capture(read_file(path), records, error)) << error;
    std::vector<std::pair<bool, int32_t>> kinds;
    std::vector<uint32_t> sizes;
    for (const auto& r : records) {
        kinds.push_back({r.is_read, r.status});
        sizes.push_back(r.data_size);
    }
    // The two short reads differ by time: 40 of 128 bytes after the full 1000 ms gives -110, and
    // nothing after 1 ms gives -19. The sixth entry is the write that returned 0; it still has
    // status 0, because a write is recorded as a submission and not by its outcome.
    const std::vector<std::pair<bool, int32_t>> expected{
        {false, 0}, {true, 0}, {true, 0}, {false, 0}, {true, -110}, {false, 0}, {true, -19}};
    EXPECT_EQ(kinds, expected);
    // Writes carry the packet handed over, even the one that failed; reads what came.
    EXPECT_EQ(sizes, (std::vector<uint32_t>{128, 128, 1024, 128, 40, 128, 0}));
    std::remove(path.c_str());
}

// The wire layout, byte for byte, for the readers of the file that are not ours.
TEST(CaptureRecording, WritesClassicPcapWithUsbmonHeaders) {
    const std::string path = temp_capture_path("layout");
    {
        FakeClock clock;
        ScriptedTestPipes device(clock);
        device.script_write({128, 0, {}});
        // A short read need not use up its timeout to count as timed out: this one ends after 700
        // of 1000 ms and is expected as -110 below.
        device.script_read({100, 700, pattern(128, 1)});
        std::string error;
        auto recorder = CaptureRecorder::open(path, device, clock, error);
        ASSERT_TRUE(recorder) << error;
        const auto packet = request_packet(0x1234);
        recorder->pipe_write(kWritePipe, packet.data(), 128, 1000);
        uint8_t buffer[128];
        recorder->pipe_read(kReadPipe, buffer, 128, 1000);
    }
    const auto bytes = read_file(path);
    // That is 412 bytes: the file header, then for each record 16 bytes of pcap header, 64 of
    // usbmon header and the data. The read stores the 100 bytes that came, not the 128 asked for.
    ASSERT_EQ(bytes.size(), 24u + (16 + 64 + 128) + (16 + 64 + 100));
    // Little-endian, in order: the pcap magic, version 2.4, two zero words, the snapshot length
    // 65535 and the link type 220.
    const std::vector<uint8_t> file_header{0xd4, 0xc3, 0xb2, 0xa1, 2,    0,    4, 0, 0,   0, 0, 0,
                                           0,    0,    0,    0,    0xff, 0xff, 0, 0, 220, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 24), file_header);

    // Each byte is widened to uint32_t before its shift, because a high byte of 0x80 or more would
    // otherwise be shifted into the sign bit of an int.
    auto u32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    const size_t write_at = 24;
    EXPECT_EQ(u32(write_at + 8), 64u + 128u);  // included length
    // The usbmon header starts at 24 + 16 = 40 and the data 64 bytes later, at 104, which puts the
    // packet's sequence number at 110 and 111.
    const size_t um = write_at + 16;
    EXPECT_EQ(bytes[um + 8], 'S');
    EXPECT_EQ(bytes[um + 9], 3);  // bulk
    EXPECT_EQ(bytes[um + 10], 0x03);
    EXPECT_EQ(bytes[um + 14], '-');
    EXPECT_EQ(bytes[um + 15], 0);
    // Offsets 28, 32 and 36 hold the status, the length of the transfer and the number of bytes
    // captured.
    EXPECT_EQ(u32(um + 28), 0u);
    EXPECT_EQ(u32(um + 32), 128u);
    EXPECT_EQ(u32(um + 36), 128u);
    EXPECT_EQ(bytes[um + 64 + 6], 0x34);  // the packet itself follows
    EXPECT_EQ(bytes[um + 64 + 7], 0x12);

    // Steps over the whole write record and the next pcap header: 24 + 208 + 16 = 248.
    const size_t read_um = write_at + 16 + 64 + 128 + 16;
    EXPECT_EQ(bytes[read_um + 8], 'C');
    EXPECT_EQ(bytes[read_um + 10], 0x82);
    EXPECT_EQ(int32_t(u32(read_um + 28)), -110);  // short after 700 ms
    EXPECT_EQ(u32(read_um + 32), 128u);           // asked for
    EXPECT_EQ(u32(read_um + 36), 100u);           // came
    // Stamps follow the clock: the read completed 700 ms after the write was submitted.
    const int64_t write_us = int64_t(u32(write_at)) * 1000000 + u32(write_at + 4);
    const size_t read_at = read_um - 16;
    // Seconds and microseconds are joined before subtracting, since a gap of 700 ms can cross a
    // second boundary; the product needs 64 bits.
    const int64_t read_us = int64_t(u32(read_at)) * 1000000 + u32(read_at + 4);
    EXPECT_EQ(read_us - write_us, 700000);
    std::remove(path.c_str());
}

struct SequenceCase {
    std::string name;
    std::vector<uint8_t> written;  // empty: no write before the reads
    std::vector<std::vector<uint8_t>> recorded_reads;
    std::vector<std::vector<uint8_t>> expected_reads;
};
void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplaySequence : public testing::TestWithParam<SequenceCase> {};

// The capture always starts with a recorded write. In the case that plays no write, that record is
// still ahead when the read is made, so the case also needs pipe_read to get past it.
TEST_P(ReplaySequence, RenumbersOnlyTheFirstReadAfterAWrite) {
    const auto& c = GetParam();
    CaptureBuilder capture;
    capture.write(request_packet(1));
    for (const auto& r : c.recorded_reads) capture.read(r);
    FakeClock clock;
    std::string error;
    auto replay = CaptureReplay::from_bytes(capture.bytes(), clock, error);
    ASSERT_TRUE(replay) << error;
    if (!c.written.empty()) {
        ASSERT_EQ(replay->pipe_write(kWritePipe, c.written.data(), int(c.written.size()), 1000),
                  int(c.written.size()));
    }
    for (const auto& expected : c.expected_reads) {
        // Asking for 64 bytes is more than any recorded read here holds, so the record arrives
        // whole and n tells its real size.
        std::vector<uint8_t> buffer(64, 0);
        const int n = replay->pipe_read(kReadPipe, buffer.data(), 64, 1000);
        buffer.resize(size_t(n));
        EXPECT_EQ(buffer, expected);
    }
}

const std::vector<uint8_t> kEight{1, 2, 3, 4, 5, 6, 7, 8};
// One byte too short to hold both halves of the sequence, so the replay has to leave it alone
// instead of patching byte 6 only.
const std::vector<uint8_t> kSeven{1, 2, 3, 4, 5, 6, 7};
// kEight with 0x1234 written low byte first over its last two bytes.
const std::vector<uint8_t> kPatched{1, 2, 3, 4, 5, 6, 0x34, 0x12};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaySequence,
    testing::Values(
        SequenceCase{
            "EightBytesAreEnough", request_packet(0x1234), {kEight, kEight}, {kPatched, kEight}},
        // A short first read is the one after the write; the next read is not.
        SequenceCase{"ShortFirstReadUsesUpTheRenumbering",
                     request_packet(0x1234),
                     {kSeven, kEight},
                     {kSeven, kEight}},
        SequenceCase{
            "WriteTooShortToCarryASequence", {0xD2, 0, 0, 0, 0x0A, 0x01}, {kEight}, {kEight}},
        SequenceCase{"NoWriteNoRenumbering", {}, {kEight}, {kEight}}),
    [](const auto& info) { return info.param.name; });

TEST(CaptureReplay, ReturnsNoMoreThanAskedAndSkipsWhatIsNotAPipeCall) {
    // Only the record added by read() is one the replay may use: reads are replayed from
    // completions and writes from submissions, and the other three are the opposite halves or a
    // control transfer.
    CaptureBuilder capture;
    capture
        .add(kEventSubmit, 0x80, 0, 8, {})    // a control transfer's setup
        .add(kEventSubmit, 0x82, 0, 128, {})  // a read's submission
        .read(pattern(128, 0))
        .add(kEventComplete, 0x03, 0, 128, {});  // a write's completion
    FakeClock clock;
    std::string error;
    auto replay = CaptureReplay::from_bytes(capture.bytes(), clock, error);
    ASSERT_TRUE(replay) << error;
    std::vector<uint8_t> buffer(64);
    // The 128-byte record is cut to the 64 bytes asked for. The rest is dropped with it, so the
    // next read returns 0 and not bytes 64 to 127.
    EXPECT_EQ(replay->pipe_read(kReadPipe, buffer.data(), 64, 1000), 64);
    EXPECT_EQ(buffer, pattern(64, 0));
    EXPECT_EQ(replay->pipe_read(kReadPipe, buffer.data(), 64, 1000), 0) << "one record, one read";
}

TEST(CaptureReplay, AUsedUpCaptureIsAnInstrumentThatIsNotThere) {
    FakeClock clock;
    std::string error;
    auto replay =
        CaptureReplay::from_bytes(CaptureBuilder().write(request_packet(1)).bytes(), clock, error);
    ASSERT_TRUE(replay) << error;
    const auto packet = request_packet(1);
    ASSERT_EQ(replay->pipe_write(kWritePipe, packet.data(), 128, 1000), 128);
    uint8_t buffer[128];
    EXPECT_EQ(replay->pipe_write(kWritePipe, packet.data(), 128, 1000), 0);
    EXPECT_EQ(replay->pipe_read(kReadPipe, buffer, 128, 1000), 0);
    EXPECT_EQ(clock.total_slept_ms(), 0u);
}

TEST(CaptureRecorder, ReportsAFileThatCannotBeCreated) {
    FakeClock clock;
    ScriptedTestPipes device(clock);
    std::string error;
    auto recorder = CaptureRecorder::open("/nonexistent-dir/x.pcap", device, clock, error);
    EXPECT_FALSE(recorder);
    EXPECT_NE(error.find("/nonexistent-dir/x.pcap"), std::string::npos) << error;
}

// On Linux /dev/full opens normally and refuses writes with ENOSPC, so open() can fail here only
// if it pushes the file header out before returning.
TEST(CaptureRecorder, AnUnwritableFileFailsAtOpen) {
    FakeClock clock;
    ScriptedTestPipes device(clock);
    std::string error;
    EXPECT_FALSE(CaptureRecorder::open("/dev/full", device, clock, error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
}

// A disk that fills up during a long session: the file may grow to 4 KB only.
int record_until_the_disk_is_full(const std::string& path) {
    // By default this signal ends the process. Ignored, it lets the write past the limit fail with
    // EFBIG, whose text is the "File too large" looked for below.
    signal(SIGXFSZ, SIG_IGN);
    // The hard limit is lowered too, and an unprivileged process cannot raise it again, so this
    // must run in a child process. The return codes 10 to 13 tell which step went wrong there.
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    FakeClock clock;
    ScriptedTestPipes device(clock);
    std::string error;
    auto recorder = CaptureRecorder::open(path, device, clock, error);
    if (!recorder) return 11;
    uint8_t buffer[128];
    // A record takes 80 + 128 = 208 bytes, so the file is full after about 19 of the 2000 reads;
    // the others check that the session still gets its 128 bytes once recording has stopped.
    for (int i = 0; i < 2000; ++i) {
        device.script_read({128, 10, pattern(128, 0)});  // the flushes come with the clock
        if (recorder->pipe_read(kReadPipe, buffer, 128, 1000) != 128) return 12;
    }
    if (recorder->recording_error().find("File too large") == std::string::npos) return 13;
    return 0;
}

TEST(CaptureRecorderDeathTest, AFullDiskEndsTheRecordingNotTheSession) {
    // The name contains the process id, so it is worked out once in the parent and handed to the
    // child; the parent then parses what the child left there.
    const std::string path = temp_capture_path("full_disk");
    EXPECT_EXIT(std::exit(record_until_the_disk_is_full(path)), testing::ExitedWithCode(0),
                "File too large");  // said once, on standard error
    // The kernel took part of a buffer: the capture ends with the last whole record.
    std::vector<CaptureRecord> records;
    std::string error;
    EXPECT_TRUE(parse_capture(read_file(path), records, error)) << error;
    // (4096 - 24) / 208 gives room for 19 whole records, so more than ten must survive.
    EXPECT_GT(records.size(), 10u);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace glintdeck
