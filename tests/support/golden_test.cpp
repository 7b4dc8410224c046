// The golden-picture helper every whole-screen test relies on: a fault here would let
// wrong pictures pass everywhere, so its comparison and its update switch are pinned down.
#include "tests/support/golden.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace glintdeck::test {
namespace {

// Sets or clears GLINTDECK_UPDATE_GOLDEN for one test and restores it afterwards.
class UpdateSwitch {
  public:
    // The old value is copied before the variable changes, since setenv and unsetenv may
    // invalidate the pointer getenv returned. A null `value` means the test runs with the variable
    // unset.
    explicit UpdateSwitch(const char* value) {
        if (const char* old = std::getenv(kName)) saved_ = old;
        if (value) {
            setenv(kName, value, 1);
        } else {
            unsetenv(kName);
        }
    }
    // An empty `saved_` means the variable did not exist before, so it is removed again and not
    // left behind as an empty string.
    ~UpdateSwitch() {
        if (saved_) {
            setenv(kName, saved_->c_str(), 1);
        } else {
            unsetenv(kName);
        }
    }

  private:
    static constexpr const char* kName = "GLINTDECK_UPDATE_GOLDEN";
    std::optional<std::string> saved_;
};

// Gives each test its own folder, named after the process id and the test, so that tests running
// in parallel processes do not overwrite each other's pictures.
class GoldenHelper : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("golden_helper_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string file(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

// Each channel follows its own formula, so swapped channels or swapped axes change the picture.
// Pixel (17, 5) is 0x770F14: 17 * 7 = 0x77, 5 * 3 = 0x0F, 17 ^ 5 = 0x14. The top byte stays zero
// because a PNG round trip cannot carry it.
ScreenPicture sample_picture() {
    ScreenPicture picture;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            picture.pixels[y * kScreenWidth + x] = static_cast<uint32_t>(
                ((x * 7) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x ^ y) & 0xFF));
        }
    }
    return picture;
}

TEST_F(GoldenHelper, PngRoundTripKeepsEveryColourAndTheSize) {
    const ScreenPicture picture = sample_picture();
    ASSERT_TRUE(write_png(file("p.png"), picture.pixels.data(), kScreenWidth, kScreenHeight));
    std::vector<uint32_t> back;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(read_png(file("p.png"), back, width, height));
    EXPECT_EQ(width, kScreenWidth);
    EXPECT_EQ(height, kScreenHeight);
    EXPECT_EQ(back, picture.pixels);
}

TEST_F(GoldenHelper, MismatchReportsCountAndFirstPixelAndWritesActual) {
    // The test run itself may have been started with the switch on; the mismatch below would then
    // rewrite the golden and pass.
    UpdateSwitch off(nullptr);
    ScreenPicture picture = sample_picture();
    ASSERT_TRUE(write_png(file("g.png"), picture.pixels.data(), kScreenWidth, kScreenHeight));
    EXPECT_TRUE(matches_golden_file(picture, file("g.png")));
    EXPECT_FALSE(std::filesystem::exists(file("g_actual.png")));

    // Both new values differ from the sample's, which has 0x770F14 at the first place and 0x3458E4
    // at the second. Row 5 comes before row 200, so (17, 5) must be the one reported.
    picture.pixels[5 * kScreenWidth + 17] = 0x123456;
    picture.pixels[200 * kScreenWidth + 300] = 0x000001;
    const ::testing::AssertionResult result = matches_golden_file(picture, file("g.png"));
    ASSERT_FALSE(result);
    EXPECT_THAT(result.message(), ::testing::HasSubstr("2 pixels differ"));
    EXPECT_THAT(result.message(), ::testing::HasSubstr("first at (17, 5)"));
    EXPECT_THAT(result.message(), ::testing::HasSubstr("actual 0x123456"));

    std::vector<uint32_t> written;
    int width = 0;
    int height = 0;
    // The saved file must hold the failing picture with both changes, not a copy of the golden.
    ASSERT_TRUE(read_png(file("g_actual.png"), written, width, height));
    EXPECT_EQ(written, picture.pixels);
}

// Takes one file through three states: absent, created by an update, then compared normally. The
// inner scopes end each switch before the next one starts, so each restores the value it found.
TEST_F(GoldenHelper, MissingGoldenFailsUnlessUpdating) {
    const ScreenPicture picture = sample_picture();
    {
        UpdateSwitch off(nullptr);
        const ::testing::AssertionResult result = matches_golden_file(picture, file("new.png"));
        EXPECT_FALSE(result);
        EXPECT_THAT(result.message(), ::testing::HasSubstr("GLINTDECK_UPDATE_GOLDEN=1"));
    }
    {
        UpdateSwitch on("1");
        EXPECT_TRUE(matches_golden_file(picture, file("new.png")));
    }
    UpdateSwitch off(nullptr);
    EXPECT_TRUE(matches_golden_file(picture, file("new.png")));
}

TEST_F(GoldenHelper, UpdateRewritesAChangedGolden) {
    ScreenPicture picture = sample_picture();
    ASSERT_TRUE(write_png(file("g.png"), picture.pixels.data(), kScreenWidth, kScreenHeight));
    // The sample has 0 here, so the file on disk and the picture now differ in one pixel. The last
    // comparison can pass only if the update really replaced the file.
    picture.pixels[0] = 0xFFFFFF;
    {
        UpdateSwitch on("1");
        EXPECT_TRUE(matches_golden_file(picture, file("g.png")));
    }
    UpdateSwitch off(nullptr);
    EXPECT_TRUE(matches_golden_file(picture, file("g.png")));
}

TEST_F(GoldenHelper, WrongSizedGoldenFails) {
    UpdateSwitch off(nullptr);
    // Four pixels are far fewer than the comparison loop would index, so the size check has to
    // reject this file first.
    const uint32_t tiny[4] = {};
    ASSERT_TRUE(write_png(file("small.png"), tiny, 2, 2));
    const ::testing::AssertionResult result =
        matches_golden_file(sample_picture(), file("small.png"));
    EXPECT_FALSE(result);
    EXPECT_THAT(result.message(), ::testing::HasSubstr("2 x 2"));
}

}  // namespace
}  // namespace glintdeck::test
