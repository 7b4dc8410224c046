// The screen's two fixed layers: the frame around the waveform window (layer 12) and the
// grid with its border, the soft-key dividers and the grid label (layer 10).
#include "wave/graticule.h"

#include <cstring>

#include "text/glyphs.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

// Waveform window and grid geometry, in pixels.
constexpr int kWindowLeft = 13, kWindowRight = 263, kWindowTop = 18, kWindowBottom = 218;
constexpr int kStep = 5, kDivision = 25;
constexpr int kCentreX = 138, kCentreY = 118;
constexpr int kPanelLeft = 264;  // soft-key column, x 264..319 = byte columns 33..39
constexpr int kFirstDot = kWindowLeft + kStep, kLastDot = kWindowRight - kStep;  // 18, 258
constexpr int kDividerRows[] = {58, 98, 138, 178};

// Grid label cells, font_8x9, from byte column 15 (x 120) on rows 205..213.
constexpr int kLabelColumn = 15, kLabelRow = 205, kLoweredBy = 2;

void set_span(FrameBuffer& fb, int y, int x_first, int x_last) {
    for (int x = x_first; x <= x_last; ++x) fb.set_pixel(x, y);
}

void fill_rows(FrameBuffer& fb, int first, int last, uint8_t value) {
    std::memset(&fb.bytes[first * kRowBytes], value, (last - first + 1) * kRowBytes);
}

bool is_minor_row(int y) {
    return y >= kWindowTop && (y - kWindowTop) % kStep == 0;
}

// The dots of a horizontal division line: every minor column inside the window.
void dot_row(FrameBuffer& fb, int y) {
    for (int x = kFirstDot; x <= kLastDot; x += kStep) fb.set_pixel(x, y);
}

void draw_border_and_ticks(FrameBuffer& fb) {
    set_span(fb, kWindowTop, kWindowLeft, kScreenWidth - 1);
    set_span(fb, kWindowBottom, kWindowLeft, kScreenWidth - 1);
    for (int y = kWindowTop; y <= kWindowBottom; ++y) {
        fb.set_pixel(kWindowLeft, y);
        fb.set_pixel(kWindowRight, y);
        if (!is_minor_row(y)) continue;
        set_span(fb, y, kWindowLeft, kWindowLeft + 2);
        set_span(fb, y, kWindowRight - 2, kWindowRight);
    }
}

void draw_divisions(FrameBuffer& fb) {
    for (int y = kWindowTop; y <= kWindowBottom; y += kStep) {
        for (int x = kWindowLeft + kDivision; x < kWindowRight; x += kDivision) fb.set_pixel(x, y);
        set_span(fb, y, kCentreX - 1, kCentreX + 1);  // ticks of the vertical centre line
    }
    for (int y = kWindowTop + kDivision; y < kWindowBottom; y += kDivision) dot_row(fb, y);
    // Ticks hanging from the top border and standing on the bottom one, and the vertical
    // ticks of the horizontal centre line.
    for (int y : {kWindowTop + 1, kWindowTop + 2, kWindowBottom - 2, kWindowBottom - 1,
                  kCentreY - 1, kCentreY + 1})
        dot_row(fb, y);
}

struct GridLabel {
    const uint8_t* codes;
    int cells;
    int lowered_cell;  // this cell stands two rows lower; -1 for none
};

GridLabel grid_label_for(uint8_t display_kind) {
    switch (display_kind) {
        case 1:
            return {text_grid_label_kind_1.data(), 4, -1};
        case 4:
            return {text_grid_label_kind_4.data(), 6, -1};
        case 7:
            return {text_grid_label_kind_7.data(), 5, 4};
        case 8:
            return {text_grid_label_kind_8.data(), 6, -1};
        default:
            return {text_grid_label_default.data(), 4, -1};
    }
}

void draw_grid_label(FrameBuffer& fb, uint8_t display_kind) {
    const GridLabel label = grid_label_for(display_kind);
    for (int i = 0; i < label.cells; ++i) {
        const int row = kLabelRow + (i == label.lowered_cell ? kLoweredBy : 0);
        draw_glyph(fb, label.codes[i], static_cast<uint16_t>(row),
                   static_cast<uint16_t>(kLabelColumn + i));
    }
}

}  // namespace

void draw_screen_frame(TurnContext& ctx) {
    FrameBuffer& fb = ctx.fb;
    clear_frame_buffer(fb);
    fill_rows(fb, 0, kWindowTop - 1, 0xFF);
    for (int y = kWindowTop; y <= kWindowBottom; ++y) {
        set_span(fb, y, 0, kWindowLeft - 1);
        set_span(fb, y, kPanelLeft, kScreenWidth - 1);
    }
    fill_rows(fb, kWindowBottom + 1, kScreenHeight - 1, 0xFF);
    ctx.commit(12);
}

void draw_graticule(TurnContext& ctx) {
    FrameBuffer& fb = ctx.fb;
    clear_shown_rows(fb);
    draw_border_and_ticks(fb);
    draw_divisions(fb);
    for (int y : kDividerRows) set_span(fb, y, kPanelLeft, kScreenWidth - 1);
    draw_grid_label(fb, ctx.engine.display_kind_copy);
    ctx.commit(10);
}

}  // namespace glintdeck
