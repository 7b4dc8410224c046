#include "display/layer_store.h"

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

void commit_layer(LayerStore& store, const FrameBuffer& fb, uint8_t layer) {
    if (layer >= kLayerCount) return;
    uint8_t any = 0;
    uint8_t differs = 0;
    bool newly_shown = false;
    {
        std::lock_guard<std::mutex> hold(store.screen_lock);
        uint8_t* slot = store.layers[layer];
        for (int i = 0; i < kShownBytes; ++i) {
            differs |= slot[i] ^ fb.bytes[i];
            slot[i] = fb.bytes[i];
            any |= fb.bytes[i];
        }
        newly_shown = store.committed[layer] == 0;
        store.committed[layer] = 1;
    }
    if (differs != 0 || (newly_shown && any != 0))
        store.picture_count.fetch_add(1, std::memory_order_release);
    if (any != 0) store.change_count.fetch_add(1, std::memory_order_release);
}

}  // namespace glintdeck
