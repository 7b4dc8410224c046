/*
 * Splits a column map into groups of eight target pixels and writes a row from them, by AVX2
 * shuffle on x86 or a plain loop elsewhere. ScreenStretch builds groups only when
 * vector_row_available() says yes, and itself writes the pixels left after the last whole group.
 */
#include "app/output/stretch_row_vector.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GLINTDECK_VECTOR_ROW 1
#endif

namespace glintdeck {

std::vector<EightFromEight> eight_pixel_groups(const std::vector<int>& columns, int source_width) {
    std::vector<EightFromEight> groups;
    // A narrower row has no eight pixels to load, and source_width - 8 would be negative.
    if (source_width < 8) return groups;
    for (size_t x = 0; x + 8 <= columns.size(); x += 8) {
        EightFromEight group;
        // Moved back from the end of the row, so that the eight loaded stay inside it.
        group.first = std::min(columns[x], source_width - 8);
        for (size_t k = 0; k < 8; ++k) {
            // In a 320-pixel row, a group starting at column 316 loads from 312, so its picks
            // start at 4.
            const int pick = columns[x + k] - group.first;
            // One group that does not fit discards them all, and ScreenStretch uses its other row
            // loops.
            if (pick < 0 || pick > 7) return {};
            group.pick[k] = pick;
        }
        groups.push_back(group);
    }
    return groups;
}

#ifdef GLINTDECK_VECTOR_ROW

bool vector_row_available() {
    return __builtin_cpu_supports("avx2");
}

// AVX2 is enabled for this function alone, so call it only after vector_row_available() has
// returned true.
__attribute__((target("avx2"))) void stretch_row_vector(const std::vector<EightFromEight>& groups,
                                                        const uint32_t* in, uint32_t* out,
                                                        uint32_t opaque) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(opaque));
    for (const EightFromEight& group : groups) {
        const __m256i eight =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + group.first));
        const __m256i pick = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.pick));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_or_si256(_mm256_permutevar8x32_epi32(eight, pick), alpha));
        out += 8;
    }
}

#else

bool vector_row_available() {
    return false;
}

// Gives the same pixels as the AVX2 form, one at a time.
void stretch_row_vector(const std::vector<EightFromEight>& groups, const uint32_t* in,
                        uint32_t* out, uint32_t opaque) {
    for (const EightFromEight& group : groups) {
        for (int k = 0; k < 8; ++k) out[k] = in[group.first + group.pick[k]] | opaque;
        out += 8;
    }
}

#endif

}  // namespace glintdeck
