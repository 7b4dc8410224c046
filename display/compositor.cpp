// The compositing rule shared by the screen, saving and printing: every position takes the
// colour of the lowest-numbered committed layer that has its bit set there.
//
// The fast form works on 64 pixels (eight frame-buffer bytes) at a time: the layers are
// visited lowest number first, each owning the set bits no lower layer has claimed, and
// each non-empty owned byte is blended into its eight pixels with masks from a table, so
// that no branch depends on single pixels.
#include "display/compositor.h"

#include <bit>
#include <cstring>
#include <mutex>

namespace glintdeck {

namespace {

constexpr int kWordBytes = 8;
constexpr int kWordsPerRow = kRowBytes / kWordBytes;
static_assert(kRowBytes % kWordBytes == 0);

uint32_t colour_of(int layer, ColourColumn column) {
    const LayerColours& c = layer_palette[layer];
    return column == ColourColumn::screen ? c.screen : c.print;
}

// Two adjacent pixels as one 64-bit value, in the order memcpy puts them into memory.
constexpr uint64_t pixel_pair(uint64_t first, uint64_t second) {
    return std::endian::native == std::endian::little ? first | second << 32 : first << 32 | second;
}

// For every byte of eight pixels (bit 7 leftmost): four pixel-pair masks, all ones where
// the pixel's bit is set.
struct PairMasks {
    uint64_t pair[256][4];
};

constexpr PairMasks make_pair_masks() {
    PairMasks masks{};
    for (int byte = 0; byte < 256; ++byte) {
        for (int p = 0; p < 4; ++p) {
            const uint64_t first = (byte & (0x80 >> (2 * p))) ? 0xFFFFFFFFu : 0;
            const uint64_t second = (byte & (0x80 >> (2 * p + 1))) ? 0xFFFFFFFFu : 0;
            masks.pair[byte][p] = pixel_pair(first, second);
        }
    }
    return masks;
}

constexpr PairMasks kPairMasks = make_pair_masks();

// The committed layers, lowest number first, with their colours doubled into pixel pairs:
// fixed arrays, so the compositor allocates nothing.
struct CommittedLayers {
    const uint8_t* slot[kLayerCount];
    uint64_t colour_pair[kLayerCount];
    int count = 0;
};

CommittedLayers committed_layers(const LayerStore& store, ColourColumn column) {
    CommittedLayers out;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (store.committed[layer] == 0) continue;
        const uint64_t colour = colour_of(layer, column);
        out.slot[out.count] = store.layers[layer];
        out.colour_pair[out.count] = pixel_pair(colour, colour);
        ++out.count;
    }
    return out;
}

// Byte i of the eight sits in bits 8i..8i+7, whatever the host's byte order.
uint64_t load_word(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// Eight pixels held as four pixel pairs while the layers owning some of them are blended in.
struct EightPixels {
    uint64_t pair[4];

    void load(const uint32_t* pixels) { std::memcpy(pair, pixels, sizeof pair); }
    void store(uint32_t* pixels) const { std::memcpy(pixels, pair, sizeof pair); }
    // Pixels whose bit is set in `owned` take the colour; the others keep what they hold.
    void blend(uint8_t owned, uint64_t colour_pair) {
        const uint64_t* masks = kPairMasks.pair[owned];
        for (int p = 0; p < 4; ++p) pair[p] = (pair[p] & ~masks[p]) | (colour_pair & masks[p]);
    }
};

// The 64 pixels of one word position: first which layer owns which bits (whole words, so
// that blank layers cost one load), then each byte of pixels is read and written once.
void composite_word(const CommittedLayers& stack, int offset, uint32_t* pixels) {
    uint64_t owned[kLayerCount];
    uint64_t colour_pair[kLayerCount];
    int owners = 0;
    uint64_t unclaimed = ~uint64_t{0};
    for (int i = 0; i < stack.count && unclaimed != 0; ++i) {
        const uint64_t bits = load_word(stack.slot[i] + offset) & unclaimed;
        if (bits == 0) continue;
        owned[owners] = bits;
        colour_pair[owners] = stack.colour_pair[i];
        ++owners;
        unclaimed &= ~bits;
    }
    if (owners == 0) return;
    const uint64_t claimed = ~unclaimed;
    for (int byte = 0; byte < kWordBytes; ++byte) {
        const int shift = 8 * byte;
        if (static_cast<uint8_t>(claimed >> shift) == 0) continue;
        EightPixels eight;
        eight.load(pixels + 8 * byte);
        for (int k = 0; k < owners; ++k) {
            eight.blend(static_cast<uint8_t>(owned[k] >> shift), colour_pair[k]);
        }
        eight.store(pixels + 8 * byte);
    }
}

}  // namespace

void composite_into(const LayerStore& store, RgbSurface surface, ColourColumn column) {
    const CommittedLayers stack = committed_layers(store, column);
    for (int y = 0; y < kScreenHeight; ++y) {
        uint32_t* row = surface.pixels + static_cast<ptrdiff_t>(y) * surface.stride;
        for (int w = 0; w < kWordsPerRow; ++w) {
            composite_word(stack, y * kRowBytes + w * kWordBytes, row + w * 8 * kWordBytes);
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
