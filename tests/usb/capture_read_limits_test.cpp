// A capture is judged as it is read: a file that is no capture, or is garbage after a good
// header, is refused after its first bytes, and nothing grows past the size limit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "capture_test_support.h"
#include "usb/capture_replay.h"

namespace glintdeck {
namespace {

using namespace usbtest;
using test::FakeClock;

long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A sparse file: a good file header, then `size` bytes in all, the rest zeros that take no
// disk.
std::string sparse_capture(const std::string& name, off_t size) {
    const std::string path = temp_capture_path(name);
    write_file(path, CaptureBuilder().bytes());
    if (truncate(path.c_str(), size) != 0) ADD_FAILURE() << "cannot size " << path;
    return path;
}

struct LimitCase {
    std::string name;
    std::function<std::string()> make_file;  // the path to open
    std::string expected_error;
};
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

// In a child of its own, so that the peak resident size is this open's alone: exits 0 when
// the capture was refused with the expected reason while the peak grew by under 64 MiB.
int open_within_memory(const std::string& path, const std::string& expected_error) {
    const long before = peak_resident_kib();
    FakeClock clock;
    std::string error;
    if (CaptureReplay::open(path, clock, error)) return 10;
    if (error.find(expected_error) == std::string::npos) {
        std::fprintf(stderr, "said: %s\n", error.c_str());
        return 11;
    }
    const long grew_kib = peak_resident_kib() - before;
    if (grew_kib >= 64 * 1024) {
        std::fprintf(stderr, "peak grew by %ld KiB\n", grew_kib);
        return 12;
    }
    return 0;
}

class CaptureReadLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(CaptureReadLimits, RefusesEarlyWithoutGrowing) {
    const std::string path = GetParam().make_file();
    const std::string expected = GetParam().expected_error;
    EXPECT_EXIT(std::exit(open_within_memory(path, expected)), testing::ExitedWithCode(0), "");
    if (path.rfind("/dev/", 0) != 0) std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureReadLimits,
    testing::Values(LimitCase{"DevZero", [] { return std::string("/dev/zero"); },
                              "/dev/zero: not a pcap capture (magic 00000000)"},
                    LimitCase{"GarbageAfterAGoodHeader",
                              [] { return sparse_capture("garbage", 500 << 20); },
                              "record 1 at byte 24: 0 bytes, shorter than the usbmon header"},
                    LimitCase{"LargerThanTheLimit",
                              [] { return sparse_capture("too_large", (off_t{1} << 30) + 1); },
                              "too large for a capture (over 1024 MiB)"}),
    [](const auto& info) { return info.param.name; });

TEST(CaptureReadLimits, AStreamIsReadToItsEndThroughAPipe) {
    // The size a pipe claims is 0: the capture is read to its end all the same.
    const std::vector<uint8_t> capture =
        CaptureBuilder().write(request_packet(1)).read(pattern(128, 0)).bytes();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], capture.data(), capture.size()), ssize_t(capture.size()));
    close(fds[1]);
    FakeClock clock;
    std::string error;
    auto replay = CaptureReplay::open("/dev/fd/" + std::to_string(fds[0]), clock, error);
    close(fds[0]);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->records_left(), 2u);
}

}  // namespace
}  // namespace glintdeck
