#pragma once
// The sharp enlargement of the 320 x 234 screen picture: every instrument pixel covers the
// same area of the target, and a target pixel on the border of two instrument pixels shows
// their blend in proportion to the area each covers. That is what an integer enlargement
// followed by a smooth reduction gives, without the large intermediate picture: a
// one-pixel line keeps one width across the screen, within a blend, where a
// nearest-neighbour stretch by 1.7 makes it 1 or 2 pixels wide. At a whole-number factor
// it is the nearest-neighbour enlargement exactly. Weights are computed once per size; a
// stretch at an unchanged size allocates nothing.

#include <cstdint>
#include <vector>

namespace glintdeck {

// One target pixel along an axis: the source pixel it starts in, and that pixel's share
// of it in 1/256; the rest comes from the next source pixel.
struct AreaTap {
    int first;
    int weight;  // 1..256
};

// The taps of `target` pixels over `source` pixels, for target >= source.
std::vector<AreaTap> area_taps(int source, int target);

class SharpStretch {
  public:
    // For a target of `width` x `height`, each at least the source's size.
    void set_size(int width, int height);
    int width() const { return static_cast<int>(columns_.size()); }
    int height() const { return static_cast<int>(rows_.size()); }

    // The source's rows stretched across the width; before the first stretch() of a
    // picture. `source` is 320 x 234 RGB32, its stride in pixels.
    void prepare(const uint32_t* source, int source_stride);
    // Target rows first_row .. first_row + rows - 1 into `target` (its first row is
    // first_row), opaque; the stride in pixels.
    void stretch(int first_row, int rows, uint32_t* target, int target_stride) const;

  private:
    std::vector<AreaTap> columns_;
    std::vector<AreaTap> rows_;
    std::vector<uint32_t> wide_rows_;  // 234 rows of width() pixels
};

}  // namespace glintdeck
