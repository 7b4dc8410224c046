#include "app/views/strip_glyphs.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstring>

namespace glintdeck {

void StripGlyphs::prepare(int line_px, QRgb ink, QRgb paper) {
    if (line_px == line_px_ && !atlas_.isNull()) return;
    line_px_ = line_px;
    QFont font("monospace");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(std::max(10, line_px * 3 / 4));
    const QFontMetrics metrics(font);
    cell_width_ = std::max(1, metrics.horizontalAdvance(QChar('M')));
    atlas_ = QImage(cell_width_ * kCells, line_px, QImage::Format_RGB32);
    atlas_.fill(paper);
    QPainter painter(&atlas_);
    painter.setFont(font);
    painter.setPen(QColor(ink));
    for (int i = 0; i < kCells; ++i) {
        const QString text = i < kAscii ? QString(QChar(' ' + i))
                                        : QString(i == kAscii ? QChar(0x0394) : QChar(0x00B5));
        painter.drawText(QRect(i * cell_width_, 0, cell_width_, line_px),
                         Qt::AlignHCenter | Qt::AlignVCenter, text);
    }
}

int StripGlyphs::cell_of(const char*& p) const {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= ' ' && c < 0x7F) return ++p, c - ' ';
    if (std::strncmp(p, "\u0394", 2) == 0) return p += 2, kAscii;
    if (std::strncmp(p, "\u00B5", 2) == 0) return p += 2, kAscii + 1;
    // Any other sequence: one '?' for its lead byte and continuation bytes.
    ++p;
    while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
    return '?' - ' ';
}

void StripGlyphs::draw(QImage& into, int x, int y, const char* text) const {
    if (atlas_.isNull()) return;
    const int rows = std::min(line_px_, into.height() - y);
    for (const char* p = text; *p != '\0' && x < into.width(); x += cell_width_) {
        const int cell = cell_of(p);
        const int columns = std::min(cell_width_, into.width() - x);
        if (x < 0 || columns <= 0) continue;
        for (int r = 0; r < rows; ++r) {
            if (y + r < 0) continue;
            std::memcpy(reinterpret_cast<QRgb*>(into.scanLine(y + r)) + x,
                        reinterpret_cast<const QRgb*>(atlas_.constScanLine(r)) + cell * cell_width_,
                        sizeof(QRgb) * columns);
        }
    }
}

}  // namespace glintdeck
