// Acquire page: peak detect and sample (exclusive), the average count and averaging,
// the modes in force highlighted.
#include "text/glyphs.h"
#include "text/menu/page_drawers.h"
#include "text/menu/page_grid.h"

namespace glintdeck {
namespace {

constexpr MenuText kTitle = menu_text(text_acquire_title_zh, text_acquire_title_en);
constexpr MenuText kPeak = menu_text(text_acquire_peak_zh, text_acquire_peak_en);
constexpr MenuText kSample = menu_text(text_acquire_sample_zh, text_acquire_sample_en);
constexpr MenuText kAverages = menu_text(text_acquire_averages_zh, text_acquire_averages_en);
constexpr MenuText kAverage = menu_text(text_acquire_average_zh, text_acquire_average_en);

// The mode byte holds flags in its top bits and the average count in its low two bits: 0x42
// highlights averaging and shows 64.
constexpr uint8_t kPeakBit = 0x80;
constexpr uint8_t kAverageBit = 0x40;
constexpr uint8_t kLastSampleMode = 3;  // bits 2..7 clear
constexpr uint16_t kCountRow = 124;

// Rows of an item's icon and label in each text set.
struct ItemRows {
    // The `big` rows serve the Chinese text set, the `prop` rows the other one.
    uint16_t icon_big, icon_prop, label_big, label_prop;
};

void draw_item(FrameBuffer& fb, TextSet set, uint8_t icon, const MenuText& label,
               const ItemRows& rows, bool highlighted) {
    const Look look = highlighted ? Look::inverse : Look::normal;
    const uint16_t icon_row = set == TextSet::chinese ? rows.icon_big : rows.icon_prop;
    if (highlighted)
        draw_big_glyph_inverse(fb, icon, icon_row, kPageColumn);
    else
        draw_big_glyph(fb, icon, icon_row, kPageColumn);
    // Passes both label rows along with the set, unlike the icon, whose row is chosen above.
    draw_menu_text(fb, set, label, rows.label_big, rows.label_prop, look);
}

void draw_average_count(FrameBuffer& fb, uint8_t mode) {
    // The mask drops the flag bits, so the default case can only be 3, the count 128.
    switch (mode & 0x03) {
        case 0:
            return draw_cells(fb, small_text<1>(u8"4"), kCountRow, kPageColumn);
        case 1:
            return draw_cells(fb, small_text<2>(u8"16"), kCountRow, kPageColumn);
        case 2:
            return draw_cells(fb, small_text<2>(u8"64"), kCountRow, kPageColumn);
        default:
            return draw_cells(fb, small_text<3>(u8"128"), kCountRow, kPageColumn);
    }
}

}  // namespace

void draw_acquire_page(FrameBuffer& fb, const StateRecord& state) {
    const TextSet set = text_set_of(state.text_set);
    const uint8_t a = state.acquire_mode;
    draw_title(fb, set, kTitle);
    // Rows are icon then label, each as big and prop. An inverse icon is 17 rows high, so from row
    // 23 it ends at 39, just above the prop label at 40.
    draw_item(fb, set, big_glyph_peak_detect, kPeak, {19, 23, 37, 40}, (a & kPeakBit) != 0);
    // Comparing the whole byte keeps this item normal while a flag is set: 0x02 highlights it,
    // 0x82 does not.
    draw_item(fb, set, big_glyph_sample, kSample, {59, 63, 77, 80}, a <= kLastSampleMode);
    draw_menu_text(fb, set, kAverages, 104, 106);
    // The count is drawn in every mode, even when averaging is off.
    draw_average_count(fb, a);
    draw_item(fb, set, big_glyph_average, kAverage, {139, 143, 157, 160}, (a & kAverageBit) != 0);
}

}  // namespace glintdeck
