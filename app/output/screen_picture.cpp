/*
 * Composites the layers into a screen-sized RGB32 picture and paints it into a rectangle.
 * ScreenPainter keeps its picture, band and stretchers from one paint to the next. Each paint
 * composites first and then enlarges or shrinks by the sharp or the ordinary stretcher, straight
 * into the painter's pixels where direct_target finds them, else band by band through drawImage.
 * paint_screen_reference takes the plain route of QPainter's own scaling.
 */
#include "app/output/screen_picture.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>

#include "display/compositor.h"
#include "display/frame_buffer.h"

namespace glintdeck {

namespace {

// Rows stretched and drawn at a time when the pixels cannot be written directly; it keeps the
// buffer small however tall the rectangle is.
constexpr int kBandRows = 16;

// QImage rows are 32-bit aligned, so a row of RGB32 is exactly bytesPerLine / 4 pixels.
int stride_of(const QImage& image) {
    return static_cast<int>(image.bytesPerLine() / 4);
}

RgbSurface surface_of(QImage& image) {
    // The surface points into the image's own pixels, so the image must outlive it.
    return RgbSurface{reinterpret_cast<uint32_t*>(image.bits()), stride_of(image)};
}

// What lies beyond a screen rectangle smaller than 320 x 234 is lost: black.
void black_beyond(QImage& picture, ScreenRect rect) {
    uint32_t* pixels = reinterpret_cast<uint32_t*>(picture.bits());
    const int stride = stride_of(picture);
    // Capped because a rectangle can be wide but too short: a width of 400 would otherwise start
    // the fill past the row's end.
    const int shown_width = std::min(rect.width(), kScreenWidth);
    for (int y = 0; y < kScreenHeight; ++y) {
        uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        // For a rectangle of 200 x 100, row 50 is blackened from column 200 and row 150 from
        // column 0.
        const int from = y < rect.height() ? shown_width : 0;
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
    // The devType test above is what makes this cast valid.
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0)
        return nullptr;
    const QTransform to_device = painter.deviceTransform();
    // Transform types are ordered by complexity, so anything above a translation scales, rotates,
    // shears or projects, and a plain copy of rows would be wrong.
    if (to_device.type() > QTransform::TxTranslate) return nullptr;
    const QPointF offset(to_device.dx(), to_device.dy());
    const QPoint whole = offset.toPoint();
    // An offset of 10.5 rounds to 11 and is turned down; 10.0 passes.
    if (QPointF(whole) != offset) return nullptr;
    const QRect target(rect.left + whole.x(), rect.top + whole.y(), rect.width(), rect.height());
    // Writing past the image's edge would leave its memory, so a rectangle that sticks out is left
    // to drawImage, which clips it.
    if (!image->rect().contains(target)) return nullptr;
    return reinterpret_cast<uint32_t*>(image->scanLine(target.top())) + target.left();
}

}  // namespace

QImage composite_screen_picture(LayerStore& store, ColourColumn column, QRgb background) {
    QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    composite_screen_picture_into(store, column, background, picture);
    return picture;
}

// `picture` must already be an RGB32 image of screen size, as composite_screen_picture makes it;
// nothing is allocated here.
void composite_screen_picture_into(LayerStore& store, ColourColumn column, QRgb background,
                                   QImage& picture) {
    // qRgb sets the top byte to FF, and the mask clears it: white goes in as 0x00FFFFFF.
    paint_picture(store, surface_of(picture), column, background & 0xFFFFFFu);
}

ScreenPainter::ScreenPainter() : picture_(kScreenWidth, kScreenHeight, QImage::Format_RGB32) {}

void ScreenPainter::paint(QPainter& painter, LayerStore& store, ScreenRect rect) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    // Sharp scaling is used only when neither side shrinks; a smaller rectangle takes the ordinary
    // stretch even in sharp mode.
    if (scaling_ == ScreenScaling::sharp && rect.width() >= kScreenWidth &&
        rect.height() >= kScreenHeight) {
        paint_picture(store, surface_of(picture_), ColourColumn::screen, 0);
        paint_sharp(painter, rect);
        return;
    }
    // Only the width counts, as the band's height is fixed; a change of height alone keeps the
    // buffer.
    if (band_.width() != rect.width())
        band_ = QImage(rect.width(), kBandRows, QImage::Format_RGB32);
    stretch_.set_size(rect.width(), rect.height());  // allocates only at a new size
    paint_picture(store, surface_of(picture_), ColourColumn::screen, 0);
    // After compositing, which would paint over the black, and before the stretch that reads it.
    if (rect.width() < kScreenWidth || rect.height() < kScreenHeight) black_beyond(picture_, rect);
    // bits() on a shared QImage would detach (copy): both pictures are ours alone.
    const auto* source = reinterpret_cast<const uint32_t*>(picture_.constBits());
    if (uint32_t* direct = direct_target(painter, rect)) {
        // Target rows lie as far apart as those of the device's image, which may be wider than
        // `rect`, so that image's stride is passed.
        stretch_.stretch(source, stride_of(picture_), 0, rect.height(), direct,
                         stride_of(*static_cast<QImage*>(painter.paintEngine()->paintDevice())));
        return;
    }
    auto* band = reinterpret_cast<uint32_t*>(band_.bits());
    for (int y = 0; y < rect.height(); y += kBandRows) {
        // The last band may be shorter: a height of 250 gives fifteen bands of 16 rows and one of
        // 10.
        const int rows = std::min(kBandRows, rect.height() - y);
        stretch_.stretch(source, stride_of(picture_), y, rows, band, stride_of(band_));
        // The source rectangle stops at `rows`, or a short last band would also draw rows left
        // over from the one before.
        painter.drawImage(QPoint(rect.left, rect.top + y), band_, QRect(0, 0, rect.width(), rows));
    }
}

// Expects picture_ to be freshly composited, as paint does just before the call.
void ScreenPainter::paint_sharp(QPainter& painter, ScreenRect rect) {
    if (band_.width() != rect.width())
        band_ = QImage(rect.width(), kBandRows, QImage::Format_RGB32);
    sharp_.set_size(rect.width(), rect.height());
    // stretch is given no source pixels, so each new picture has to pass through prepare first, at
    // the size just set.
    sharp_.prepare(reinterpret_cast<const uint32_t*>(picture_.constBits()), stride_of(picture_));
    if (uint32_t* direct = direct_target(painter, rect)) {
        sharp_.stretch(0, rect.height(), direct,
                       stride_of(*static_cast<QImage*>(painter.paintEngine()->paintDevice())));
        return;
    }
    auto* band = reinterpret_cast<uint32_t*>(band_.bits());
    for (int y = 0; y < rect.height(); y += kBandRows) {
        const int rows = std::min(kBandRows, rect.height() - y);
        sharp_.stretch(y, rows, band, stride_of(band_));
        painter.drawImage(QPoint(rect.left, rect.top + y), band_, QRect(0, 0, rect.width(), rows));
    }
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
    // Ended before the picture is drawn, so it is not painted on and read at once.
    clip.end();
    // save and restore keep the changed render hint from reaching the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(rect.left, rect.top, rect.width(), rect.height()), picture);
    painter.restore();
}

}  // namespace glintdeck
