#include "display/palette.h"

namespace glintdeck {

const LayerColours layer_palette[kLayerCount] = {
    {0xFFFF00, 0xFFFF00},  // 0  CH1 status
    {0xFFFF00, 0xFFFF00},  // 1  CH1 trace and readouts
    {0xFFFF00, 0xFFFF00},  // 2  not drawn
    {0xFFFF00, 0xFFFF00},  // 3  not drawn
    {0xFFFF00, 0xFFFF00},  // 4  math trace or spectrum
    {0x6FDEFF, 0x6FDEFF},  // 5  CH2 status
    {0x6FDEFF, 0x6FDEFF},  // 6  CH2 trace and readouts
    {0x6FDEFF, 0x6FDEFF},  // 7  first XY layer
    {0x6FDEFF, 0x6FDEFF},  // 8  second XY layer
    {0x6FDEFF, 0x6FDEFF},  // 9  spare
    {0xFFFFFF, 0xDEDEDE},  // 10 graticule: white on screen, light grey on paper
    {0xCE2E1C, 0xCE2E1C},  // 11 menu
    {0x30639C, 0x30639C},  // 12 frame
    {0xA5A5A5, 0xA5A5A5},  // 13 never committed
    {0x000000, 0x000000},  // 14 never committed
    {0x000000, 0x000000},  // 15 never committed
};

}  // namespace glintdeck
