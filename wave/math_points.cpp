#include "wave/math_points.h"

namespace glintdeck {

uint8_t math_point(uint8_t a, uint8_t b, uint8_t operation) {
    int s = a + b;
    if (operation == 1) s = a - b + 256;
    if (operation == 2) s = b - a + 256;
    // 10 and 250 are the extremes the grid shows; sums 128..136 give 1..9 (below the grid).
    if (s <= 127) return 10;
    if (s >= 378) return 250;
    return static_cast<uint8_t>(s - 127);
}

void build_math_points(uint8_t* points, const uint8_t* ch1, const uint8_t* ch2, uint8_t operation) {
    for (int i = 0; i < kMathPoints; ++i) points[i] = math_point(ch1[i], ch2[i], operation);
}

}  // namespace glintdeck
