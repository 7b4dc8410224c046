#pragma once
// Saving the mirrored screen to a picture file. The format follows the file's extension;
// the picture is encoded whole in memory and then written by write_file_safely, so a
// failed save neither leaves half a file nor destroys the old one, and every failure of
// the file system is reported with the system's own reason.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

#include "export/safe_file.h"

namespace glintdeck {

// The save-file dialog's filter, in the order of its filter index 1..4.
inline constexpr const char* kSaveFilterNames[] = {"Bitmap image (*.bmp)", "JPEG image (*.jpg)",
                                                   "GIF image (*.gif)", "PNG image (*.png)"};
inline constexpr const char* kSaveFilterExtensions[] = {"bmp", "jpg", "gif", "png"};

// The code shown for failures that are not the file system's (an unknown extension, an
// encoder that fails): the general failure code E_FAIL, as Windows programs show it.
inline constexpr uint32_t kSaveGeneralFailure = 0x80004005;

// The reasons of the failures that are not the file system's.
inline constexpr const char* kNoImageEncoder = "no image encoder for this file type";
inline constexpr const char* kImageEncoderFailed = "the image encoder failed";

// The path as the file dialog returned it, with "." and the selected filter's extension
// appended when the file name has none. `filter_index` counts from 1; outside 1..4 the
// name is left as it is.
QString path_with_filter_extension(const QString& chosen, int filter_index);

// True when an encoder claims the path's extension (bmp dib; jpg jpeg jpe jfif; gif; png;
// any case).
bool has_image_extension(const QString& path);

// Checks before anything is mirrored that `path` could be saved to: a known extension and
// a target that check_writable_target accepts.
Outcome check_image_target(const QString& path);

// Writes `picture` to `path` in the format of its extension. BMP is 24 bits per pixel,
// GIF an 8-bit palette. `calls` is the file system's seam for tests. A failure of the
// file system carries its errno.
Outcome save_screen_image(const QString& path, const QImage& picture,
                          FileSystemCalls& calls = system_file_calls());

// `picture` as the contents of a file with this extension (as save_screen_image writes
// it); nullopt for an unknown extension or a failed encoder.
std::optional<QByteArray> encode_screen_image(const QString& extension, const QImage& picture);

// The text of the failure message: "Save image failed:\n%x - %s", the errno in hexadecimal
// (kSaveGeneralFailure without one) and the reason.
QString save_failure_message(const Outcome& failure);

}  // namespace glintdeck
