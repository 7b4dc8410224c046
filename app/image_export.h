#pragma once
// Saving the mirrored screen to a picture file. The format follows the file's extension;
// a file is written beside the target under a temporary name and renamed over it only
// when complete, so a failed save neither leaves half a file nor destroys the old one.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

namespace glintdeck {

// The save-file dialog's filter, in the order of its filter index 1..4.
inline constexpr const char* kSaveFilterNames[] = {"Bitmap image (*.bmp)", "JPEG image (*.jpg)",
                                                   "GIF image (*.gif)", "PNG image (*.png)"};
inline constexpr const char* kSaveFilterExtensions[] = {"bmp", "jpg", "gif", "png"};

// Our own failure codes, shown in hexadecimal in the message.
enum class SaveError : uint32_t {
    none = 0,
    unknown_extension = 0x1,  // no encoder claims the extension
    encoder_failed = 0x2,     // the encoder could not make the file's contents
    cannot_write = 0x3,       // the temporary file could not be created or written
    cannot_replace = 0x4,     // the finished file could not be renamed onto the target
};

struct SaveResult {
    SaveError error = SaveError::none;
    QString detail;  // the system's reason, empty when there is none
    bool ok() const { return error == SaveError::none; }
};

// The path as the file dialog returned it, with "." and the selected filter's extension
// appended when the file name has none. `filter_index` counts from 1; outside 1..4 the
// name is left as it is.
QString path_with_filter_extension(const QString& chosen, int filter_index);

// Writes `picture` to `path` in the format of its extension (bmp dib; jpg jpeg jpe jfif;
// gif; png; any case). BMP is 24 bits per pixel, GIF an 8-bit palette.
SaveResult save_screen_image(const QString& path, const QImage& picture);

// `picture` as the contents of a file with this extension (as save_screen_image writes
// it); nullopt for an unknown extension or a failed encoder.
std::optional<QByteArray> encode_screen_image(const QString& extension, const QImage& picture);

// The text of the failure message: "Save image failed:\n%x - %s".
QString save_failure_message(const SaveResult& result);

}  // namespace glintdeck
