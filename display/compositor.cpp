// The compositing rule shared by the screen, saving and printing: every position takes the
// colour of the lowest-numbered committed layer that has its bit set there.
#include <bit>
#include <cstring>
#include <mutex>

#include "display/layer_store.h"

namespace glintdeck {

namespace {

constexpr int kWordBytes = 8;  // 64 pixels at a time
constexpr int kWordsPerRow = kRowBytes / kWordBytes;
static_assert(kRowBytes % kWordBytes == 0);

uint32_t colour_of(int layer, ColourColumn column) {
    const LayerColours& c = layer_palette[layer];
    return column == ColourColumn::screen ? c.screen : c.print;
}

// The committed layers, lowest number first, with their colours: fixed arrays, so the
// compositor allocates nothing.
struct CommittedLayers {
    const uint8_t* slot[kLayerCount];
    uint32_t colour[kLayerCount];
    int count = 0;
};

CommittedLayers committed_layers(const LayerStore& store, ColourColumn column) {
    CommittedLayers out;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (store.committed[layer] == 0) continue;
        out.slot[out.count] = store.layers[layer];
        out.colour[out.count] = colour_of(layer, column);
        ++out.count;
    }
    return out;
}

// The 64 pixels of one word in a loaded integer: byte i of the row segment sits in bits
// 8i..8i+7 (memcpy into a little-endian integer), and within each byte bit 7 is the
// leftmost pixel. Written out so that the scheme does not depend on the host's byte order.
uint64_t load_word(const uint8_t* bytes) {
    uint64_t word = 0;
    for (int i = 0; i < kWordBytes; ++i) word |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return word;
}

int pixel_of_bit(int bit) {
    return (bit / 8) * 8 + (7 - bit % 8);
}

void write_owned_pixels(uint32_t* out, uint64_t owned, uint32_t colour) {
    while (owned != 0) {
        const int bit = std::countr_zero(owned);
        out[pixel_of_bit(bit)] = colour;
        owned &= owned - 1;
    }
}

}  // namespace

void composite_into(const LayerStore& store, RgbSurface surface, ColourColumn column) {
    const CommittedLayers stack = committed_layers(store, column);
    for (int y = 0; y < kScreenHeight; ++y) {
        uint32_t* row = surface.pixels + static_cast<ptrdiff_t>(y) * surface.stride;
        for (int w = 0; w < kWordsPerRow; ++w) {
            const int offset = y * kRowBytes + w * kWordBytes;
            uint64_t unclaimed = ~uint64_t{0};
            // Lowest layer first: each layer owns the set bits no lower layer has claimed.
            for (int i = 0; i < stack.count && unclaimed != 0; ++i) {
                const uint64_t owned = load_word(stack.slot[i] + offset) & unclaimed;
                if (owned == 0) continue;
                write_owned_pixels(row + w * 64, owned, stack.colour[i]);
                unclaimed &= ~owned;
            }
        }
    }
}

void composite_into_reference(const LayerStore& store, RgbSurface surface, ColourColumn column) {
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int offset = FrameBuffer::offset(x, y);
            const uint8_t bit = FrameBuffer::mask(x);
            for (int layer = 0; layer < kLayerCount; ++layer) {
                if (store.committed[layer] && (store.layers[layer][offset] & bit)) {
                    surface.pixels[static_cast<ptrdiff_t>(y) * surface.stride + x] =
                        colour_of(layer, column);
                    break;
                }
            }
        }
    }
}

void paint_picture(LayerStore& store, RgbSurface surface, ColourColumn column,
                   uint32_t background) {
    for (int y = 0; y < kScreenHeight; ++y) {
        uint32_t* row = surface.pixels + static_cast<ptrdiff_t>(y) * surface.stride;
        for (int x = 0; x < kScreenWidth; ++x) row[x] = background;
    }
    std::lock_guard<std::mutex> hold(store.screen_lock);
    composite_into(store, surface, column);
}

}  // namespace glintdeck
