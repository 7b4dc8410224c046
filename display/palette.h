#pragma once
// The colour of each of the 16 layers, on the screen and on paper.

#include <cstdint>

namespace glintdeck {

inline constexpr int kLayerCount = 16;

// Colours as 0x00RRGGBB (the QImage RGB32 order), not the COLORREF byte order.
struct LayerColours {
    uint32_t screen;
    uint32_t print;
};

enum class ColourColumn : uint8_t { screen, print };

extern const LayerColours layer_palette[kLayerCount];

}  // namespace glintdeck
