#pragma once
// The knob picture: a disc with a square and an eight-pointed star inside that turn by 15
// degrees per step of the knob. Only the arithmetic; the widget paints the result.

#include <array>
#include <cstdint>

namespace glintdeck {

struct KnobPoint {
    int x, y;
    bool operator==(const KnobPoint&) const = default;
};

struct KnobItemRect {
    int left, top, width, height;
};

struct KnobPolygons {
    KnobItemRect disc;  // the ellipse fills the whole item
    std::array<KnobPoint, 4> square;
    std::array<KnobPoint, 8> star;
};

// `angle` counts steps of 15 degrees and may be any value; a growing angle turns the
// picture clockwise on screen (y grows downwards).
KnobPolygons knob_polygons(KnobItemRect item, int32_t angle);

}  // namespace glintdeck
