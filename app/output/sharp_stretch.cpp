/*
 * Enlarges the picture in two passes: prepare() blends every source row across the target width
 * into wide_rows_, then stretch() blends neighbouring wide rows into target rows. Both follow the
 * taps set_size() computes, so the order is set_size(), prepare() for each new picture, then
 * stretch() for its rows. A changed size zeroes wide_rows_, so prepare() must run again.
 */
#include "app/output/sharp_stretch.h"

#include <cstddef>

#include "display/frame_buffer.h"

namespace glintdeck {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// `a` weighted `w` / 256 and `b` the rest, per channel: red and blue in one multiply,
// green in another, each channel in 16 bits of room.
uint32_t blend(uint32_t a, uint32_t b, int weight) {
    const auto w = static_cast<uint32_t>(weight);
    const uint32_t v = 256 - w;
    // The weights sum to 256, so blue peaks at 0xFF00, below red's bits, and red at 0xFF000000,
    // still within 32 bits.
    const uint32_t red_blue = ((a & 0xFF00FFu) * w + (b & 0xFF00FFu) * v) >> 8;
    const uint32_t green = ((a & 0x00FF00u) * w + (b & 0x00FF00u) * v) >> 8;
    return kOpaque | (red_blue & 0xFF00FFu) | (green & 0x00FF00u);
}

}  // namespace

std::vector<AreaTap> area_taps(int source, int target) {
    std::vector<AreaTap> taps(static_cast<size_t>(target));
    // In units of 1 / target of a source pixel: target pixel i spans
    // [i * source, (i + 1) * source), which is at most one source pixel long.
    for (int i = 0; i < target; ++i) {
        const int64_t start = static_cast<int64_t>(i) * source;
        const int64_t end = start + source;
        const int first = static_cast<int>(start / target);
        const int64_t boundary = static_cast<int64_t>(first + 1) * target;
        int weight = 256;
        // For 320 onto 544, pixel 1 spans 320 to 640 and crosses 544: (224 * 256 + 160) / 320
        // gives 179, leaving 77 for the next pixel.
        if (end > boundary && first + 1 < source)
            weight = static_cast<int>(((boundary - start) * 256 + source / 2) / source);
        // With a source beyond 512 a thin share can round to 0, so it is raised to 1.
        taps[static_cast<size_t>(i)] = {first, weight < 1 ? 1 : weight};
    }
    return taps;
}

void SharpStretch::set_size(int width, int height) {
    if (width == this->width() && height == this->height()) return;
    columns_ = area_taps(kScreenWidth, width);
    rows_ = area_taps(kScreenHeight, height);
    wide_rows_.assign(static_cast<size_t>(width) * kScreenHeight, 0);
}

void SharpStretch::prepare(const uint32_t* source, int source_stride) {
    const size_t w = columns_.size();
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint32_t* in = source + static_cast<ptrdiff_t>(y) * source_stride;
        uint32_t* out = wide_rows_.data() + static_cast<size_t>(y) * w;
        for (size_t x = 0; x < w; ++x) {
            const AreaTap t = columns_[x];
            // A full weight must not read the next pixel: for the last column it would lie beyond
            // the source row.
            out[x] = t.weight == 256 ? (in[t.first] | kOpaque)
                                     : blend(in[t.first], in[t.first + 1], t.weight);
        }
    }
}

void SharpStretch::stretch(int first_row, int rows, uint32_t* target, int target_stride) const {
    const size_t w = columns_.size();
    for (int r = 0; r < rows; ++r) {
        const AreaTap t = rows_[static_cast<size_t>(first_row + r)];
        const uint32_t* a = wide_rows_.data() + static_cast<size_t>(t.first) * w;
        uint32_t* out = target + static_cast<ptrdiff_t>(r) * target_stride;
        if (t.weight == 256) {
            for (size_t x = 0; x < w; ++x) out[x] = a[x];
            continue;
        }
        // This row exists: area_taps() gives a partial weight only where another source row
        // follows.
        const uint32_t* b = a + w;
        for (size_t x = 0; x < w; ++x) out[x] = blend(a[x], b[x], t.weight);
    }
}

}  // namespace glintdeck
