#include "display/compositor_avx2.h"

#include <cstddef>
#include <cstring>

#include "display/frame_buffer.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GLINTDECK_COMPOSITOR_AVX2 1
#endif

namespace glintdeck::compositor_avx2 {

#ifdef GLINTDECK_COMPOSITOR_AVX2

namespace {

constexpr int kWordsPerRow = kRowBytes / 8;
constexpr int kBandWords = kBandRows * kWordsPerRow;
constexpr int kMostOwners = 15;
static_assert(kScreenHeight % kBandRows == 0);

// The band's words four at a time: 30 words and two past the band, which lie in the rows
// the frame buffer has below the screen and are never used.
constexpr int kVectors = (kBandWords + 3) / 4;
static_assert(kFrameBufferBytes >= kShownBytes + (4 * kVectors - kBandWords) * 8);

__attribute__((target("avx2"))) __m256i load_four_words(const uint8_t* band, int v) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(band + 32 * v));
}

__attribute__((target("avx2"))) bool has_pixels(const uint8_t* band) {
    static_assert(4 * kVectors - kBandWords == 2);
    __m256i any = _mm256_and_si256(load_four_words(band, kVectors - 1),
                                   _mm256_setr_epi64x(-1, -1, 0, 0));  // the band's two words
    for (int v = 0; v < kVectors - 1; ++v) any = _mm256_or_si256(any, load_four_words(band, v));
    return !_mm256_testz_si256(any, any);
}

// Who owns which pixel of the band: the pixels still open, and the owner's place (1..15
// in the band's order; 0 for none) as four bit planes.
struct Owners {
    uint64_t open[4 * kVectors];
    uint64_t plane[4][4 * kVectors];
};

// Four words at a time, all layers over them before the next four, so that the mask and
// the planes stay in registers.
__attribute__((target("avx2"))) void find_owners(const uint8_t* const* band_slots, int owners,
                                                 Owners& out) {
    for (int v = 0; v < kVectors; ++v) {
        __m256i open = _mm256_set1_epi64x(-1);
        __m256i plane[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                            _mm256_setzero_si256()};
        for (int k = 0; k < owners; ++k) {
            const int place = k + 1;
            const __m256i bits = load_four_words(band_slots[k], v);
            const __m256i owned = _mm256_and_si256(bits, open);
            open = _mm256_andnot_si256(bits, open);
            for (int p = 0; p < 4; ++p) {
                const __m256i in_plane = _mm256_set1_epi64x(-((place >> p) & 1));
                plane[p] = _mm256_or_si256(plane[p], _mm256_and_si256(owned, in_plane));
            }
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.open + 4 * v), open);
        for (int p = 0; p < 4; ++p)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.plane[p] + 4 * v), plane[p]);
    }
}

// Dword j of the result holds byte j of each plane: plane p in bits 8p..8p+7.
__attribute__((target("avx2"))) __m256i interleave_planes(uint64_t q0, uint64_t q1, uint64_t q2,
                                                          uint64_t q3) {
    const __m128i first = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(q0)),
                                            _mm_cvtsi64_si128(static_cast<long long>(q1)));
    const __m128i second = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(q2)),
                                             _mm_cvtsi64_si128(static_cast<long long>(q3)));
    const __m128i low = _mm_unpacklo_epi16(first, second);
    const __m128i high = _mm_unpackhi_epi16(first, second);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Every pixel of the band once: the colour of its owner's place, or as `Fill` says for
