#pragma once
// GIF for the saved screen: Qt reads GIF but cannot write it, so giflib encodes it. The
// screen holds at most 16 layer colours and black, so an 8-bit palette keeps every pixel.

#include <QByteArray>
#include <QImage>
#include <optional>

namespace glintdeck {

// The whole GIF file of `picture`, or nothing when it has more than 256 colours or giflib
// fails.
std::optional<QByteArray> encode_gif(const QImage& picture);

}  // namespace glintdeck
