#pragma once
// Dialog units: the dialog template measures controls in quarters of the dialog font's
// average character width and eighths of its height. Converting them needs the font's base
// units only, so the arithmetic lives here without a toolkit.

#include <string_view>

namespace glintdeck {

struct DluRect {
    int x, y, w, h;
};

struct PixelRect {
    int x, y, w, h;
    int left() const { return x; }
    int top() const { return y; }
    int right() const { return x + w; }  // exclusive, as a Windows RECT
    int bottom() const { return y + h; }
    bool operator==(const PixelRect&) const = default;
};

struct BaseUnits {
    int width;   // average width of A..Z a..z, rounded
    int height;  // the font's height
    bool operator==(const BaseUnits&) const = default;
};

// The 52 letters whose average width is the horizontal base unit.
inline constexpr std::string_view kBaseUnitLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// `letters_width` is the advance of kBaseUnitLetters in pixels.
BaseUnits base_units_from(int letters_width, int font_height);

// n * numerator / denominator rounded half away from zero, as Windows' MulDiv, which the
// dialog manager applies to each of x, y, cx and cy of a template item.
int mul_div(int n, int numerator, int denominator);

PixelRect dlu_to_pixels(DluRect r, BaseUnits units);

}  // namespace glintdeck
