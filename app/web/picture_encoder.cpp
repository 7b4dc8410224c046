#include "app/web/picture_encoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "app/output/screen_picture.h"
#include "display/frame_buffer.h"

namespace glintdeck {

namespace {

// zlib level 5 (Qt scales 0..100 to zlib's 0..9). On the demo's screen, level 1 takes
// 0.5 ms and 5.6 kB a picture, level 5 0.7 ms and 3.7 kB: the smaller one, for viewers
// at the far end of a slow link.
constexpr int kPngCompression = 60;

void put_le64(char* at, uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

PictureEncoder::PictureEncoder()
    : picture_(kScreenWidth, kScreenHeight, QImage::Format_RGB32),
      indexed_(kScreenWidth, kScreenHeight, QImage::Format_Indexed8) {
    message_.reserve(64 * 1024);
    colours_.reserve(256);
}

void PictureEncoder::index_colours() {
    const qsizetype known = colours_.size();
    QRgb last_colour = 0;
    int last_index = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
        uchar* out = indexed_.scanLine(y);
        for (int x = 0; x < kScreenWidth; ++x) {
            // RGB32 leaves the alpha byte undefined; a palette entry must be opaque.
            const QRgb colour = in[x] | 0xff000000u;
            if (last_index < 0 || colour != last_colour) {
                last_colour = colour;
                last_index = static_cast<int>(colours_.indexOf(last_colour));
                if (last_index < 0 && colours_.size() < 256) {
                    last_index = static_cast<int>(colours_.size());
                    colours_.append(last_colour);
                }
                last_index = std::max(last_index, 0);
            }
            out[x] = static_cast<uchar>(last_index);
        }
    }
    if (colours_.size() != known) indexed_.setColorTable(colours_);
}

bool PictureEncoder::encode(LayerStore& store, PictureKind kind, uint64_t number, double seen_ms) {
    const auto start = std::chrono::steady_clock::now();
    composite_screen_picture_into(store, ColourColumn::screen, qRgb(0, 0, 0), picture_);
    index_colours();
    // The same PNG writer as the save button; the buffer keeps its room between pictures.
    message_.resize(kPictureHeaderBytes);
    std::memset(message_.data(), 0, kPictureHeaderBytes);
    message_[0] = static_cast<char>(kind);
    put_le64(message_.data() + 8, number);
    uint64_t seen_bits = 0;
    std::memcpy(&seen_bits, &seen_ms, sizeof seen_bits);
    put_le64(message_.data() + 16, seen_bits);
    QBuffer buffer(&message_);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(kPngCompression);
    if (!writer.write(indexed_)) {
        message_.clear();
        return false;
    }
    ++pictures_;
    bytes_ += static_cast<uint64_t>(message_.size() - kPictureHeaderBytes);
    encode_seconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}

}  // namespace glintdeck
