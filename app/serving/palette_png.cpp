#include "app/serving/palette_png.h"

#include <QBuffer>
#include <QImageWriter>
#include <QList>

namespace glintdeck {

namespace {

constexpr int kMostColours = 16;

// The index of `colour` in `table`, added when new; -1 when the table is full.
int index_of(QList<QRgb>& table, QRgb colour) {
    for (int i = 0; i < table.size(); ++i) {
        if (table[i] == colour) return i;
    }
    if (table.size() == kMostColours) return -1;
    table.push_back(colour);
    return static_cast<int>(table.size()) - 1;
}

}  // namespace

std::optional<QByteArray> encode_palette_png(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        QRgb last = 0;
        int last_index = -1;
        for (int x = 0; x < rgb.width(); ++x) {
            // RGB32 leaves the top byte undefined (the compositor writes 0): opaque here.
            const QRgb colour = in[x] | 0xFF000000u;
            // Neighbours mostly share a colour: the table is searched only on a change.
            if (last_index < 0 || colour != last) {
                last = colour;
                last_index = index_of(table, last);
                if (last_index < 0) return std::nullopt;
            }
            out[x] = static_cast<uchar>(last_index);
        }
    }
    indexed.setColorTable(table);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(indexed)) return std::nullopt;
    return bytes;
}

}  // namespace glintdeck
