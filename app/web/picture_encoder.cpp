#include "app/web/picture_encoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <chrono>
#include <cstring>

#include "app/screen_picture.h"
#include "display/frame_buffer.h"

namespace glintdeck {

namespace {

void put_le64(char* at, uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

PictureEncoder::PictureEncoder() : picture_(kScreenWidth, kScreenHeight, QImage::Format_RGB32) {
    message_.reserve(64 * 1024);
}

bool PictureEncoder::encode(LayerStore& store, PictureKind kind, uint64_t number, double seen_ms) {
    const auto start = std::chrono::steady_clock::now();
    composite_screen_picture_into(store, ColourColumn::screen, qRgb(0, 0, 0), picture_);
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
    if (!writer.write(picture_)) {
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
