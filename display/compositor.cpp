// The compositing rule shared by the screen, saving and printing: every position takes the
// colour of the lowest-numbered committed layer that has its bit set there.
//
// The fast form works on 64 pixels (eight frame-buffer bytes) at a time. The layers are
// visited lowest number first with a mask of the pixels still open; each owns the open
// bits it has set, and its place in the stack goes into four bit planes, so that every
// pixel's owner is known after one pass of whole-word operations. Each pixel is then
// written once, whatever the number of layers over it: the work is bounded by the screen.
// A word with a single owner is blended in with masks instead, and a band of rows with
// few layers over it (most of a typical screen) skips the planes: each word takes its
// owners top down and blends only the bytes they own. Processors with AVX2 take every band
// of up to 15 layers as eight-pixel vectors instead (display/compositor_avx2.cpp).
#include "display/compositor.h"

#include <bit>
#include <cstring>
#include <mutex>

#include "display/compositor_avx2.h"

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
    uint32_t colour[kLayerCount];
    uint64_t colour_pair[kLayerCount];
    int count = 0;
};

CommittedLayers committed_layers(const LayerStore& store, ColourColumn column)
    REQUIRES(store.screen_lock) {
    CommittedLayers out;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (store.committed[layer] == 0) continue;
        const uint64_t colour = colour_of(layer, column);
        out.slot[out.count] = store.layers[layer];
        out.colour[out.count] = colour;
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
    void fill(uint64_t colour_pair) {
        for (uint64_t& p : pair) p = colour_pair;
    }
    void store(uint32_t* pixels) const { std::memcpy(pixels, pair, sizeof pair); }
    // Pixels whose bit is set in `owned` take the colour; the others keep what they hold.
    void blend(uint8_t owned, uint64_t colour_pair) {
        const uint64_t* masks = kPairMasks.pair[owned];
        for (int p = 0; p < 4; ++p) pair[p] = (pair[p] & ~masks[p]) | (colour_pair & masks[p]);
    }
};

// Nibble j of kSpread[b] is the bit of pixel j of the frame-buffer byte b (bit 7 is
// pixel 0), so that four bit planes spread and shifted into one 32-bit value give the stack
// place of each of the eight pixels, one nibble each.
struct SpreadBits {
    uint32_t of[256];
};

constexpr SpreadBits make_spread_bits() {
    SpreadBits spread{};
    for (int byte = 0; byte < 256; ++byte) {
        for (int j = 0; j < 8; ++j) {
            if (byte & (0x80 >> j)) spread.of[byte] |= uint32_t{1} << (4 * j);
        }
    }
    return spread;
}

constexpr SpreadBits kSpread = make_spread_bits();
// A stack place 0..15 fits the four bit planes.
static_assert(kLayerCount <= 16);

// The two pixels of a pair by their owners' stack places (first | second << 4), in the
// stack's colours: built once per composite, so that a pair is one load and one store.
struct PlacePairColours {
    uint64_t of[256];
};

PlacePairColours place_pair_colours(const CommittedLayers& stack) {
    PlacePairColours out{};
    for (int first = 0; first < stack.count; ++first) {
        for (int second = 0; second < stack.count; ++second) {
            out.of[first | second << 4] = pixel_pair(stack.colour[first], stack.colour[second]);
        }
    }
    return out;
}

// The screen is composited in bands of rows, small enough that a band's ownership stays
// in the first-level cache.
constexpr int kBandRows = 6;
constexpr int kBandWords = kBandRows * kWordsPerRow;
static_assert(kScreenHeight % kBandRows == 0);
static_assert(compositor_avx2::kBandRows == kBandRows);

// Who owns which pixel of one band: the pixels no layer has claimed, and the place in the
// stack of each claimed pixel's owner as four bit planes (plane p holds bit p of it).
struct BandOwners {
    uint64_t open[kBandWords];
    uint64_t plane[4][kBandWords];
};

// The places in the stack of the layers with a set bit in one band, in stack order.
struct BandLayers {
    int place[kLayerCount];
    int count = 0;
};

// A layer dense enough to have its first word set answers at once; the others are looked
// at whole, in one pass without branches.
bool has_pixels_in_band(const uint8_t* slot) {
    if (load_word(slot) != 0) return true;
    uint64_t any = 0;
    for (int w = 1; w < kBandWords; ++w) any |= load_word(slot + w * kWordBytes);
    return any != 0;
}

BandLayers layers_in_band(const CommittedLayers& stack, int first_byte) {
    BandLayers present;
    for (int i = 0; i < stack.count; ++i) {
        if (has_pixels_in_band(stack.slot[i] + first_byte)) present.place[present.count++] = i;
    }
    return present;
}

