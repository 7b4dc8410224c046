#pragma once
// The readout strip's characters, drawn once into an atlas of fixed cells in a monospace
// font, then copied cell by cell: laying out a changed readout allocates nothing (Qt's
// text layout, which allocates, runs only when the strip's height changes).

#include <QImage>
#include <cstdint>

namespace glintdeck {

class StripGlyphs {
  public:
    // Renders the atlas for lines `line_px` high; nothing when it already is.
    void prepare(int line_px, QRgb ink, QRgb paper);
    int line_px() const { return line_px_; }
    // Draws the UTF-8 `text` on one line of `into` from (x, y), clipped to the image;
    // characters outside the atlas show as '?'.
    void draw(QImage& into, int x, int y, const char* text) const;

  private:
    // Printable ASCII, then Δ and µ.
    static constexpr int kAscii = 95;
    static constexpr int kCells = kAscii + 2;
    int cell_of(const char*& p) const;

    QImage atlas_;  // kCells cells side by side
    int line_px_ = 0;
    int cell_width_ = 0;
};

}  // namespace glintdeck
