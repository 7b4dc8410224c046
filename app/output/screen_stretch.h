#pragma once
// The nearest-neighbour stretch of the 320 x 234 screen picture onto the screen area, with
// row and column maps computed once per size: a target row is either a copy of the row
// above it (the same source row) or written from its source row in one pass. The maps pick
// the pixels Qt's raster engine picks for a scaled drawImage without smoothing, so the
// window shows the same picture as a plain QPainter::drawImage would.

#include <cstdint>
#include <vector>

#include "app/output/stretch_row_vector.h"

namespace glintdeck {

// For each of `target` pixels, the source pixel (0..source-1) it shows.
std::vector<int> nearest_neighbour_map(int source, int target);

class ScreenStretch {
  public:
    // `vector`: take the processor's vector row where it has one (tests turn it off to
    // check the plain rows).
    explicit ScreenStretch(bool vector = true) : vector_(vector && vector_row_available()) {}

    // Maps for a target of `width` x `height` from a 320 x 234 source; allocates only when
    // the size is new.
    void set_size(int width, int height);
    int width() const { return static_cast<int>(columns_.size()); }
    int height() const { return static_cast<int>(rows_.size()); }

    // Target rows first_row .. first_row + rows - 1 into `target` (its first row is
    // first_row), opaque; `source` is 320 x 234 RGB32; strides in pixels.
    void stretch(const uint32_t* source, int source_stride, int first_row, int rows,
                 uint32_t* target, int target_stride) const;

  private:
    void stretch_row(const uint32_t* in, uint32_t* out) const;

    std::vector<int> columns_;
    std::vector<int> rows_;
    // When every source column shows once or twice (enlarging by less than two, as the
    // window does), the target column where each source column starts: a row is then
    // written in source order with no gather. Empty otherwise.
    std::vector<int> column_starts_;
    // With the vector row, the target's groups of eight pixels (empty when shrinking).
    std::vector<EightFromEight> groups_;
    bool vector_;
};

}  // namespace glintdeck
