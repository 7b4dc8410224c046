#include "app/screen_picture.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>

#include "display/frame_buffer.h"

namespace glintdeck {

namespace {

constexpr int kBandRows = 16;

// QImage rows are 32-bit aligned, so a row of RGB32 is exactly bytesPerLine / 4 pixels.
int stride_of(const QImage& image) {
    return static_cast<int>(image.bytesPerLine() / 4);
}

RgbSurface surface_of(QImage& image) {
    return RgbSurface{reinterpret_cast<uint32_t*>(image.bits()), stride_of(image)};
}

// What lies beyond a screen rectangle smaller than 320 x 234 is lost: black. `band` holds
// picture rows from first_row on.
void black_beyond(ScreenRect rect, int first_row, RgbSurface band) {
    const int shown_width = std::min(rect.width(), kScreenWidth);
    for (int r = 0; r < kPictureBandRows; ++r) {
        uint32_t* row = band.pixels + static_cast<ptrdiff_t>(r) * band.stride;
        const int from = first_row + r < rect.height() ? shown_width : 0;
        std::fill(row + from, row + kScreenWidth, 0u);
    }
}

// Where `rect` lies in the pixels the painter paints, when it paints a 32-bit image at
// whole-pixel offsets (a window's backing store, a picture): the opaque stretched pixels
// are then written there at once, rather than into a band that drawImage copies. Null
// otherwise.
uint32_t* direct_target(QPainter& painter, ScreenRect rect) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0)
        return nullptr;
    const QTransform to_device = painter.deviceTransform();
    if (to_device.type() > QTransform::TxTranslate) return nullptr;
    const QPointF offset(to_device.dx(), to_device.dy());
    const QPoint whole = offset.toPoint();
    if (QPointF(whole) != offset) return nullptr;
    const QRect target(rect.left + whole.x(), rect.top + whole.y(), rect.width(), rect.height());
    if (!image->rect().contains(target)) return nullptr;
    return reinterpret_cast<uint32_t*>(image->scanLine(target.top())) + target.left();
}

// Each band of the picture, while it is in the cache, stretched onto the target rows that
// show it: straight into the painter's pixels when it paints a 32-bit image, else through
// a small band image that drawImage copies.
class StretchOnto final : public PictureBandSink {
  public:
    StretchOnto(const ScreenStretch& stretch, ScreenRect rect, QPainter& painter, QImage& band)
        : stretch_(stretch), rect_(rect), painter_(painter), band_(band) {
        direct_ = direct_target(painter, rect);
        if (direct_ != nullptr)
            direct_stride_ = stride_of(*static_cast<QImage*>(painter.paintEngine()->paintDevice()));
    }

    void take_band(int first_row, RgbSurface picture) override {
        if (rect_.width() < kScreenWidth || rect_.height() < kScreenHeight)
            black_beyond(rect_, first_row, picture);
        const int end = stretch_.first_row_showing(first_row + kPictureBandRows);
        if (direct_ != nullptr) {
            stretch_.stretch(picture.pixels, picture.stride, first_row, next_row_, end - next_row_,
                             direct_ + static_cast<ptrdiff_t>(next_row_) * direct_stride_,
                             direct_stride_);
            next_row_ = end;
            return;
        }
        // bits() on a shared QImage would detach (copy): the band is ours alone.
        auto* band = reinterpret_cast<uint32_t*>(band_.bits());
        for (; next_row_ < end; next_row_ += band_.height()) {
            const int rows = std::min(band_.height(), end - next_row_);
            stretch_.stretch(picture.pixels, picture.stride, first_row, next_row_, rows, band,
                             stride_of(band_));
            painter_.drawImage(QPoint(rect_.left, rect_.top + next_row_), band_,
                               QRect(0, 0, rect_.width(), rows));
        }
        next_row_ = end;
    }

  private:
    const ScreenStretch& stretch_;
    const ScreenRect rect_;
    QPainter& painter_;
    QImage& band_;
    uint32_t* direct_ = nullptr;
    int direct_stride_ = 0;
    int next_row_ = 0;  // the first target row not yet written
};

}  // namespace

QImage composite_screen_picture(LayerStore& store, ColourColumn column, QRgb background) {
    QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    paint_picture(store, surface_of(picture), column, background & 0xFFFFFFu);
    return picture;
}

void ScreenPainter::paint(QPainter& painter, LayerStore& store, ScreenRect rect) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    if (stretch_.width() != rect.width() || stretch_.height() != rect.height()) {
        band_ = QImage(rect.width(), kBandRows, QImage::Format_RGB32);
        stretch_.set_size(rect.width(), rect.height());
    }
    StretchOnto onto(stretch_, rect, painter, band_);
    paint_picture_in_bands(store, ColourColumn::screen, 0, onto);
}

void paint_screen_reference(QPainter& painter, LayerStore& store, ScreenRect rect) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    QImage picture = composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0));
    // What lies beyond an off-screen picture smaller than 320 x 234 is lost: black.
    QPainter clip(&picture);
    if (rect.width() < kScreenWidth)
        clip.fillRect(rect.width(), 0, kScreenWidth - rect.width(), kScreenHeight, Qt::black);
    if (rect.height() < kScreenHeight)
        clip.fillRect(0, rect.height(), kScreenWidth, kScreenHeight - rect.height(), Qt::black);
    clip.end();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(rect.left, rect.top, rect.width(), rect.height()), picture);
    painter.restore();
}

}  // namespace glintdeck
