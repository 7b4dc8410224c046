// The resampler behind a stopped picture: each of the 251 output columns covers a stretch
// of the input record chosen by the view mapping's x window, keeps the lowest and the
// highest value met in that stretch in the order they were met, and maps both through the
// channel's top and bottom onto display values 27..227. All arithmetic is single
// precision. Mappings that cannot place samples (not finite, a window that does not run
// left to right, a bottom not below the top) give columns without samples, so the
// channel simply shows nothing until the next snapshot instead of converting a NaN or an
// infinity to an integer.

#include "wave/resample_view.h"

#include <cmath>
#include <cstring>

namespace glintdeck {

namespace {

constexpr int kOutputColumns = 251;

// The lowest and highest value of one output column, each with the order it was met in.
struct Extremes {
    float lowest = 255.0f;
    float highest = 0.0f;
    int event = 0;
    int low_event = 0;
    int high_event = 0;

    void take(float value) {
        if (value < lowest) {
            lowest = value;
            low_event = event++;
        }
        if (value > highest) {
            highest = value;
            high_event = event++;
        }
    }
};

// Walks the input columns that positions h..e cover; input column i runs linearly from
// row 1[i] at position i to row 2[i] at position i + 1. Requires h < 256 and e > 0, both finite.
Extremes extremes_between(const uint8_t* row1, const uint8_t* row2, float h, float e) {
    Extremes ex;
    const int first = h < 0.0f ? 0 : static_cast<int>(h);
    for (int i = first; i < kSampleRowSize && static_cast<float>(i) < e; ++i) {
        const float a = row1[i];
        const float b = row2[i];
        const bool both = row1[i] != 0 && row2[i] != 0;
        const float fi = static_cast<float>(i);
        const float entry = (fi < h && both) ? a + (b - a) * (h - fi) : a;
        const float exit = (e < fi + 1.0f && both) ? a + (b - a) * (e - fi) : b;
        ex.take(entry);
        ex.take(exit);
    }
    return ex;
}

struct VerticalMap {
    float top;
    float bottom;

    uint8_t operator()(float v) const {
        // A 0 is a missing sample wherever the mapping puts its top: a trace moved down
        // far enough for the top to fall to 0 or below must not turn gaps into points.
        // Interpolated values lie between two non-zero samples and are never 0.
        if (v == 0.0f) return 0;
        if (v < top) return 27;
        if (v > bottom) return 227;
        const float r = (v - top) * 200.0f / (bottom - top) + 27.5f;
        // Clamped before the conversion: rounding at the ends must not leave 27..227.
        if (!(r >= 27.0f)) return 27;
        if (r >= 228.0f) return 227;
        return static_cast<uint8_t>(r);
    }
};

bool usable(float step, float top, float bottom) {
    return std::isfinite(step) && step > 0.0f && std::isfinite(top) && std::isfinite(bottom) &&
           bottom > top;
}

}  // namespace

void resample_view(uint8_t* work, const uint8_t* record, float top, float bottom,
                   const ViewMapping& view) {
    uint8_t* out1 = work;
    uint8_t* out2 = work + kSampleRowSize;
    const float step = (view.x_right - view.x_left) / 250.0f;
    if (!usable(step, top, bottom) || !std::isfinite(view.x_left)) {
        std::memset(out1, 0, kOutputColumns);
        std::memset(out2, 0, kOutputColumns);
        return;
    }
    const VerticalMap map{top, bottom};
    const uint8_t* row1 = record;
    const uint8_t* row2 = record + kSampleRowSize;
    for (int c = 0; c < kOutputColumns; ++c) {
        const float h = view.x_left + static_cast<float>(c) * step;
        const float e = h + step;
        // Written so that a NaN also takes the empty branch.
        if (!(h < 256.0f) || !(e > 0.0f)) {
            out1[c] = 0;
            out2[c] = 0;
            continue;
        }
        const Extremes ex = extremes_between(row1, row2, h, e);
        if (ex.event == 0) {  // a stretch too narrow to reach any input column
            out1[c] = 0;
            out2[c] = 0;
            continue;
        }
        const uint8_t low = map(ex.lowest);
        const uint8_t high = map(ex.highest);
        const bool highest_first = ex.high_event < ex.low_event;
        out1[c] = highest_first ? high : low;
        out2[c] = highest_first ? low : high;
    }
}

}  // namespace glintdeck
