/*
 * Reads readout buffers back by matching bitmaps: slot_text walks the cells of one slot and
 * cell_token compares each with the sentinel and the known glyphs. It relies on fill_with_sentinel
 * having run before the code under test, since cells nobody wrote are recognised by that pattern
 * alone. sentinel_outside_slots uses the same pattern to find stray writes.
 */
#include "readout_text.h"

#include <cstring>

#include "measure/readout_slots.h"
#include "text/glyphs.h"
#include "text/texts.h"

namespace glintdeck::test {

namespace {

constexpr int kCellRows = 9;

struct NamedGlyph {
    const uint8_t* bitmap;
    std::string name;
};

// A cell is one byte wide, so its rows lie kColumnBufferWidth bytes apart. `col` is a screen
// column: with seven columns from 33, row 48 column 34 starts at byte 48 * 7 + 1 = 337.
bool cell_equals(const uint8_t* buf, uint16_t row, int col, const uint8_t* bitmap) {
    for (int i = 0; i < kCellRows; ++i) {
        if (buf[(row + i) * kColumnBufferWidth + col - kFirstBufferColumn] != bitmap[i]) {
            return false;
        }
    }
    return true;
}

// The first match wins. A cell must match in all nine rows, so a partly written one normally ends
// as "#".
std::string cell_token(const uint8_t* buf, uint16_t row, int col) {
    static const uint8_t sentinel[kCellRows] = {kSentinel, kSentinel, kSentinel,
                                                kSentinel, kSentinel, kSentinel,
                                                kSentinel, kSentinel, kSentinel};
    if (cell_equals(buf, row, col, sentinel)) return "~";
    // Only the kilohertz table supplies "{Hz}"; a megahertz readout gives that token because its
    // second cell has the same bitmap.
    const NamedGlyph named[] = {
        {font_8x9[glyph_blank], "_"},          {font_8x9[glyph_minus], "-"},
        {font_8x9[glyph_volt], "V"},           {font_8x9[glyph_milli], "m"},
        {font_8x9[glyph_kilo_volt], "k"},      {font_8x9[glyph_nano], "n"},
        {font_8x9[glyph_micro], "u"},          {font_8x9[glyph_second], "s"},
        {font_8x9[glyph_no_value], "?"},       {font_8x9[hertz_cells[0]], "H"},
        {font_8x9[hertz_cells[1]], "z"},       {font_8x9[kilohertz_cells[0]], "{k}"},
        {font_8x9[megahertz_cells[0]], "{M}"}, {font_8x9[kilohertz_cells[1]], "{Hz}"},
    };
    for (const NamedGlyph& g : named) {
        if (cell_equals(buf, row, col, g.bitmap)) return g.name;
    }
    // Tokens built from characters: GCC 12 at -O2 warns (-Wrestrict, falsely) about
    // "L" + std::to_string(d).
    for (int d = 0; d <= 9; ++d) {
        const char digit = static_cast<char>('0' + d);
        if (cell_equals(buf, row, col, font_8x9[d])) return std::string{digit};
        if (cell_equals(buf, row, col, font_lead_digits[d])) return std::string{'L', digit};
        if (cell_equals(buf, row, col, font_point_digits[d])) return std::string{'P', digit};
    }
    return "#";
}

}  // namespace

void fill_with_sentinel(ReadoutBuffers& readouts) {
    std::memset(readouts.ch1_readouts, kSentinel, sizeof readouts.ch1_readouts);
    std::memset(readouts.ch2_readouts, kSentinel, sizeof readouts.ch2_readouts);
}

std::string slot_text(const uint8_t* buf, int slot) {
    std::string text;
    // Starts at the sign column even for unsigned readouts, so a stray write there shows up.
    for (int col = kSignColumn; col <= kLastReadoutColumn; ++col) {
        if (!text.empty()) text += ' ';
        text += cell_token(buf, slot_row(slot), col);
    }
    return text;
}

// Bit n of `mask` stands for slot n, and 0 checks the whole buffer. Rows of a masked slot are
// skipped across their full width, so unwritten cells inside it need slot_text to be noticed.
bool sentinel_outside_slots(const uint8_t* buf, uint8_t mask) {
    for (int row = 0; row < kReadoutRows; ++row) {
        bool in_text = false;
        for (int slot = 0; slot < kReadoutSlots; ++slot) {
            const int first = slot_row(slot);
            // With mask 0b10, slot 1 starts at row 88 and rows 88..96 are exempt.
            if (slot_in_mask(mask, slot) && row >= first && row < first + kCellRows) in_text = true;
        }
        if (in_text) continue;
        for (int k = 0; k < kColumnBufferWidth; ++k) {
            if (buf[row * kColumnBufferWidth + k] != kSentinel) return false;
        }
    }
    return true;
}

}  // namespace glintdeck::test
