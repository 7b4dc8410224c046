#pragma once
// Enlarging the 320 x 234 screen picture by a whole factor, every pixel a square block,
// for saving at 2x to 4x and for the large screen.

#include <QImage>

namespace glintdeck {

inline constexpr int kMinExportScale = 1;
inline constexpr int kMaxExportScale = 4;

// `picture` with each pixel repeated `scale` times across and down (nearest neighbour);
// the picture itself for a scale of 1 or less.
QImage scale_picture(const QImage& picture, int scale);

}  // namespace glintdeck
