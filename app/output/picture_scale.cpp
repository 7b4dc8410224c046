#include "app/output/picture_scale.h"

#include <algorithm>

namespace glintdeck {

QImage scale_picture(const QImage& picture, int scale) {
    if (scale <= 1 || picture.isNull()) return picture;
    // Plain copying, not QImage::scaled: its smooth-free path still rounds source positions,
    // which need not give whole blocks.
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QImage out(source.width() * scale, source.height() * scale, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* first = reinterpret_cast<QRgb*>(out.scanLine(y * scale));
        for (int x = 0; x < source.width(); ++x) std::fill_n(first + x * scale, scale, in[x]);
        for (int r = 1; r < scale; ++r)
            std::copy_n(first, out.width(), reinterpret_cast<QRgb*>(out.scanLine(y * scale + r)));
    }
    return out;
}

}  // namespace glintdeck
