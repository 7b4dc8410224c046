// Cursors over the enlarged screen: the line on the device pixels of its column or row, an
// arrow on the edge for a cursor outside the grid, and no allocation at full HD.
#include "overlay/cursor_drawing.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/allocation_counter.h"

namespace glintdeck {
namespace {

struct Frame {
    int width, height;
    std::vector<uint32_t> pixels;
    Frame(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
    FramePixels view() { return {pixels.data(), width, height, width}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    int count(uint32_t colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += at(x, y) == colour;
        return n;
    }
};

StateRecord settings() {
    StateRecord s;
    s.timebase = 10;
    return s;
}

TEST(CursorDrawing, LinesOnTheirColumnAndRowArrowsOnTheEdge) {
    const StateRecord s = settings();
    CursorSet cursors;
    cursors.show(CursorId::t1, true);
    cursors.show(CursorId::v1, true);
    cursors.show(CursorId::v2, true);
    move_cursor_to(cursors, CursorId::t1, 100, s);
    move_cursor_to(cursors, CursorId::v1, 50, s);
    cursors.volts[1] = -1e3;  // far below the grid
    Frame frame(1920, 1080);
    const ScreenPlacement p{320, 72, 4};
    draw_cursors(cursors, s, frame.view(), p);
    // Instrument x 100 covers device columns 720..723; the two-pixel line sits in its middle.
    const int grid_y0 = 72 + kGridTop * 4, grid_y1 = 72 + (kGridBottom + 1) * 4;
    EXPECT_GT(frame.count(kTimeCursorColour, 721, grid_y0, 723, grid_y1), 400);
    EXPECT_EQ(frame.count(kTimeCursorColour, 0, 0, 720, 1080), 0);
    EXPECT_EQ(frame.count(kTimeCursorColour, 0, 0, 1920, grid_y0), 0);
    const int row50 = 72 + 50 * 4;
    EXPECT_GT(
        frame.count(kVoltCursorColour, 320 + kGridLeft * 4, row50 + 1, 320 + 264 * 4, row50 + 3),
        600);
    // v2 lies on the bottom row of the grid with an arrow over it pointing down.
    const int bottom = 72 + kGridBottom * 4;
    EXPECT_GT(frame.count(kVoltCursorColour, 0, bottom + 1, 1920, bottom + 3), 600);
    // Its tip on the line, its wide end above: narrow near the line, wide far from it.
    const int middle = 320 + (kGridLeft + kGridRight + 1) * 2 + 28;
    const int near_tip =
        frame.count(kVoltCursorColour, middle - 20, bottom - 2, middle + 20, bottom - 1);
    const int far =
        frame.count(kVoltCursorColour, middle - 20, bottom - 24, middle + 20, bottom - 23);
    EXPECT_GT(far, near_tip + 6);
    EXPECT_EQ(frame.count(kVoltCursorColour, 0, bottom + 3, 1920, 1080), 0);
}

TEST(CursorDrawing, HiddenCursorsDrawNothingAndNothingIsAllocated) {
    const StateRecord s = settings();
    Frame frame(1920, 1080);
    CursorSet cursors;
    place_default_cursors(cursors, s);
    draw_cursors(cursors, s, frame.view(), {320, 72, 4});
    EXPECT_EQ(frame.count(0, 0, 0, 1920, 1080), 1920 * 1080);
    for (bool& shown : cursors.shown) shown = true;
    const uint64_t before = test::allocation_count();
    draw_cursors(cursors, s, frame.view(), {320, 72, 4});
    EXPECT_EQ(test::allocation_count(), before);
    // A frame smaller than the screen is clipped, not overrun.
    Frame small(100, 80);
    draw_cursors(cursors, s, small.view(), {-60, -40, 1});
    EXPECT_GT(small.count(kTimeCursorColour, 0, 0, 100, 80) +
                  small.count(kVoltCursorColour, 0, 0, 100, 80),
              0);
}

}  // namespace
}  // namespace glintdeck
