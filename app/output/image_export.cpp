/*
 * Encodes a picture as BMP, JPEG, GIF or PNG and writes it to disk. encoder_for_extension alone
 * decides which extensions are known; the target check, the in-memory encoding and the save all
 * ask it, so they accept the same names. GIF goes to encode_gif, the other formats to
 * QImageWriter. Failures come back as an Outcome, which save_failure_message puts into words.
 */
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

}  // namespace

QString path_with_filter_extension(const QString& chosen, int filter_index) {
    if (filter_index < 1 || filter_index > 4) return chosen;
    // A typed suffix wins over the filter, whether an encoder knows it or not: "shot.gif" stays so
    // under the PNG filter.
    if (!QFileInfo(chosen).suffix().isEmpty()) return chosen;
    // "shot." has an empty extension as well: it becomes "shot.png", not "shot..png".
    const QString dot = chosen.endsWith('.') ? "" : ".";
    // The index counts from 1 and the array from 0: filter 4 reads entry 3 and makes "shot" into
    // "shot.png".
    return chosen + dot + kSaveFilterExtensions[filter_index - 1];
}

bool has_image_extension(const QString& path) {
    return encoder_for_extension(QFileInfo(path).suffix()).has_value();
}

Outcome check_image_target(const QString& path) {
    // The extension is judged first, so an unknown type is refused without a look at the file
    // system.
    if (!has_image_extension(path)) return Outcome::failure(kNoImageEncoder);
    return check_writable_target(QFile::encodeName(path).toStdString());
}

// `extension` comes without its dot: "png" is known, ".png" is not.
std::optional<QByteArray> encode_screen_image(const QString& extension, const QImage& picture) {
    const auto encoder = encoder_for_extension(extension);
    if (!encoder) return std::nullopt;
    return encode(*encoder, picture);
}

Outcome save_screen_image(const QString& path, const QImage& picture, FileSystemCalls& calls) {
    const auto encoder = encoder_for_extension(QFileInfo(path).suffix());
    if (!encoder) return Outcome::failure(kNoImageEncoder);
    // Encode fully in memory first: nothing touches the disk unless the picture is whole.
    const auto bytes = encode(*encoder, picture);
    if (!bytes) return Outcome::failure(kImageEncoderFailed);
    // Only a view: `bytes` has to live until write_file_safely returns.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->constData());
    return write_file_safely(
        QFile::encodeName(path).toStdString(),
        std::span<const std::uint8_t>(data, static_cast<size_t>(bytes->size())), calls);
}

QString save_failure_message(const Outcome& failure) {
    // An error number of 0 marks a failure without an errno, such as an unknown extension. An
    // errno of 13 is shown as "d".
    const uint32_t code = failure.error_number() != 0
                              ? static_cast<uint32_t>(failure.error_number())
                              : kSaveGeneralFailure;
    // Both values go into one arg call, so a "%1" or "%2" inside the reason is not replaced in
    // turn.
    return QString("Save image failed:\n%1 - %2")
        .arg(QString::number(code, 16), QString::fromStdString(failure.reason()));
}

}  // namespace glintdeck