// Layer by layer, lowest number first, over the whole band: each layer owns the open
// pixels it has set. Straight loops without branches, so the work is the same for a
// sparse and a dense stack.
void find_owners(const CommittedLayers& stack, const BandLayers& present, int first_byte,
                 BandOwners& band) {
    for (uint64_t& open : band.open) open = ~uint64_t{0};
    std::memset(band.plane, 0, sizeof band.plane);
    for (int k = 0; k < present.count; ++k) {
        const int i = present.place[k];
        const uint8_t* slot = stack.slot[i] + first_byte;
        uint64_t owned[kBandWords];
        for (int w = 0; w < kBandWords; ++w) {
            const uint64_t bits = load_word(slot + w * kWordBytes);
            owned[w] = bits & band.open[w];
            band.open[w] &= ~bits;
        }
        // Only the planes of the place's set bits change.
        for (int p = 0; p < 4; ++p) {
            if (((i >> p) & 1) == 0) continue;
            for (int w = 0; w < kBandWords; ++w) band.plane[p][w] |= owned[w];
        }
    }
}

uint64_t load_pair(const uint32_t* pixels) {
    uint64_t pair;
    std::memcpy(&pair, pixels, sizeof pair);
    return pair;
}

void store_pair(uint32_t* pixels, uint64_t pair) {
    std::memcpy(pixels, &pair, sizeof pair);
}

// What unowned pixels show: what the surface held, or a background written with the rest.
struct Unowned {
    bool fill = false;
    uint64_t background_pair = 0;  // with fill
    uint32_t background = 0;       // with fill

    uint64_t pair_at(const uint32_t* pixels) const {
        return fill ? background_pair : load_pair(pixels);
    }
};

// The 64 pixels of word `w`, each written once with its owner's colour or as `unowned`
// says. The planes are consumed a byte (eight pixels) at a time.
void write_word(const PlacePairColours& colours, const BandOwners& band, int w,
                const Unowned& unowned, uint32_t* pixels) {
    uint64_t claimed = ~band.open[w];
    uint64_t q0 = band.plane[0][w], q1 = band.plane[1][w];
    uint64_t q2 = band.plane[2][w], q3 = band.plane[3][w];
    for (int byte = 0; byte < kWordBytes; ++byte, pixels += 8) {
        const uint8_t owned = static_cast<uint8_t>(claimed);
        // Nibble j: the place of pixel j's owner.
        const uint32_t places = kSpread.of[q0 & 0xFF] | kSpread.of[q1 & 0xFF] << 1 |
                                kSpread.of[q2 & 0xFF] << 2 | kSpread.of[q3 & 0xFF] << 3;
        claimed >>= 8;
        q0 >>= 8;
        q1 >>= 8;
        q2 >>= 8;
        q3 >>= 8;
        if (owned == 0 && !unowned.fill) continue;
        if (owned == 0xFF) {
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                store_pair(pixels + 2 * k, colours.of[(places >> (8 * k)) & 0xFF]);
            continue;
        }
        const uint64_t* masks = kPairMasks.pair[owned];
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            const uint64_t pair = colours.of[(places >> (8 * k)) & 0xFF];
            store_pair(pixels + 2 * k,
                       (unowned.pair_at(pixels + 2 * k) & ~masks[k]) | (pair & masks[k]));
        }
    }
}

// When one layer owns every claimed pixel of word `w` (the common case on a real screen),
// its place in the stack; otherwise -1.
int single_owner(const BandOwners& band, int w) {
    const uint64_t claimed = ~band.open[w];
    int place = 0;
    for (int p = 0; p < 4; ++p) {
        const uint64_t bits = band.plane[p][w] & claimed;
        if (bits == claimed)
            place |= 1 << p;
        else if (bits != 0)
            return -1;
    }
    return place;
}

// The 64 pixels of word `w` in one colour where claimed, a byte of eight at a time.
void blend_word(const BandOwners& band, int w, uint64_t colour_pair, const Unowned& unowned,
                uint32_t* pixels) {
    const uint64_t claimed = ~band.open[w];
    for (int byte = 0; byte < kWordBytes; ++byte) {
        const uint8_t owned = static_cast<uint8_t>(claimed >> (8 * byte));
        if (owned == 0 && !unowned.fill) continue;
        EightPixels eight;
        if (unowned.fill)
            eight.fill(unowned.background_pair);
        else
            eight.load(pixels + 8 * byte);
        eight.blend(owned, colour_pair);
        eight.store(pixels + 8 * byte);
    }
}

