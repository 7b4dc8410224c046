// The encoded screen is served again only for the picture and the format it was made from.
#include "remote/screen_image_cache.h"

#include <gtest/gtest.h>

namespace glintdeck {
namespace {

TEST(ScreenImageCache, ServesAnEncodingOnlyForItsPictureAndFormat) {
    ScreenImageCache cache;
    std::string out = "untouched";
    EXPECT_FALSE(cache.find(ImageFormat::png, 0, out));  // nothing kept: not even picture 0
    EXPECT_EQ(out, "untouched");

    cache.keep(ImageFormat::png, 7, "png of 7");
    cache.keep(ImageFormat::bmp, 7, "bmp of 7");
    ASSERT_TRUE(cache.find(ImageFormat::png, 7, out));
    EXPECT_EQ(out, "png of 7");
    ASSERT_TRUE(cache.find(ImageFormat::bmp, 7, out));
    EXPECT_EQ(out, "bmp of 7");
    EXPECT_FALSE(cache.find(ImageFormat::png, 8, out));  // the picture moved on

    cache.keep(ImageFormat::png, 8, "png of 8");
    ASSERT_TRUE(cache.find(ImageFormat::png, 8, out));
    EXPECT_EQ(out, "png of 8");
    EXPECT_FALSE(cache.find(ImageFormat::png, 7, out));  // one picture per format is kept
    EXPECT_FALSE(cache.find(ImageFormat::bmp, 8, out));  // the BMP is still of picture 7
}

}  // namespace
}  // namespace glintdeck
