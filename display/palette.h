#pragma once
// The 16 layers: what each one shows, and its colour on the screen and on paper. A lower
// layer number lies on top.

#include <cstdint>

namespace glintdeck {

inline constexpr int kLayerCount = 16;

// The layer map. Layers 2, 3 and 13..15 are never drawn.
enum LayerId : uint8_t {
    kCh1StatusLayer = 0,  // CH1 status line and markers, stored CH1 waveforms
    kCh1TraceLayer = 1,   // CH1 trace and readouts
    kMathLayer = 4,       // math trace or spectrum
    kCh2StatusLayer = 5,  // CH2 status line and markers, stored CH2 waveforms
    kCh2TraceLayer = 6,   // CH2 trace and readouts
    kFirstXyLayer = 7,    // the two XY layers, refreshed in turn
    kSecondXyLayer = 8,
    kSpareLayer = 9,       // blanked with the XY layers
    kGraticuleLayer = 10,  // grid, border, soft-key dividers, grid label
    kMenuLayer = 11,       // menu page, top line, trigger status, position marker
    kFrameLayer = 12,      // everything outside the waveform window
};

// Colours as 0x00RRGGBB (the QImage RGB32 order), not the COLORREF byte order.
struct LayerColours {
    uint32_t screen;
    uint32_t print;
};

enum class ColourColumn : uint8_t { screen, print };

extern const LayerColours layer_palette[kLayerCount];

}  // namespace glintdeck
