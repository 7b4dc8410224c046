// The compositing rule and the commit that feeds it: which layer owns a pixel, in which
// colour, and what a commit does and does not change.
#include "display/compositor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "tests/support/golden.h"

namespace glintdeck {
namespace {

constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kCyan = 0x6FDEFF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLightGrey = 0xDEDEDE;
constexpr uint32_t kMenuRed = 0xCE2E1C;
constexpr uint32_t kFrameBlue = 0x30639C;

// LayerStore is 150 kB: the fixture keeps it on the heap, as the program does, rather than
// in the test's stack frame.
struct Fixture {
    std::unique_ptr<LayerStore> store = std::make_unique<LayerStore>();
    FrameBuffer fb;

    void commit_pixel(uint8_t layer, int x, int y) {
        clear_frame_buffer(fb);
        fb.set_pixel(x, y);
        commit_layer(*store, fb, layer);
    }
    test::ScreenPicture screen(ColourColumn column = ColourColumn::screen,
                               uint32_t background = 0) {
        return test::composite_screen(*store, column, background);
    }
};

TEST(Compositor, UnownedPixelKeepsTheBackground) {
    Fixture f;
    f.commit_pixel(1, 10, 20);
    EXPECT_EQ(f.screen().at(11, 20), 0x000000u);
    EXPECT_EQ(f.screen(ColourColumn::print, 0xFFFFFF).at(11, 20), 0xFFFFFFu);
    EXPECT_EQ(f.screen().at(10, 20), kYellow);
}

TEST(Compositor, LowestCommittedLayerWinsWhereLayersOverlap) {
    Fixture f;
    f.commit_pixel(10, 40, 40);  // graticule
    f.commit_pixel(1, 40, 40);   // CH1 trace over it
    f.commit_pixel(12, 41, 40);
    f.commit_pixel(11, 41, 40);  // menu over frame
    f.commit_pixel(5, 42, 40);
    f.commit_pixel(0, 42, 40);  // CH1 status over CH2 status
    const test::ScreenPicture picture = f.screen();
    EXPECT_EQ(picture.at(40, 40), kYellow);
    EXPECT_EQ(picture.at(41, 40), kMenuRed);
    EXPECT_EQ(picture.at(42, 40), kYellow);
}

TEST(Compositor, GraticuleIsWhiteOnScreenAndLightGreyInPrint) {
    Fixture f;
    f.commit_pixel(10, 100, 100);
    EXPECT_EQ(f.screen(ColourColumn::screen).at(100, 100), kWhite);
    EXPECT_EQ(f.screen(ColourColumn::print).at(100, 100), kLightGrey);
}

TEST(Compositor, EveryOtherLayerHasTheSameColourOnScreenAndInPrint) {
    const uint32_t expected[kLayerCount] = {
        kYellow, kYellow, kYellow, kYellow,  kYellow,    kCyan,    kCyan,    kCyan,
        kCyan,   kCyan,   kWhite,  kMenuRed, kFrameBlue, 0xA5A5A5, 0x000000, 0x000000};
    for (uint8_t layer = 0; layer < kLayerCount; ++layer) {
        if (layer == 10) continue;
        Fixture f;
        f.commit_pixel(layer, 7, 9);
        // A background no layer uses, so that the black layers 14 and 15 show too.
        EXPECT_EQ(f.screen(ColourColumn::screen, 0x010203).at(7, 9), expected[layer])
            << "layer " << int{layer};
        EXPECT_EQ(f.screen(ColourColumn::print, 0x010203).at(7, 9), expected[layer])
            << "layer " << int{layer};
    }
}

TEST(Compositor, NeverCommittedSlotDoesNotShowEvenWithData) {
    Fixture f;
    f.commit_pixel(12, 0, 0);
    std::memset(f.store->layers[3], 0xFF, kShownBytes);  // data, but no commit
    const test::ScreenPicture picture = f.screen();
    EXPECT_EQ(picture.at(0, 0), kFrameBlue);
    EXPECT_EQ(picture.at(1, 0), 0x000000u);
    EXPECT_EQ(picture.at(319, 233), 0x000000u);
}

TEST(CommitLayer, FirstBlankCommitMarksTheLayerWithoutMovingTheCount) {
    Fixture f;
    commit_layer(*f.store, f.fb, 3);
    EXPECT_EQ(f.store->committed[3], 1);
    EXPECT_EQ(f.store->change_count.load(), 0u);
    f.fb.set_pixel(5, 7);
    commit_layer(*f.store, f.fb, 3);
    EXPECT_EQ(f.store->change_count.load(), 1u);
}

TEST(CommitLayer, BlankCommitRemovesTheTraceWithoutMovingTheCount) {
    Fixture f;
    f.commit_pixel(1, 60, 60);
    ASSERT_EQ(f.store->change_count.load(), 1u);
    clear_frame_buffer(f.fb);
    commit_layer(*f.store, f.fb, 1);
    EXPECT_EQ(f.store->change_count.load(), 1u);
    EXPECT_EQ(f.store->committed[1], 1);
    EXPECT_EQ(f.screen().at(60, 60), 0x000000u);
}

TEST(CommitLayer, SamePictureTwiceAdvancesTheCountTwice) {
    Fixture f;
    f.fb.set_pixel(3, 3);
    commit_layer(*f.store, f.fb, 6);
    commit_layer(*f.store, f.fb, 6);
    EXPECT_EQ(f.store->change_count.load(), 2u);
}

// picture_count follows what the compositor would show, change_count every commit with
// content: the window repaints only when both have moved.
TEST(CommitLayer, PictureCountMovesOnlyWhenTheShownPictureChanges) {
    struct Step {
        const char* what;
        uint8_t layer;
        int pixel_x;  // -1: a blank picture
        uint32_t change_count, picture_count;
    };
    const Step steps[] = {
        {"blank start-up commit", 1, -1, 0, 0},
        {"a trace", 1, 60, 1, 1},
        {"the same trace again", 1, 60, 2, 1},
        {"the trace moved", 1, 61, 3, 2},
        {"the same picture on another layer", 6, 61, 4, 3},
        {"cleared", 1, -1, 4, 4},
        {"cleared again", 1, -1, 4, 4},
    };
    Fixture f;
    for (const Step& step : steps) {
        clear_frame_buffer(f.fb);
        if (step.pixel_x >= 0) f.fb.set_pixel(step.pixel_x, 60);
        commit_layer(*f.store, f.fb, step.layer);
        EXPECT_EQ(f.store->change_count.load(), step.change_count) << step.what;
        EXPECT_EQ(f.store->picture_count.load(), step.picture_count) << step.what;
    }
}

TEST(CommitLayer, FirstCommitOfDataAlreadyInTheSlotChangesThePicture) {
    Fixture f;
    f.fb.set_pixel(8, 8);
    std::memcpy(f.store->layers[2], f.fb.bytes, kShownBytes);  // there, but not shown
    commit_layer(*f.store, f.fb, 2);
    EXPECT_EQ(f.store->picture_count.load(), 1u);
}

TEST(CommitLayer, CopiesOnlyTheShownRowsAndLeavesTheFrameBufferAsItWas) {
    Fixture f;
    f.fb.set_pixel(0, 0);
    f.fb.set_pixel(319, 233);
    f.fb.set_pixel(5, 234);  // glyph overhang below the screen
    f.fb.set_pixel(5, 239);
    const FrameBuffer before = f.fb;
    commit_layer(*f.store, f.fb, 2);
    EXPECT_EQ(std::memcmp(before.bytes, f.fb.bytes, kFrameBufferBytes), 0);
    EXPECT_EQ(std::memcmp(f.store->layers[2], f.fb.bytes, kShownBytes), 0);
    for (int i = kShownBytes; i < kFrameBufferBytes; ++i) {
        ASSERT_EQ(f.store->layers[2][i], 0) << "byte " << i;
    }
}

TEST(CommitLayer, OnlyOverhangBelowTheScreenCountsAsBlank) {
    Fixture f;
    f.fb.set_pixel(100, 235);
    commit_layer(*f.store, f.fb, 0);
    EXPECT_EQ(f.store->change_count.load(), 0u);
}

TEST(CommitLayer, LayerAbove15ChangesNothing) {
    for (int layer : {16, 17, 200, 255}) {
        Fixture f;
        f.commit_pixel(4, 9, 9);
        const auto before = std::make_unique<LayerStore>();
        std::memcpy(before->layers, f.store->layers, sizeof before->layers);
        std::memcpy(before->committed, f.store->committed, sizeof before->committed);
        std::memset(f.fb.bytes, 0xA5, sizeof f.fb.bytes);
        commit_layer(*f.store, f.fb, static_cast<uint8_t>(layer));
        EXPECT_EQ(std::memcmp(before->layers, f.store->layers, sizeof before->layers), 0)
            << "layer " << layer;
        EXPECT_EQ(std::memcmp(before->committed, f.store->committed, sizeof before->committed), 0)
            << "layer " << layer;
        EXPECT_EQ(f.store->change_count.load(), 1u) << "layer " << layer;
    }
}

// Random stacks against the per-pixel search: layers of different densities (sparse like a
// trace, dense like a filled menu), random committed flags, both colour columns, and a
// surface wider than the screen whose extra columns must stay untouched, layers over all
// rows or a span of them; composited onto what the surface holds and as a whole picture
// over a background.
TEST(Compositor, MatchesThePerPixelSearchOnRandomStacks) {
    std::mt19937 random(20261222);
    constexpr int kStride = kScreenWidth + 13;
    constexpr uint32_t kUntouched = 0xABCDEF;
    for (int round = 0; round < 40; ++round) {
        auto store = std::make_unique<LayerStore>();
        for (int layer = 0; layer < kLayerCount; ++layer) {
            const int density = std::uniform_int_distribution<int>(0, 4)(random);
            // Half the layers hold pixels in a span of rows only (a trace, a menu), so that
            // parts of the screen have few layers over them and others many.
            int first_row = 0, end_row = kScreenHeight;
            if (random() & 1) {
                first_row = std::uniform_int_distribution<int>(0, kScreenHeight - 1)(random);
                end_row = std::uniform_int_distribution<int>(first_row, kScreenHeight)(random);
            }
            for (int i = 0; i < kShownBytes; ++i) {
                if (i / kRowBytes < first_row || i / kRowBytes >= end_row) {
                    store->layers[layer][i] = 0;
                    continue;
                }
                uint8_t byte = static_cast<uint8_t>(random());
                for (int d = 0; d < density; ++d) byte &= static_cast<uint8_t>(random());
                store->layers[layer][i] = density == 4 && (random() & 1) ? 0xFF : byte;
            }
            // The first round commits all 16: more owners than a vector band takes.
            store->committed[layer] = static_cast<uint8_t>(round == 0 || random() % 3 != 0);
        }
        const ColourColumn column = round % 2 ? ColourColumn::print : ColourColumn::screen;
        std::vector<uint32_t> fast(kStride * kScreenHeight, kUntouched);
        std::vector<uint32_t> plain(kStride * kScreenHeight, kUntouched);
        std::vector<uint32_t> oracle(kStride * kScreenHeight, kUntouched);
        composite_into(*store, RgbSurface{fast.data(), kStride}, column);
        composite_into_reference(*store, RgbSurface{plain.data(), kStride}, column);
        composite_into_naive(*store, RgbSurface{oracle.data(), kStride}, column);
        ASSERT_EQ(fast, oracle) << "round " << round;
        ASSERT_EQ(plain, oracle) << "round " << round;
        // The whole picture, background and layers written in one pass, against the
        // background filled first and the per-pixel search over it.
        constexpr uint32_t kBackground = 0x123456;
        std::vector<uint32_t> painted(kStride * kScreenHeight, kUntouched);
        paint_picture(*store, RgbSurface{painted.data(), kStride}, column, kBackground);
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                uint32_t& pixel = oracle[y * kStride + x];
                if (pixel == kUntouched) pixel = kBackground;
            }
        }
        composite_into_naive(*store, RgbSurface{oracle.data(), kStride}, column);
        ASSERT_EQ(painted, oracle) << "round " << round;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = kScreenWidth; x < kStride; ++x) {
                ASSERT_EQ(fast[y * kStride + x], kUntouched) << x << ", " << y;
            }
        }
    }
}