// pixels nobody owns. With fewer than eight owners the places fit one table of eight.
template <bool Fill, bool TwoTables>
__attribute__((target("avx2"))) void write_band(const Owners& band, const uint32_t* colours,
                                                uint32_t background_colour, uint32_t* out,
                                                int stride) {
    const __m256i low_colours = _mm256_load_si256(reinterpret_cast<const __m256i*>(colours));
    const __m256i high_colours = _mm256_load_si256(reinterpret_cast<const __m256i*>(colours + 8));
    const __m256i background = _mm256_set1_epi32(static_cast<int>(background_colour));
    // Lane i is pixel i of a byte, which is bit 7 - i.
    const __m256i to_bit_zero = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i bit_zero_of_each_byte = _mm256_set1_epi32(0x01010101);
    // Bytes b0..b3 times this hold b0 + 2 b1 + 4 b2 + 8 b3 in the top byte.
    const __m256i gather_place = _mm256_set1_epi32(0x01020408);
    const __m256i nobody = _mm256_setzero_si256();
    for (int r = 0; r < kBandRows; ++r) {
        for (int word = 0; word < kWordsPerRow; ++word) {
            const int w = r * kWordsPerRow + word;
            uint32_t* pixels = out + static_cast<std::ptrdiff_t>(r) * stride + word * 64;
            const uint64_t claimed = ~band.open[w];
            if (claimed == 0) {
                if constexpr (Fill) {
                    for (int j = 0; j < 8; ++j)
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 8 * j), background);
                }
                continue;
            }
            const __m256i planes = interleave_planes(band.plane[0][w], band.plane[1][w],
                                                     band.plane[2][w], band.plane[3][w]);
            for (int j = 0; j < 8; ++j) {
                auto* eight = reinterpret_cast<__m256i*>(pixels + 8 * j);
                if (static_cast<uint8_t>(claimed >> (8 * j)) == 0) {
                    if constexpr (Fill) _mm256_storeu_si256(eight, background);
                    continue;
                }
                const __m256i byte_j = _mm256_permutevar8x32_epi32(planes, _mm256_set1_epi32(j));
                const __m256i bits =
                    _mm256_and_si256(_mm256_srlv_epi32(byte_j, to_bit_zero), bit_zero_of_each_byte);
                const __m256i place = _mm256_srli_epi32(_mm256_mullo_epi32(bits, gather_place), 24);
                __m256i colour = _mm256_permutevar8x32_epi32(low_colours, place);
                if constexpr (TwoTables) {
                    const __m256i high = _mm256_permutevar8x32_epi32(high_colours, place);
                    colour = _mm256_castps_si256(
                        _mm256_blendv_ps(_mm256_castsi256_ps(colour), _mm256_castsi256_ps(high),
                                         _mm256_castsi256_ps(_mm256_slli_epi32(place, 28))));
                }
                if constexpr (!Fill) {
                    // Always blended: whether a byte is wholly owned is too random to branch on.
                    const __m256i keep = _mm256_cmpeq_epi32(place, nobody);
                    colour = _mm256_blendv_epi8(colour, _mm256_loadu_si256(eight), keep);
                }
                _mm256_storeu_si256(eight, colour);
            }
        }
    }
}

}  // namespace

bool available() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

__attribute__((target("avx2"))) bool composite_band(const Stack& stack, int first_row,
                                                    uint32_t* out, int stride) {
    const int first_byte = first_row * kRowBytes;
    const uint8_t* band_slots[kMostOwners];
    alignas(32) uint32_t colours[16] = {};
    colours[0] = stack.fill ? stack.background : 0;
    int owners = 0;
    for (int i = 0; i < stack.count; ++i) {
        if (!has_pixels(stack.slots[i] + first_byte)) continue;
        if (owners == kMostOwners) return false;
        band_slots[owners] = stack.slots[i] + first_byte;
        colours[++owners] = stack.colours[i];
    }
    Owners band;
    find_owners(band_slots, owners, band);

    if (stack.fill) {
        if (owners >= 8)
            write_band<true, true>(band, colours, stack.background, out, stride);
        else
            write_band<true, false>(band, colours, stack.background, out, stride);
    } else {
        if (owners >= 8)
            write_band<false, true>(band, colours, stack.background, out, stride);
        else
            write_band<false, false>(band, colours, stack.background, out, stride);
    }
    return true;
}

#else

bool available() {
    return false;
}

bool composite_band(const Stack&, int, uint32_t*, int) {
    return false;
}

#endif

}  // namespace glintdeck::compositor_avx2
