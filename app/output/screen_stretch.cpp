#include "app/output/screen_stretch.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "display/frame_buffer.h"

namespace glintdeck {

namespace {

// Alpha 255: the form RGB32 expects, and what lets the pixels go straight into a
// premultiplied backing store.
constexpr uint32_t kOpaque = 0xFF000000u;

}  // namespace

// Qt's raster engine steps through the source in 16.16 fixed point: the step is the
// inverse scale truncated, and the first target pixel samples at its centre, rounded
// up, less one unit.
std::vector<int> nearest_neighbour_map(int source, int target) {
    std::vector<int> map(static_cast<size_t>(target));
    const double scale = static_cast<double>(target) / source;
    const int step = static_cast<int>(65536 / scale);
    const int first = static_cast<int>(std::ceil(0.5 * step)) - 1;
    for (int i = 0; i < target; ++i) {
        const int at = static_cast<int>((static_cast<uint32_t>(first) +
                                         static_cast<uint32_t>(i) * static_cast<uint32_t>(step)) >>
                                        16);
        map[static_cast<size_t>(i)] = at < source ? at : source - 1;
    }
    return map;
}

void ScreenStretch::set_size(int width, int height) {
    if (width == this->width() && height == this->height()) return;
    columns_ = nearest_neighbour_map(kScreenWidth, width);
    rows_ = nearest_neighbour_map(kScreenHeight, height);
    groups_.clear();
    if (vector_) groups_ = eight_pixel_groups(columns_, kScreenWidth);
    std::vector<int> repeats(kScreenWidth, 0);
    for (int column : columns_) ++repeats[static_cast<size_t>(column)];
    column_starts_.clear();
    int start = 0;
    for (int r : repeats) {
        if (r < 1 || r > 2) {
            column_starts_.clear();
            break;
        }
        column_starts_.push_back(start);
        start += r;
    }
}

void ScreenStretch::stretch_row(const uint32_t* in, uint32_t* out) const {
    if (!groups_.empty()) {
        stretch_row_vector(groups_, in, out, kOpaque);
        const int* columns = columns_.data();
        for (int x = static_cast<int>(groups_.size()) * 8; x < width(); ++x)
            out[x] = in[columns[x]] | kOpaque;
        return;
    }
    if (column_starts_.empty()) {
        const int* columns = columns_.data();
        for (int x = 0; x < width(); ++x) out[x] = in[columns[x]] | kOpaque;
        return;
    }
    // Each source pixel is stored twice from where it starts: a single one is overwritten
    // by the next pixel. The last pixel must not overrun the row.
    const int* starts = column_starts_.data();
    constexpr int kLast = kScreenWidth - 1;
    for (int x = 0; x < kLast; ++x) {
        const uint64_t twice = (in[x] | kOpaque) * uint64_t{0x100000001};  // one store, two pixels
        std::memcpy(out + starts[x], &twice, sizeof twice);
    }
    for (int t = starts[kLast]; t < width(); ++t) out[t] = in[kLast] | kOpaque;
}

void ScreenStretch::stretch(const uint32_t* source, int source_stride, int first_row, int rows,
                            uint32_t* target, int target_stride) const {
    const size_t row_bytes = static_cast<size_t>(width()) * sizeof *target;
    int previous_row = -1;
    for (int y = 0; y < rows; ++y) {
        uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * target_stride;
        const int row = rows_[static_cast<size_t>(first_row + y)];
        if (row == previous_row) {
            std::memcpy(out, out - target_stride, row_bytes);  // the same source row again
            continue;
        }
        stretch_row(source + static_cast<std::ptrdiff_t>(row) * source_stride, out);
        previous_row = row;
    }
}

}  // namespace glintdeck
