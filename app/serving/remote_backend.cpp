#include "app/serving/remote_backend.h"

#include "app/output/image_export.h"
#include "app/output/screen_picture.h"
#include "app/serving/palette_png.h"

namespace glintdeck {

KeyPressResult SessionRemote::press_key(uint8_t code, uint64_t& ticket) {
    bool offline = false;
    ticket = session_.queue_key_from_remote(code, offline);
    return ticket != 0 ? KeyPressResult::queued
           : offline   ? KeyPressResult::offline
                       : KeyPressResult::full;
}

bool SessionRemote::latest_frame(FrameSnapshot& out) {
    return session_.export_hub()->latest_frame(out);
}

// A palette PNG has the pixels of the saved one; repeated requests for an unchanged picture
// are copies of the last encoding.
bool SessionRemote::screen_image(ImageFormat format, std::string& out) {
    const uint32_t picture_count = session_.layers().picture_count.load(std::memory_order_acquire);
    if (encoded_.find(format, picture_count, out)) return true;
    const QImage picture =
        composite_screen_picture(session_.layers(), ColourColumn::screen, qRgb(0, 0, 0));
    auto bytes = format == ImageFormat::png ? encode_palette_png(picture) : std::nullopt;
    if (!bytes) bytes = encode_screen_image(format == ImageFormat::bmp ? "bmp" : "png", picture);
    if (!bytes) return false;
    out.assign(bytes->constData(), static_cast<size_t>(bytes->size()));
    encoded_.keep(format, picture_count, out);
    return true;
}

// Grey levels in the 24-bit layout of the colour picture, encoded on each request (the
// cache holds the screen's own colours).
bool SessionRemote::grey_screen_image(ImageFormat format, std::string& out) {
    const QImage picture =
        composite_screen_picture(session_.layers(), ColourColumn::screen, qRgb(0, 0, 0))
            .convertToFormat(QImage::Format_Grayscale8)
            .convertToFormat(QImage::Format_RGB32);
    const auto bytes = encode_screen_image(format == ImageFormat::bmp ? "bmp" : "png", picture);
    if (!bytes) return false;
    out.assign(bytes->constData(), static_cast<size_t>(bytes->size()));
    return true;
}

}  // namespace glintdeck
