#pragma once
// Four-digit numbers with a decimal point, written as glyph cells into a readout buffer
// (kReadoutRows rows, byte columns 33..39) from column 34 at `row`. Each returns the column
// after its last cell. `value` is below 10000; a larger one shows the no-value mark in the
// digit that does not fit (the digit primitives never leave their fonts).

#include <cstdint>

namespace glintdeck {

// v/1000 with three decimals: point, plain, plain, plain. Always returns 38.
int put_number_1_3(uint8_t* buf, uint16_t row, uint16_t value);
// v/100 with two decimals; the thousands digit is written only when it is not 0.
int put_number_2_2(uint8_t* buf, uint16_t row, uint16_t value);
// v/10 with one decimal; leading zeros of the thousands and hundreds are not written.
int put_number_3_1(uint8_t* buf, uint16_t row, uint16_t value);

// The same with `sign` (a font_8x9 code) in column 33.
int put_signed_1_3(uint8_t* buf, uint16_t row, uint16_t value, uint8_t sign);
int put_signed_2_2(uint8_t* buf, uint16_t row, uint16_t value, uint8_t sign);
int put_signed_3_1(uint8_t* buf, uint16_t row, uint16_t value, uint8_t sign);

enum class NumberLayout : uint8_t { one_three, two_two, three_one };

// The layout of `layout`, unsigned (frequencies and times) or signed (voltages).
int put_number(NumberLayout layout, uint8_t* buf, uint16_t row, uint16_t value);
int put_signed(NumberLayout layout, uint8_t* buf, uint16_t row, uint16_t value, uint8_t sign);

}  // namespace glintdeck
