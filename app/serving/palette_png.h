#pragma once
// The screen as a palette PNG. The mirrored screen holds at most 16 colours (the layers'
// and the background), so an indexed picture keeps every pixel while it encodes about
// three times as fast as 24-bit RGB and comes out smaller.

#include <QByteArray>
#include <QImage>
#include <optional>

namespace glintdeck {

// The PNG of `picture` with a palette of its colours; nullopt when it holds more than 16
// or the encoder failed.
std::optional<QByteArray> encode_palette_png(const QImage& picture);

}  // namespace glintdeck
