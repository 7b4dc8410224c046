/*
 * Encodes a picture as a GIF in memory through giflib. encode_gif converts it to RGB32,
 * index_colours gives each pixel a palette slot, and write_gif hands palette and rows to giflib,
 * whose output append_to_buffer collects in a QByteArray. A picture with too many colours is
 * refused rather than approximated, and a failure at any step yields no bytes.
 */
#include "app/output/gif_encoder.h"

#include <gif_lib.h>

#include <QHash>
#include <vector>

namespace glintdeck {

namespace {

constexpr int kMaxPaletteColours = 256;

struct IndexedPicture {
    std::vector<QRgb> palette;
    std::vector<GifByteType> indices;  // row by row
};

// Slots are numbered in the order the colours first appear, so a slot is also the colour's
// position in the palette.
std::optional<IndexedPicture> index_colours(const QImage& rgb) {
    IndexedPicture out;
    out.indices.reserve(static_cast<size_t>(rgb.width()) * rgb.height());
    QHash<QRgb, int> slot_of;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The top byte is no part of the colour; left in, it could split one colour over two
            // slots.
            const QRgb colour = row[x] & 0xFFFFFFu;
            auto it = slot_of.find(colour);
            if (it == slot_of.end()) {
                // Tested only for a new colour: a full palette still serves known ones, and the
                // 257th ends the encoding. The highest slot, 255, just fits a GifByteType.
                if (out.palette.size() == kMaxPaletteColours) return std::nullopt;
                it = slot_of.insert(colour, static_cast<int>(out.palette.size()));
                out.palette.push_back(colour);
            }
            out.indices.push_back(static_cast<GifByteType>(*it));
        }
    }
    return out;
}

// giflib's output callback. UserData is the QByteArray given to EGifOpen, and returning the full
// length reports success.
int append_to_buffer(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// giflib wants a power-of-two palette of at least two entries.
int palette_size_for(size_t colours) {
    // 17 colours give 32 entries, a single colour gives 2.
    int size = 2;
    while (static_cast<size_t>(size) < colours) size *= 2;
    return size;
}

bool write_gif(GifFileType* gif, const QImage& rgb, IndexedPicture& picture) {
    const int size = palette_size_for(picture.palette.size());
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    if (map == nullptr) return false;
    for (int i = 0; i < size; ++i) {
        // Entries past the picture's own colours are black filler that no index refers to.
        const QRgb c = i < static_cast<int>(picture.palette.size()) ? picture.palette[i] : 0;
        map->Colors[i] = {static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                          static_cast<GifByteType>(qBlue(c))};
    }
    bool ok = EGifPutScreenDesc(gif, rgb.width(), rgb.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, rgb.width(), rgb.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < rgb.height(); ++y) {
        ok = EGifPutLine(gif, picture.indices.data() + static_cast<size_t>(y) * rgb.width(),
                         rgb.width()) == GIF_OK;
    }
    // giflib made its own copy of the map, so this one is freed on success and failure alike.
    GifFreeMapObject(map);
    return ok;
}

}  // namespace

std::optional<QByteArray> encode_gif(const QImage& picture) {
    if (picture.isNull()) return std::nullopt;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    auto indexed = index_colours(rgb);
    if (!indexed) return std::nullopt;
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, append_to_buffer, &error);
    if (gif == nullptr) return std::nullopt;
    EGifSetGifVersion(gif, true);
    const bool written = write_gif(gif, rgb, *indexed);
    // Closed even after a failed write, since this frees gif. It also writes the file's trailer,
    // so its failure counts as well.
    const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    if (!written || !closed) return std::nullopt;
    return bytes;
}

}  // namespace glintdeck
