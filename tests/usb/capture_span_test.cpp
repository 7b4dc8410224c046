// A capture's length as the replay plays it, on real files: stamps in order, a first stamp
// later than the last (a bit flip), one that jumps back in the middle.
#include "usb/capture_span.h"

#include <gtest/gtest.h>

#include "capture_test_support.h"

namespace glintdeck {
namespace {

using namespace usbtest;

// A capture of one write and one read per stamp, stamps in microseconds.
std::vector<uint8_t> capture_with_stamps(const std::vector<int64_t>& stamps) {
    CaptureBuilder builder;
    for (size_t i = 0; i < stamps.size(); ++i) builder.read(pattern(8, uint8_t(i)));
    std::vector<uint8_t> bytes = builder.bytes();
    size_t at = kPcapFileHeaderSize;
    for (const int64_t stamp : stamps) {
        const uint32_t seconds = uint32_t(stamp / 1000000), micros = uint32_t(stamp % 1000000);
        for (int b = 0; b < 4; ++b) {
            bytes[at + b] = uint8_t(seconds >> (8 * b));
            bytes[at + 4 + b] = uint8_t(micros >> (8 * b));
        }
        at += kRecordHeadersSize + 8;
    }
    return bytes;
}

struct SpanCase {
    const char* name;
    std::vector<int64_t> stamps;
    int64_t span_us;
};

class CaptureSpan : public testing::TestWithParam<SpanCase> {};

TEST_P(CaptureSpan, CountsOnlyTheStepsForward) {
    const std::string path = temp_capture_path(std::string("span_") + GetParam().name);
    write_file(path, capture_with_stamps(GetParam().stamps));
    EXPECT_EQ(capture_span_us(path), GetParam().span_us);
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, CaptureSpan,
    testing::Values(SpanCase{"InOrder", {1'000'000, 1'500'000, 3'000'000}, 2'000'000},
                    // The first stamp's top bit flipped: it lies after the last one.
                    SpanCase{"FirstLaterThanLast",
                             {int64_t(0x80000001) * 1'000'000, 1'500'000, 3'000'000},
                             1'500'000},
                    SpanCase{
                        "BackInTheMiddle", {1'000'000, 2'000'000, 500'000, 1'500'000}, 2'000'000},
                    SpanCase{"OneRecord", {7'000'000}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureSpan, NoRecordOrNoFileIsMinusOne) {
    const std::string path = temp_capture_path("span_empty");
    write_file(path, CaptureBuilder().bytes());
    EXPECT_EQ(capture_span_us(path), -1);
    EXPECT_EQ(capture_span_us(path + ".missing"), -1);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace glintdeck
