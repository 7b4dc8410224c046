#pragma once
// One row of the nearest-neighbour stretch eight target pixels at a time, with AVX2 where
// the processor has it: each group of eight is a permutation of eight neighbouring source
// pixels, one load, one shuffle and one store where the plain loop takes eight of each.

#include <cstdint>
#include <vector>

namespace glintdeck {

// Eight target pixels taken from source pixels first .. first + 7.
struct EightFromEight {
    int first;
    int32_t pick[8];  // 0..7, from `first`
};

// The groups for a column map (the source pixel of each target pixel) over a source row of
// `source_width`, covering the target's whole groups of eight; empty when some group spans
// more than eight source pixels (a shrinking stretch).
std::vector<EightFromEight> eight_pixel_groups(const std::vector<int>& columns, int source_width);

// Whether this processor runs the vector row.
bool vector_row_available();

// Target pixels 0 .. 8 * groups.size() - 1 of a row, with `opaque` or-ed into each.
void stretch_row_vector(const std::vector<EightFromEight>& groups, const uint32_t* in,
                        uint32_t* out, uint32_t opaque);

}  // namespace glintdeck
