// The frame buffer's addressing at the edges of its storage, and the debug builds' stop on
// a pixel outside it.

#include "display/frame_buffer.h"

#include <gtest/gtest.h>

#include <utility>

namespace glintdeck {
namespace {

TEST(FrameBufferTest, CornersOfTheStorageAddressTheirOwnBits) {
    FrameBuffer fb;
    fb.set_pixel(0, 0);
    fb.set_pixel(kScreenWidth - 1, kStoredRows - 1);  // row 239: below the shown rows
    EXPECT_EQ(fb.bytes[0], 0x80);
    EXPECT_EQ(fb.bytes[kFrameBufferBytes - 1], 0x01);
    EXPECT_TRUE(fb.pixel(kScreenWidth - 1, kStoredRows - 1));
    fb.clear_pixel(0, 0);
    EXPECT_EQ(fb.bytes[0], 0);
}

TEST(FrameBufferDeathTest, DebugBuildsStopOnAPixelOutsideTheStorage) {
#ifdef NDEBUG
    GTEST_SKIP() << "the bounds check is compiled into debug builds only";
#else
    const std::pair<int, int> outside[] = {{320, 0}, {-1, 0}, {0, 240}, {0, -1}, {400, 239}};
    for (const auto& [x, y] : outside) {
        FrameBuffer fb;
        EXPECT_DEATH(fb.set_pixel(x, y), "in_storage") << x << ", " << y;
        EXPECT_DEATH(fb.clear_pixel(x, y), "in_storage") << x << ", " << y;
        EXPECT_DEATH((void)fb.pixel(x, y), "in_storage") << x << ", " << y;
    }
#endif
}

}  // namespace
}  // namespace glintdeck
