#include "wave/trace_plot.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "wave/column_table.h"

namespace glintdeck {

namespace {

constexpr int kPairColumns = 248;
constexpr int kMaxValueColumns = 251;

// Bounds of one pair column; a column with a 0 value holds no sample and is not drawn.
struct Bounds {
    uint8_t lo;
    uint8_t hi;
};

// Neighbouring columns that do not overlap each grow halfway towards the other, so that
// a steep edge is split at the integer midpoint instead of being drawn in one column.
void join_to_right(Bounds& left, Bounds& right) {
    if (left.lo == 0 || right.lo == 0) return;
    if (right.hi <= left.lo) {
        const auto mid = static_cast<uint8_t>((left.lo + right.hi) / 2);
        right.hi = mid;
        left.lo = mid;
    }
    if (right.lo >= left.hi) {
        const auto mid = static_cast<uint8_t>((right.lo + left.hi) / 2);
        right.lo = mid;
        left.hi = mid;
    }
}

void draw_pair_bounds(FrameBuffer& fb, const Bounds* bounds) {
    ColumnTable table;
    for (int group = 0; group * 8 < kPairColumns; ++group) {
        table.clear();
        for (int k = 0; k < 8; ++k) {
            const Bounds& b = bounds[group * 8 + k];
            if (b.lo != 0 && b.hi != 0 && b.lo <= b.hi) table.set_run(b.lo, b.hi, k);
        }
        table.or_into(fb, kFirstByteColumn - group);
    }
}

// One column of the single-value drawer: the point itself and the join from the previous
// column's point, drawn in this column.
void draw_value_column(ColumnTable& table, int k, int prev, int cur, Joins joins) {
    table.set_value(cur, k);
    if (cur == 0 || prev == 0 || cur == prev) return;
    if (joins == Joins::solid) {
        table.set_run(std::min(prev, cur), std::max(prev, cur), k);
        return;
    }
    const int step = cur > prev ? 2 : -2;
    for (int v = prev; (step > 0) ? v < cur : v > cur; v += step) table.set_value(v, k);
}

}  // namespace

void order_sample_pairs(uint8_t* record) {
    uint8_t* row1 = record;
    uint8_t* row2 = record + kSampleRowSize;
    int prev = row2[0];
    for (int i = 1; i < kSampleRowSize; ++i) {
        if (std::abs(prev - row1[i]) > std::abs(prev - row2[i])) std::swap(row1[i], row2[i]);
        prev = row2[i];
    }
}

void draw_trace(FrameBuffer& fb, const uint8_t* record, int row_distance) {
    Bounds bounds[kPairColumns];
    for (int i = 0; i < kPairColumns; ++i) {
        const uint8_t a = record[i];
        const uint8_t b = record[i + row_distance];
        bounds[i] = a <= b ? Bounds{a, b} : Bounds{b, a};
    }
    for (int j = 0; j + 1 < kPairColumns; ++j) join_to_right(bounds[j], bounds[j + 1]);
    draw_pair_bounds(fb, bounds);
}

void draw_columns(FrameBuffer& fb, const uint8_t* values, int count, Joins joins) {
    clear_shown_rows(fb);
    if (count <= 0) return;
    if (count > kMaxValueColumns) count = kMaxValueColumns;
    ColumnTable table;
    int prev = values[0];
    for (int group = 0; group * 8 < count; ++group) {
        table.clear();
        for (int k = 0; k < 8 && group * 8 + k < count; ++k) {
            const int cur = values[group * 8 + k];
            draw_value_column(table, k, prev, cur, joins);
            prev = cur;
        }
        table.store_into(fb, kFirstByteColumn - group);
    }
}

void draw_roll_trace(TurnContext& ctx, uint8_t layer, const uint8_t* values) {
    draw_columns(ctx.fb, values, kPairColumns, Joins::solid);
    ctx.commit(layer);
}

void draw_math_trace(FrameBuffer& fb, const uint8_t* points) {
    draw_columns(fb, points, kPairColumns, Joins::solid);
}

void draw_spectrum_current(TurnContext& ctx, const uint8_t* points) {
    draw_columns(ctx.fb, points, kMaxValueColumns, Joins::solid);
    ctx.commit(4);
}

void draw_spectrum_other(TurnContext& ctx, const uint8_t* points) {
    draw_columns(ctx.fb, points, kMaxValueColumns, Joins::dotted);
    ctx.commit(4);
}

}  // namespace glintdeck
