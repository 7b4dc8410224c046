#include "app/output/image_export.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <optional>

#include "app/output/gif_encoder.h"

namespace glintdeck {

namespace {

enum class Encoder { bmp, jpeg, gif, png };

// The extension lists of the four encoders the original found among the system's.
std::optional<Encoder> encoder_for_extension(const QString& extension) {
    const QString ext = extension.toLower();
    if (ext == "bmp" || ext == "dib") return Encoder::bmp;
    if (ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif") return Encoder::jpeg;
    if (ext == "gif") return Encoder::gif;
    if (ext == "png") return Encoder::png;
    return std::nullopt;
}

std::optional<QByteArray> encode(Encoder encoder, const QImage& picture) {
    if (encoder == Encoder::gif) return encode_gif(picture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const char* format = encoder == Encoder::bmp    ? "bmp"
                         : encoder == Encoder::jpeg ? "jpeg"
                                                    : "png";
    QImageWriter writer(&buffer, format);
    // 24 bits per pixel, as the original's picture; JPEG and PNG take it as it is.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    if (!writer.write(rgb)) return std::nullopt;
    return bytes;
}

SaveResult unknown_extension() {
    return {SaveError::unknown_extension, 0, "no image encoder for this file type"};
}

SaveResult file_system_failure(const FileWriteResult& written) {
    return {SaveError::file_system, written.error_number, QString::fromStdString(written.reason())};
}

}  // namespace

uint32_t SaveResult::code() const {
    if (error == SaveError::file_system) return static_cast<uint32_t>(error_number);
    return error == SaveError::none ? 0 : kSaveGeneralFailure;
}

QString path_with_filter_extension(const QString& chosen, int filter_index) {
    if (filter_index < 1 || filter_index > 4) return chosen;
    if (!QFileInfo(chosen).suffix().isEmpty()) return chosen;
    // "shot." has an empty extension as well: it becomes "shot.png", not "shot..png".
    const QString dot = chosen.endsWith('.') ? "" : ".";
    return chosen + dot + kSaveFilterExtensions[filter_index - 1];
}

bool has_image_extension(const QString& path) {
    return encoder_for_extension(QFileInfo(path).suffix()).has_value();
}

SaveResult check_image_target(const QString& path) {
    if (!has_image_extension(path)) return unknown_extension();
    const FileWriteResult writable = check_writable_target(QFile::encodeName(path).toStdString());
    if (!writable.ok()) return file_system_failure(writable);
    return {};
}

std::optional<QByteArray> encode_screen_image(const QString& extension, const QImage& picture) {
    const auto encoder = encoder_for_extension(extension);
    if (!encoder) return std::nullopt;
    return encode(*encoder, picture);
}

SaveResult save_screen_image(const QString& path, const QImage& picture, FileSystemCalls& calls) {
    const auto encoder = encoder_for_extension(QFileInfo(path).suffix());
    if (!encoder) return unknown_extension();
    // Encode fully in memory first: nothing touches the disk unless the picture is whole.
    const auto bytes = encode(*encoder, picture);
    if (!bytes) return {SaveError::encoder_failed, 0, "the image encoder failed"};
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->constData());
    const FileWriteResult written = write_file_safely(
        QFile::encodeName(path).toStdString(),
        std::span<const std::uint8_t>(data, static_cast<size_t>(bytes->size())), calls);
    if (!written.ok()) return file_system_failure(written);
    return {};
}

QString save_failure_message(const SaveResult& result) {
    return QString("Save image failed:\n%1 - %2")
        .arg(QString::number(result.code(), 16), result.detail);
}

}  // namespace glintdeck
