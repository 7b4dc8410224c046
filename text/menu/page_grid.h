#pragma once
// The screen grid that every soft-key page shares, and the few drawing helpers the pages
// are written in. Text set 0 draws 16 x 16 glyphs at byte columns 34, 36 and 38; text set 1
// draws one proportional string from column 34. Rows of the title and of item k (1..5):
//
//   text set 0: title 1, label 22 + 40 (k - 1), value 40 + 40 (k - 1)
//   text set 1: title 6, label 26 + 40 (k - 1), value 42 + 40 (k - 1)

#include <array>
#include <cstdint>

#include "display/frame_buffer.h"
#include "text/texts.h"

namespace glintdeck {

inline constexpr uint16_t kPageColumn = 34;  // first byte column of the soft-key column
inline constexpr uint8_t kInverseMask = 0xFF;

// Which of the two text sets the instrument shows (any non-zero text_set is set 1).
enum class TextSet : uint8_t { chinese, english };

constexpr TextSet text_set_of(uint8_t text_set) {
    return text_set == 0 ? TextSet::chinese : TextSet::english;
}

constexpr uint16_t title_row(TextSet set) {
    return set == TextSet::chinese ? 1 : 6;
}
constexpr uint16_t label_row(TextSet set, int item) {
    return static_cast<uint16_t>((set == TextSet::chinese ? 22 : 26) + 40 * (item - 1));
}
constexpr uint16_t value_row(TextSet set, int item) {
    return static_cast<uint16_t>((set == TextSet::chinese ? 40 : 42) + 40 * (item - 1));
}

// One text of a page in both sets: up to three font_16x16 glyphs and a proportional string.
struct MenuText {
    std::array<uint8_t, 3> big{};
    uint8_t big_count = 0;
    PropText prop{};
};

template <size_t N>
constexpr MenuText menu_text(const Glyphs<N>& big, const PropText& prop) {
    static_assert(N >= 1 && N <= 3);
    MenuText text;
    for (size_t i = 0; i < N; ++i) text.big[i] = big[i];
    text.big_count = static_cast<uint8_t>(N);
    text.prop = prop;
    return text;
}

enum class Look : uint8_t { normal, inverse };

// The glyphs of `text` side by side from column 34 of `row`, normal or inverse.
void draw_big_text(FrameBuffer& fb, const MenuText& text, uint16_t row, Look look = Look::normal);

// The proportional string of `text` from `col`, mask 0 or 0xFF.
void draw_prop_string(FrameBuffer& fb, const PropText& codes, uint16_t row,
                      Look look = Look::normal, uint8_t col = kPageColumn);

// `text` in the form of the text set in force: set 0 at `big_row`, set 1 at `prop_row`.
void draw_menu_text(FrameBuffer& fb, TextSet set, const MenuText& text, uint16_t big_row,
                    uint16_t prop_row, Look look = Look::normal);

// Title, label of item k and value of item k at their grid rows.
void draw_title(FrameBuffer& fb, TextSet set, const MenuText& text);
void draw_label(FrameBuffer& fb, TextSet set, int item, const MenuText& text);
void draw_value(FrameBuffer& fb, TextSet set, int item, const MenuText& text,
                Look look = Look::normal);

// `count` font_8x9 glyphs one per byte column from `col` on `row`; inverse cells are
// drawn with draw_glyph_inverse (rows row..row+10).
void draw_cells(FrameBuffer& fb, const uint8_t* codes, int count, uint16_t row, uint16_t col,
                Look look = Look::normal);

template <size_t N>
void draw_cells(FrameBuffer& fb, const Glyphs<N>& codes, uint16_t row, uint16_t col,
                Look look = Look::normal) {
    draw_cells(fb, codes.data(), static_cast<int>(N), row, col, look);
}

}  // namespace glintdeck
