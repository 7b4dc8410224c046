#include "app/serving/remote_backend.h"

#include "app/output/image_export.h"
#include "app/output/screen_picture.h"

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

bool SessionRemote::screen_image(ImageFormat format, std::string& out) {
    const QImage picture =
        composite_screen_picture(session_.layers(), ColourColumn::screen, qRgb(0, 0, 0));
    const auto bytes = encode_screen_image(format == ImageFormat::bmp ? "bmp" : "png", picture);
    if (!bytes) return false;
    out.assign(bytes->constData(), static_cast<size_t>(bytes->size()));
    return true;
}

}  // namespace glintdeck
