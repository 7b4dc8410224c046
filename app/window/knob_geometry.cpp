#include "app/window/knob_geometry.h"

#include <cmath>
#include <numbers>

namespace glintdeck {

namespace {

struct KnobFrame {
    int rx, ry;
    double cx, cy;
};

KnobFrame inner_frame(KnobItemRect item) {
    // Sizes are taken before shrinking; division truncates toward zero.
    const int inset_x = item.width / 6;
    const int inset_y = item.height / 6;
    const int left = item.left + inset_x;
    const int top = item.top + inset_y;
    const int width = item.width - 2 * inset_x;
    const int height = item.height - 2 * inset_y;
    const int rx = width / 2;
    const int ry = height / 2;
    return {rx, ry, left + rx + 0.5, top + ry + 0.5};
}

// The remainder keeps the dividend's sign; cos and sin of a negative step give the same
// direction as the positive remainder would.
int step_index(int64_t angle, int offset) {
    return static_cast<int>((angle + offset) % 24);
}

// Converts toward zero like the original; the values stay within the item, so the
// conversion is always defined.
KnobPoint point_at(const KnobFrame& f, int c, double factor) {
    const double theta = c * 2.0 * std::numbers::pi / 24.0;
    return {static_cast<int>(std::cos(theta) * f.rx * factor + f.cx),
            static_cast<int>(std::sin(theta) * f.ry * factor + f.cy)};
}

}  // namespace

KnobPolygons knob_polygons(KnobItemRect item, int32_t angle) {
    const KnobFrame f = inner_frame(item);
    KnobPolygons p{item, {}, {}};
    for (int k = 0; k < 4; ++k) p.square[k] = point_at(f, step_index(angle, 6 * k), 1.0);
    for (int k = 0; k < 8; ++k) {
        const double factor = k % 2 == 0 ? 1.0 / 1.2 : 0.25;
        p.star[k] = point_at(f, step_index(angle, 3 * k), factor);
    }
    return p;
}

}  // namespace glintdeck
