/*
 * Turns dialog-template rectangles into pixels with integers only: base_units_from derives the
 * font's units, and dlu_to_pixels scales by them with mul_div's rounding.
 */
#include "app/output/dialog_units.h"

#include <cstdlib>

namespace glintdeck {

BaseUnits base_units_from(int letters_width, int font_height) {
    const int count = static_cast<int>(kBaseUnitLetters.size());
    return {mul_div(letters_width, 1, count), font_height};
}

int mul_div(int n, int numerator, int denominator) {
    if (denominator == 0) return -1;  // what MulDiv answers; never reached with real fonts
    // Widened first, so the product of two ints cannot overflow.
    const long long product = static_cast<long long>(n) * numerator;
    // Half the divisor is added to the magnitude and the sign put back last: 7 * 6 / 4 gives (42 +
    // 2) / 4 = 11 for 10.5, and -7 gives -11.
    const long long half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

PixelRect dlu_to_pixels(DluRect r, BaseUnits units) {
    return {mul_div(r.x, units.width, 4), mul_div(r.y, units.height, 8),
            mul_div(r.w, units.width, 4), mul_div(r.h, units.height, 8)};
}

}  // namespace glintdeck