void fill_word(uint64_t background_pair, uint32_t* pixels) {
    for (int k = 0; k < kWordBytes * 4; ++k) store_pair(pixels + 2 * k, background_pair);
}

// A band where few layers have content (most of a real screen): word by word, each of
// them owning the bits no layer above it claimed, blended into the bytes they own.
constexpr int kMostBlendedLayers = 6;

void blend_band(const CommittedLayers& stack, const BandLayers& present, int first_row,
                const Unowned& unowned, RgbSurface band_out) {
    for (int r = 0; r < kBandRows; ++r) {
        const int row_byte = (first_row + r) * kRowBytes;
        uint32_t* row = band_out.pixels + static_cast<ptrdiff_t>(r) * band_out.stride;
        for (int word = 0; word < kWordsPerRow; ++word) {
            uint32_t* pixels = row + word * kWordBytes * 8;
            uint64_t owned[kMostBlendedLayers];
            uint64_t colour_pair[kMostBlendedLayers];
            int owners = 0;
            uint64_t open = ~uint64_t{0};
            for (int k = 0; k < present.count; ++k) {
                const int i = present.place[k];
                const uint64_t bits =
                    load_word(stack.slot[i] + row_byte + word * kWordBytes) & open;
                if (bits == 0) continue;
                owned[owners] = bits;
                colour_pair[owners] = stack.colour_pair[i];
                ++owners;
                open &= ~bits;
            }
            if (owners == 0) {
                if (unowned.fill) fill_word(unowned.background_pair, pixels);
                continue;
            }
            for (int byte = 0; byte < kWordBytes; ++byte) {
                const int shift = 8 * byte;
                if (static_cast<uint8_t>(~open >> shift) == 0 && !unowned.fill) continue;
                EightPixels eight;
                if (unowned.fill)
                    eight.fill(unowned.background_pair);
                else
                    eight.load(pixels + 8 * byte);
                for (int k = 0; k < owners; ++k)
                    eight.blend(static_cast<uint8_t>(owned[k] >> shift), colour_pair[k]);
                eight.store(pixels + 8 * byte);
            }
        }
    }
}

// Rows first_row .. first_row + kBandRows - 1 into `band_out`, whose first row is first_row.
void composite_band(const CommittedLayers& stack, const PlacePairColours& colours, int first_row,
                    const Unowned& unowned, RgbSurface band_out) {
    const BandLayers present = layers_in_band(stack, first_row * kRowBytes);
    if (present.count <= kMostBlendedLayers) {
        blend_band(stack, present, first_row, unowned, band_out);
        return;
    }
    BandOwners band;
    find_owners(stack, present, first_row * kRowBytes, band);
    for (int r = 0; r < kBandRows; ++r) {
        uint32_t* row = band_out.pixels + static_cast<ptrdiff_t>(r) * band_out.stride;
        for (int word = 0; word < kWordsPerRow; ++word) {
            const int w = r * kWordsPerRow + word;
            uint32_t* pixels = row + word * kWordBytes * 8;
            if (band.open[w] == ~uint64_t{0}) {
                if (unowned.fill) fill_word(unowned.background_pair, pixels);
                continue;
            }
            if (const int place = single_owner(band, w); place >= 0) {
                blend_word(band, w, stack.colour_pair[place], unowned, pixels);
                continue;
            }
            write_word(colours, band, w, unowned, pixels);
        }
    }
}

void composite_all(const LayerStore& store, RgbSurface surface, ColourColumn column,
                   const Unowned& unowned) REQUIRES(store.screen_lock) {
    const CommittedLayers stack = committed_layers(store, column);
    const PlacePairColours colours = place_pair_colours(stack);
    const compositor_avx2::Stack vector_stack{stack.slot, stack.colour, stack.count, unowned.fill,
                                              unowned.background};
    const bool vector = compositor_avx2::available();
    for (int y = 0; y < kScreenHeight; y += kBandRows) {
        const RgbSurface band_out{surface.pixels + static_cast<ptrdiff_t>(y) * surface.stride,
                                  surface.stride};
        if (vector &&
            compositor_avx2::composite_band(vector_stack, y, band_out.pixels, surface.stride))
            continue;
        composite_band(stack, colours, y, unowned, band_out);
    }
}

}  // namespace

void composite_into(const LayerStore& store, RgbSurface surface, ColourColumn column) {
    composite_all(store, surface, column, Unowned{});
}

// The background goes in with the layers, so that every pixel is written once.
void paint_picture(LayerStore& store, RgbSurface surface, ColourColumn column,
                   uint32_t background) {
    MutexLock hold(store.screen_lock);
    composite_all(store, surface, column,
                  Unowned{true, pixel_pair(background, background), background});
}

}  // namespace glintdeck
