/*
 * Turns a picture into file contents and puts them on disk. The extension picks the encoder, the
 * encoder fills a byte array, and only a complete array goes on to QSaveFile. Each stage that
 * fails has its own SaveError, which save_failure_message turns into the text for the user.
 */
#include "app/image_export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <optional>

#include "app/gif_encoder.h"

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
    // Qt's own GIF support only reads, so this format leaves before QImageWriter comes in.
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
    // Whatever follows the last dot counts as an extension: "trace.v2" is kept as it is, and
    // saving it then ends in unknown_extension.
    if (!QFileInfo(chosen).suffix().isEmpty()) return chosen;
    // "shot." has an empty extension as well: it becomes "shot.png", not "shot..png".
    const QString dot = chosen.endsWith('.') ? "" : ".";
    // The filter index counts from 1 and the array from 0: "shot" with index 4 takes entry 3 and
    // becomes "shot.png".
    return chosen + dot + kSaveFilterExtensions[filter_index - 1];
}

std::optional<QByteArray> encode_screen_image(const QString& extension, const QImage& picture) {
    const auto encoder = encoder_for_extension(extension);
    if (!encoder) return std::nullopt;
    return encode(*encoder, picture);
}

SaveResult save_screen_image(const QString& path, const QImage& picture) {
    const auto encoder = encoder_for_extension(QFileInfo(path).suffix());
    if (!encoder) return {SaveError::unknown_extension, "no image encoder for this file type"};
    // Encode fully in memory first: nothing touches the disk unless the picture is whole.
    const auto bytes = encode(*encoder, picture);
    if (!bytes) return {SaveError::encoder_failed, "the image encoder failed"};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {SaveError::cannot_write, file.errorString()};
    // A short write counts as a failure too. The reason is copied before cancelWriting, which puts
    // its own text in place of the system's.
    if (file.write(*bytes) != bytes->size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {SaveError::cannot_write, reason};
    }
    // Until this rename the target still holds its old contents.
    if (!file.commit()) return {SaveError::cannot_replace, file.errorString()};
    return {};
}

// With a detail, cannot_write reads "3 - Permission denied"; with an empty one it reads "3 -
// Unknown error 0x3". Both values go in through one arg call, so a "%1" inside the system's text
// is not replaced in turn.
QString save_failure_message(const SaveResult& result) {
    const uint32_t code = static_cast<uint32_t>(result.error);
    const QString text = result.detail.isEmpty()
                             ? "Unknown error 0x" + QString::number(code, 16).toUpper()
                             : result.detail;
    return QString("Save image failed:\n%1 - %2").arg(QString::number(code, 16), text);
}

}  // namespace glintdeck
