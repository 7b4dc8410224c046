// The two plain forms of the compositing rule, kept beside the fast one: the per-pixel
// search the tests use as the oracle, and the word-wise loop a first version would be.
#include <bit>
#include <cstring>

#include "display/compositor.h"

namespace glintdeck {

namespace {

uint32_t colour_of(int layer, ColourColumn column) {
    const LayerColours& c = layer_palette[layer];
    return column == ColourColumn::screen ? c.screen : c.print;
}

// Eight frame-buffer bytes with byte i in bits 8i..8i+7, so that bit b of the word is
// pixel b ^ 7 (bit 7 of a byte is its leftmost pixel).
uint64_t load_word(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

}  // namespace

void composite_into_reference(const LayerStore& store, RgbSurface surface, ColourColumn column) {
    int layers[kLayerCount];
    uint32_t colours[kLayerCount];
    int count = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (store.committed[layer] == 0) continue;
        layers[count] = layer;
        colours[count] = colour_of(layer, column);
        ++count;
    }
    for (int y = 0; y < kScreenHeight; ++y) {
        uint32_t* row = surface.pixels + static_cast<ptrdiff_t>(y) * surface.stride;
        for (int byte = 0; byte < kRowBytes; byte += 8) {
            uint32_t* pixels = row + byte * 8;
            uint64_t open = ~uint64_t{0};
            for (int k = 0; k < count && open != 0; ++k) {
                uint64_t bits = load_word(&store.layers[layers[k]][y * kRowBytes + byte]) & open;
                open &= ~bits;
                for (; bits != 0; bits &= bits - 1) pixels[std::countr_zero(bits) ^ 7] = colours[k];
            }
        }
    }
}

void composite_into_naive(const LayerStore& store, RgbSurface surface, ColourColumn column) {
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

}  // namespace glintdeck
