#pragma once
// The screen as the viewers get it: the layers composited with the screen colours on
// black, as the save button and --snapshot do, then written as palette indices (the
// screen has at most the 16 layer colours and black) and encoded as a palette PNG into a
// buffer kept from one picture to the next. PNG because every browser decodes it natively;
// indices because zlib then reads a third of the bytes. The page draws it enlarged
// without smoothing, so its pixels are the snapshot's.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <cstdint>

#include "display/layer_store.h"

namespace glintdeck {

// What a picture message starts with, before the PNG: kind, the picture's number, and the
// server's clock when the change was seen (milliseconds since the epoch), little-endian.
inline constexpr int kPictureHeaderBytes = 24;
enum class PictureKind : uint8_t { live = 1, history = 2 };

class PictureEncoder {
  public:
    PictureEncoder();

    // Composites `store` and replaces message() with the header and the PNG; false when
    // the encoder failed (message() is then empty).
    bool encode(LayerStore& store, PictureKind kind, uint64_t number, double seen_ms);
    const QByteArray& message() const { return message_; }

    uint64_t pictures() const { return pictures_; }
    double encode_seconds() const { return encode_seconds_; }
    uint64_t bytes() const { return bytes_; }

  private:
    void index_colours();

    QImage picture_;       // 320 x 234 RGB32
    QImage indexed_;       // 320 x 234 Indexed8, over colours_
    QList<QRgb> colours_;  // every colour seen so far, in the order first seen
    QByteArray message_;
    uint64_t pictures_ = 0;
    double encode_seconds_ = 0;
    uint64_t bytes_ = 0;
};

}  // namespace glintdeck
