#pragma once
// Exact decimal numbers for data files: an integer count of a power of ten. The samples
// are 8-bit values on a decimal scale (volts per division, sample intervals in 0.2 ns), so
// every exported time and voltage is such a number; writing the count's digits with a
// "." gives exactly the digits the samples justify, whatever the locale, with none of the
// binary noise of a double.

#include <cstdint>
#include <string>

namespace glintdeck {

struct FixedDecimal {
    int64_t count = 0;
    int exponent = 0;  // the value is count * 10^exponent
};

// Appends the value with max(0, -exponent) decimals and a "." decimal point.
void append_fixed(std::string& out, int64_t count, int exponent);
inline void append_fixed(std::string& out, FixedDecimal value) {
    append_fixed(out, value.count, value.exponent);
}

// The same without the decimal zeros at the end: for settings, not for data columns.
void append_fixed_trimmed(std::string& out, int64_t count, int exponent);

double to_double(int64_t count, int exponent);

// How many times 10 divides v; v == 0 counts as divisible any number of times (returns
// `limit`). Never more than `limit`.
int decimal_zeros(int64_t v, int limit);

// Appends `value` with `significant` significant digits (no exponent notation for the
// magnitudes of a bench: 1e-12 .. 1e12), "." decimal point. For values the samples do
// not give exactly, such as a frequency from a cycle count.
void append_significant(std::string& out, double value, int significant);

}  // namespace glintdeck
