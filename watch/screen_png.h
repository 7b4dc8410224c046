#pragma once
// A composited screen picture (0x00RRGGBB pixels, as paint_picture leaves them) as PNG
// bytes, through libpng, for the catch folders: they are written off the window thread,
// and without a window.

#include <cstdint>
#include <vector>

namespace glintdeck {

// Empty when libpng failed.
std::vector<uint8_t> encode_screen_png(const uint32_t* pixels, int width, int height);

}  // namespace glintdeck
