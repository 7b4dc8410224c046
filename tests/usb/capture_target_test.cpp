// Where a recording goes, on real files: an existing capture is kept until a whole new one
// replaces it, a FIFO nobody reads is refused at once instead of blocking, "-" writes to
// standard output as the records come, and a folder deleted mid-run ends the recording
// with one line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "capture_test_support.h"
#include "usb/capture_format.h"
#include "usb/capture_recorder.h"

namespace glintdeck {
namespace {

namespace fs = std::filesystem;
using namespace usbtest;
using test::FakeClock;

struct Recording {
    FakeClock clock;
    ScriptedTestPipes device{clock};
    std::string error;

    // `count` exchanges of a request and a 128-byte answer, 110 ms apart.
    void exchanges(CaptureRecorder& recorder, int count) {
        for (int i = 0; i < count; ++i) {
            device.script_write({128, 1, {}});
            device.script_read({128, 1, pattern(128, uint8_t(i))});
            const auto packet = request_packet(uint16_t(i));
            uint8_t answer[128];
            recorder.pipe_write(kWritePipe, packet.data(), 128, 1000);
            recorder.pipe_read(kReadPipe, answer, 128, 1000);
            clock.advance(110);
        }
    }
};

long records_in(const std::vector<uint8_t>& bytes) {
    std::vector<CaptureRecord> records;
    std::string error;
    return parse_capture(bytes, records, error) ? long(records.size()) : -1;
}

class Folder : public testing::Test {
  protected:
    void SetUp() override {
        folder = testing::TempDir() + "glintdeck_target_" + std::to_string(getpid());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string folder;
};

TEST_F(Folder, AnExistingCaptureStaysUntilTheWholeNewOneReplacesIt) {
    const std::string path = folder + "/s.pcap";
    write_file(path, {1, 2, 3});
    Recording r;
    auto recorder = CaptureRecorder::open(path, r.device, r.clock, r.error);
    ASSERT_TRUE(recorder) << r.error;
    r.exchanges(*recorder, 30);  // past a flush
    EXPECT_EQ(read_file(path), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_TRUE(recorder->finish());
    EXPECT_EQ(records_in(read_file(path)), 60);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);  // no temporary left
}

TEST_F(Folder, AFifoNobodyReadsIsRefusedAtOnce) {
    const std::string path = folder + "/s.pcap";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    Recording r;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CaptureRecorder::open(path, r.device, r.clock, r.error));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_NE(r.error.find("not a regular file; --record - writes to standard output"),
              std::string::npos)
        << r.error;
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));  // left as it was
}

TEST_F(Folder, ADeletedFolderEndsTheRecordingWithOneLine) {
    const std::string sub = folder + "/out";
    fs::create_directory(sub);
    Recording r;
    std::FILE* said = std::tmpfile();
    auto recorder = CaptureRecorder::open(sub + "/s.pcap", r.device, r.clock, r.error, said);
    ASSERT_TRUE(recorder) << r.error;
    r.exchanges(*recorder, 20);
    fs::remove_all(sub);
    r.exchanges(*recorder, 40);  // the session goes on
    EXPECT_TRUE(recorder->failed());
    EXPECT_FALSE(recorder->finish());
    std::rewind(said);
    std::string text;
    for (int c; (c = std::fgetc(said)) != EOF;) text += char(c);
    std::fclose(said);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("the file was deleted"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(sub));
}

TEST(CaptureToStandardOutput, RecordsReachThePipeAsTheyCome) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK), 0);
    const int saved = ::dup(STDOUT_FILENO);
    ::fflush(stdout);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    Recording r;
    auto recorder = CaptureRecorder::open("-", r.device, r.clock, r.error);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(pipe_fds[1]);
    ASSERT_TRUE(recorder) << r.error;
    r.exchanges(*recorder, 20);  // 2.2 s of the clock: flushed before the end
    std::vector<uint8_t> bytes(1 << 16);
    const ssize_t n = ::read(pipe_fds[0], bytes.data(), bytes.size());
    ASSERT_GT(n, 0);
    bytes.resize(static_cast<size_t>(n));
    EXPECT_GT(records_in(bytes), 10);
    EXPECT_TRUE(recorder->finish());
    ::close(pipe_fds[0]);
}

}  // namespace
}  // namespace glintdeck
