// Math page. Its values are drawn highlighted in both text sets, and the FFT spectrum items
// reach into byte column 33.
#include "text/glyphs.h"
#include "text/menu/page_drawers.h"
#include "text/menu/page_grid.h"

namespace glintdeck {
namespace {

// Paints the math page: on/off state, operation and spectrum scale, and in FFT mode the window and
// zoom items as well. draw_math_page unpacks math_mode into a flag and an operation number and
// leaves the remaining items to the helpers. Out-of-range settings fall back to a last choice here
// instead of leaving the value empty.
constexpr MenuText kTitle = menu_text(text_math_title_zh, PropText{});
constexpr MenuText kShow = menu_text(text_math_show_zh, text_math_show_en);
constexpr MenuText kShowOn = menu_text(text_on_zh, text_on_en);
constexpr MenuText kShowOff = menu_text(text_off_zh, text_off_en);
constexpr MenuText kWindow = menu_text(text_math_window_zh, text_math_window_en);
constexpr MenuText kZoom = menu_text(text_math_zoom_zh, text_math_zoom_en);

constexpr uint8_t kMathOff = 0x80;
// One column left of the page column. A two-digit scale starts here, so its last digit lands on
// 34, where the single digits stand, and the unit can stay at 35.
constexpr uint8_t kSpectrumColumn = 33;
constexpr uint16_t kOperationRow = 72;
constexpr uint16_t kScaleRow = 112;
constexpr uint16_t kWindowValueRow = 162;
constexpr uint16_t kZoomValueRow = 202;

void draw_title_of(FrameBuffer& fb, TextSet set) {
    if (set == TextSet::chinese)
        draw_big_text(fb, kTitle, title_row(set));
    else
        draw_cells(fb, text_math_title_en, 8, kPageColumn);
}

// Spectrum vertical scale: 1, 2, 5, 10 or 20 dB per division.
void draw_scale(FrameBuffer& fb, uint8_t vscale) {
    switch (vscale) {
        case 0:
            // In this font the code of a digit is the digit itself, so 1, 2 and 5 are passed as
            // plain numbers.
            draw_glyph(fb, 1, kScaleRow, kPageColumn);
            break;
        case 1:
            draw_glyph(fb, 2, kScaleRow, kPageColumn);
            break;
        case 2:
            draw_glyph(fb, 5, kScaleRow, kPageColumn);
            break;
        case 3:
            draw_cells(fb, small_text<2>(u8"10"), kScaleRow, kSpectrumColumn);
            break;
        default:
            draw_cells(fb, small_text<2>(u8"20"), kScaleRow, kSpectrumColumn);
            break;
    }
    draw_cells(fb, text_math_scale_unit, kScaleRow, 35);
}

uint8_t zoom_digit(uint8_t zoom) {
    // Zoom 0 or 3 and above shows 5.
    return zoom == 1 ? 1 : zoom == 2 ? 2 : 5;
}

void draw_spectrum_items(FrameBuffer& fb, TextSet set, const StateRecord& state) {
    if (set == TextSet::chinese)
        draw_big_text(fb, kWindow, label_row(set, 4));
    else
        draw_prop_string(fb, kWindow.prop, label_row(set, 4), Look::inverse, kSpectrumColumn);
    // Values from 3 up share the fourth text, which keeps the index inside the table: 9 becomes 3.
    const uint8_t window = state.fft_window < 3 ? state.fft_window : 3;
    draw_prop_string(fb, text_math_window_value[window], kWindowValueRow, Look::inverse,
                     kSpectrumColumn);

    if (set == TextSet::chinese) {
        draw_cells(fb, text_fft, 186, kSpectrumColumn);
        // The small cells come first on this line, so the two 16 x 16 glyphs start at 36 instead
        // of 34. Row 182 is label_row of item 5 in set 0. Just two glyphs are read, whatever
        // big_count says.
        draw_big_glyph(fb, kZoom.big[0], 182, 36);
        draw_big_glyph(fb, kZoom.big[1], 182, 38);
    } else {
        draw_prop_string(fb, kZoom.prop, label_row(set, 5), Look::inverse, kSpectrumColumn);
    }
    const Glyphs<2> zoom = {glyph_zoom_x, zoom_digit(state.fft_zoom)};
    draw_cells(fb, zoom, kZoomValueRow, 35, Look::inverse);
}

}  // namespace

void draw_math_page(FrameBuffer& fb, const StateRecord& state, bool fft_mode) {
    const TextSet set = text_set_of(state.text_set);
    draw_title_of(fb, set);

    draw_label(fb, set, 1, kShow);
    draw_value(fb, set, 1, (state.math_mode & kMathOff) ? kShowOff : kShowOn, Look::inverse);

    // The low four bits hold the operation and bit 7 the off flag, so 0x82 shows "off" together
    // with operation 2. Operations 4 to 15 share the fifth text.
    const uint8_t op = state.math_mode & 0x0F;
    draw_prop_string(fb, text_math_operation[op < 4 ? op : 4], kOperationRow, Look::inverse);

    draw_scale(fb, state.fft_vscale);

    if (fft_mode) draw_spectrum_items(fb, set, state);
}

}  // namespace glintdeck