// A fixed stack over every screen region, as the window would show it.
TEST(Compositor, FixedStackMatchesItsGoldenPicture) {
    Fixture f;
    clear_frame_buffer(f.fb);
    for (int x = 0; x < kScreenWidth; ++x) {
        for (int y : {0, 17, 218, 233}) f.fb.set_pixel(x, y);
    }
    commit_layer(*f.store, f.fb, 12);
    clear_frame_buffer(f.fb);
    for (int y = 18; y <= 218; ++y) {
        for (int x = 264; x < kScreenWidth; ++x) f.fb.set_pixel(x, y);
    }
    commit_layer(*f.store, f.fb, 11);
    clear_frame_buffer(f.fb);
    for (int x = 13; x <= 263; x += 25) {
        for (int y = 18; y <= 218; ++y) f.fb.set_pixel(x, y);
    }
    for (int y = 18; y <= 218; y += 25) {
        for (int x = 13; x <= 263; ++x) f.fb.set_pixel(x, y);
    }
    commit_layer(*f.store, f.fb, 10);
    clear_frame_buffer(f.fb);
    for (int x = 13; x <= 300; ++x) f.fb.set_pixel(x, 118 + (x % 50 < 25 ? -40 : 40));
    commit_layer(*f.store, f.fb, 6);
    clear_frame_buffer(f.fb);
    for (int x = 13; x <= 300; ++x) f.fb.set_pixel(x, 30 + x / 2);
    commit_layer(*f.store, f.fb, 1);
    EXPECT_TRUE(test::matches_golden(*f.store, "compositor_fixed_stack"));
}

}  // namespace
}  // namespace glintdeck
