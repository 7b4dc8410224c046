// The picture helper must fail a region or a drawing that leaves the frame buffer instead
// of reading or writing another row's bytes or past the storage.
#include "tests/support/ascii_picture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>

namespace glintdeck::test {
namespace {

TEST(AsciiPicture, RegionsAndDrawingsOutsideTheFrameBufferFail) {
    FrameBuffer fb;
    fb.set_pixel(319, 239);
    EXPECT_TRUE(region_matches(fb, 318, 238, {"..", ".#"}));
    EXPECT_FALSE(region_matches(fb, 318, 239, {"...", "..."}));  // column 320 is row 240's
    EXPECT_FALSE(region_matches(fb, 0, 239, {".", "."}));
    EXPECT_FALSE(region_matches(fb, -1, 0, {"."}));
    EXPECT_EQ(region_picture(fb, 318, 239, 3, 2), (std::vector<std::string>{".#?", "???"}));

    const FrameBuffer before = fb;
    EXPECT_NONFATAL_FAILURE(paint_picture(fb, 319, 0, {"##"}), "outside the frame buffer");
    EXPECT_TRUE(fb.pixel(319, 0));
    EXPECT_FALSE(fb.pixel(0, 1));  // not wrapped into the next row
    fb.clear_pixel(319, 0);
    EXPECT_EQ(std::memcmp(before.bytes, fb.bytes, kFrameBufferBytes), 0);
}

}  // namespace
}  // namespace glintdeck::test
