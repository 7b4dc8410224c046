/*
 * Splits an integer into decimal digits and writes them as glyph cells, with the decimal point
 * drawn as part of one digit's cell. The three unsigned layouts do the work; the signed ones fill
 * the sign column first and then call them, and put_number and put_signed pick one by
 * NumberLayout. Cells after the returned column are left untouched, so the caller has to overwrite
 * what a longer earlier number left there.
 */
#include "measure/number_layouts.h"

#include "measure/readout_buffers.h"
#include "measure/readout_slots.h"
#include "text/glyphs.h"

namespace glintdeck {

namespace {

// Digits are below 10 for every value in the layouts' range; a larger one shows as the
// no-value mark (the lead and point primitives do the same) rather than as another glyph.
uint8_t digit(unsigned d) {
    return static_cast<uint8_t>(d <= 9 ? d : 0xFF);
}

void plain(uint8_t* buf, uint16_t row, int col, unsigned d) {
    put_glyph(buf, kReadoutRows, row, static_cast<uint16_t>(col),
              d <= 9 ? digit(d) : glyph_no_value);
}

void lead(uint8_t* buf, uint16_t row, int col, unsigned d) {
    put_lead_digit(buf, kReadoutRows, row, static_cast<uint8_t>(col), digit(d));
}

void point(uint8_t* buf, uint16_t row, int col, unsigned d) {
    put_point_digit(buf, kReadoutRows, row, static_cast<uint8_t>(col), digit(d));
}

void sign_cell(uint8_t* buf, uint16_t row, uint8_t sign) {
    put_glyph(buf, kReadoutRows, row, kSignColumn, sign);
}

}  // namespace

// The leading zero stays, so the width is fixed: 56 gives 0.056. For 12345 the first digit would
// be 12, which becomes the no-value mark, followed by 345.
int put_number_1_3(uint8_t* buf, uint16_t row, uint16_t value) {
    const unsigned v = value;
    point(buf, row, kValueColumn, v / 1000);
    plain(buf, row, kValueColumn + 1, v % 1000 / 100);
    plain(buf, row, kValueColumn + 2, v % 100 / 10);
    plain(buf, row, kValueColumn + 3, v % 10);
    return kValueColumn + 4;
}

// 1234 gives 12.34 and returns 38; 567 gives 5.67, starts in the same column and returns 37.
int put_number_2_2(uint8_t* buf, uint16_t row, uint16_t value) {
    const unsigned v = value;
    int col = kValueColumn;
    if (v / 1000 != 0) lead(buf, row, col++, v / 1000);
    point(buf, row, col++, v % 1000 / 100);
    plain(buf, row, col++, v % 100 / 10);
    plain(buf, row, col++, v % 10);
    return col;
}

int put_number_3_1(uint8_t* buf, uint16_t row, uint16_t value) {
    const unsigned v = value;
    int col = kValueColumn;
    const bool thousands = v / 1000 != 0;
    if (thousands) lead(buf, row, col++, v / 1000);
    // A zero hundreds digit is still needed after a thousands digit: 1005 must read 100.5, while
    // 56 reads 5.6 and returns 36.
    if (thousands || v % 1000 / 100 != 0) lead(buf, row, col++, v % 1000 / 100);
    point(buf, row, col++, v % 100 / 10);
    plain(buf, row, col++, v % 10);
    return col;
}

// The sign has its own column, so the digits and the returned column are the same as without it.
int put_signed_1_3(uint8_t* buf, uint16_t row, uint16_t value, uint8_t sign) {
    sign_cell(buf, row, sign);
    return put_number_1_3(buf, row, value);
}

int put_signed_2_2(uint8_t* buf, uint16_t row, uint16_t value, uint8_t sign) {
    sign_cell(buf, row, sign);
    return put_number_2_2(buf, row, value);
}

int put_signed_3_1(uint8_t* buf, uint16_t row, uint16_t value, uint8_t sign) {
    sign_cell(buf, row, sign);
    return put_number_3_1(buf, row, value);
}

int put_number(NumberLayout layout, uint8_t* buf, uint16_t row, uint16_t value) {
    switch (layout) {
        case NumberLayout::one_three:
            return put_number_1_3(buf, row, value);
        case NumberLayout::two_two:
            return put_number_2_2(buf, row, value);
        case NumberLayout::three_one:
            break;
    }
    // three_one leaves the switch to end here, as would a value outside the enum, so every path
    // returns a column.
    return put_number_3_1(buf, row, value);
}

int put_signed(NumberLayout layout, uint8_t* buf, uint16_t row, uint16_t value, uint8_t sign) {
    switch (layout) {
        case NumberLayout::one_three:
            return put_signed_1_3(buf, row, value, sign);
        case NumberLayout::two_two:
            return put_signed_2_2(buf, row, value, sign);
        case NumberLayout::three_one:
            break;
    }
    return put_signed_3_1(buf, row, value, sign);
}

}  // namespace glintdeck
