#include "overlay/cursor_drawing.h"

#include <algorithm>
#include <cmath>

namespace glintdeck {

namespace {

struct Clip {
    FramePixels frame;
    void set(int x, int y, uint32_t colour) const {
        if (x >= 0 && y >= 0 && x < frame.width && y < frame.height)
            frame.pixels[y * frame.stride + x] = colour;
    }
};

// Dashes of four parts lit and one dark, in instrument pixels, so they scale with it.
bool dash_lit(int along, int scale) {
    return (along / std::max(1, scale)) % 5 < 4;
}

// The digits 1 and 2 in 3 x 5 cells, top row first, bit 2 the left column: the number of a
// cursor beside its line.
constexpr uint8_t kDigitRows[2][5] = {{2, 6, 2, 2, 7}, {6, 1, 2, 4, 7}};

void digit(const Clip& clip, int x, int y, int number, int size, uint32_t colour) {
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column) {
            if ((kDigitRows[number - 1][row] & (4 >> column)) == 0) continue;
            for (int dy = 0; dy < size; ++dy)
                for (int dx = 0; dx < size; ++dx)
                    clip.set(x + column * size + dx, y + row * size + dy, colour);
        }
}

void vertical_line(const Clip& clip, int x, int y0, int y1, int width, int scale, uint32_t colour) {
    for (int y = y0; y < y1; ++y) {
        if (!dash_lit(y - y0, scale)) continue;
        for (int w = 0; w < width; ++w) clip.set(x + w, y, colour);
    }
}

void horizontal_line(const Clip& clip, int y, int x0, int x1, int width, int scale,
                     uint32_t colour) {
    for (int x = x0; x < x1; ++x) {
        if (!dash_lit(x - x0, scale)) continue;
        for (int w = 0; w < width; ++w) clip.set(x, y + w, colour);
    }
}

// A filled triangle with its tip at (x, y), `size` long, pointing along (dx, dy).
void arrow(const Clip& clip, int x, int y, int dx, int dy, int size, uint32_t colour) {
    for (int d = 0; d < size; ++d) {
        const int half = d / 2;
        for (int s = -half; s <= half; ++s) {
            if (dx != 0)
                clip.set(x - dx * d, y + s, colour);
            else
                clip.set(x + s, y - dy * d, colour);
        }
    }
}

}  // namespace

double cursor_frame_position(const CursorPlace& place, CursorId id, ScreenPlacement p) {
    // The middle of the instrument pixel the position falls in.
    const double origin = is_time_cursor(id) ? p.left : p.top;
    return origin + (place.at + 0.5) * p.scale;
}

void draw_cursors(const CursorSet& cursors, const StateRecord& state, FramePixels frame,
                  ScreenPlacement p) {
    const Clip clip{frame};
    const int width = p.scale >= 3 ? 2 : 1;
    const int cell = std::max(1, p.scale);  // a label's pixel: one instrument pixel
    const int grid_x0 = p.left + kGridLeft * p.scale, grid_x1 = p.left + (kGridRight + 1) * p.scale;
    const int grid_y0 = p.top + kGridTop * p.scale, grid_y1 = p.top + (kGridBottom + 1) * p.scale;
    const int arrow_size = 7 * p.scale;
    for (int i = 0; i < kCursorCount; ++i) {
        const auto id = static_cast<CursorId>(i);
        if (!cursors.is_shown(id)) continue;
        const CursorPlace place = cursor_place(cursors, id, state);
        if (!place.known) continue;
        const int at =
            static_cast<int>(std::floor(cursor_frame_position(place, id, p))) - width / 2;
        // The second cursor of a pair is told apart by its offset dashes.
        const int shift = (id == CursorId::t2 || id == CursorId::v2) ? 2 * p.scale : 0;
        const int off = static_cast<int>(place.off);
        if (is_time_cursor(id)) {
            vertical_line(clip, at, grid_y0 + shift, grid_y1, width, p.scale, kTimeCursorColour);
            const int middle = (grid_y0 + grid_y1) / 2 + (id == CursorId::t2 ? arrow_size : 0);
            if (off != 0)
                arrow(clip, at + off * (width - 1), middle, off, 0, arrow_size, kTimeCursorColour);
            // The number just inside the grid, right of the line (left of it at the right edge),
            // t2's lower than t1's.
            const int label_x = place.at > kGridRight - 6 ? at - 4 * cell : at + width + cell;
            digit(clip, label_x, grid_y0 + cell + shift * 4, id == CursorId::t1 ? 1 : 2, cell,
                  kTimeCursorColour);
        } else {
            horizontal_line(clip, at, grid_x0 + shift, grid_x1, width, p.scale, kVoltCursorColour);
            const int middle = (grid_x0 + grid_x1) / 2 + (id == CursorId::v2 ? arrow_size : 0);
            if (off != 0)
                arrow(clip, middle, at + off * (width - 1), 0, off, arrow_size, kVoltCursorColour);
            // The number inside the grid's right edge, above the line (below it at the top).
            const int label_y = place.at < kGridTop + 6 ? at + width + cell : at - 6 * cell;
            digit(clip, grid_x1 - 4 * cell - shift * 4, label_y, id == CursorId::v1 ? 1 : 2, cell,
                  kVoltCursorColour);
        }
    }
}

}  // namespace glintdeck
