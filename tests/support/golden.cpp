/*
 * Decides whether a screen picture passes by comparing it pixel by pixel with a PNG file handled
 * through libpng. The overloads that take a store or a name only prepare the picture or the path
 * and end in matches_golden_file, which reads the environment switch on each call. With the switch
 * on, the file is overwritten and nothing is compared. Otherwise the golden is read, its size
 * checked and then its pixels; a failure on that path also tries to save the actual picture, and a
 * match deletes an older one.
 */
#include "tests/support/golden.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace glintdeck::test {

namespace {

// Only the exact value "1" turns updating on; an empty value, "0" or "true" leaves the comparison
// in force.
bool update_requested() {
    const char* value = std::getenv("GLINTDECK_UPDATE_GOLDEN");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// x/name.png -> x/name_actual.png
std::string actual_path(const std::string& golden_file) {
    // A path without the extension is kept whole, so x/name gives x/name_actual.png.
    const std::string stem =
        golden_file.ends_with(".png") ? golden_file.substr(0, golden_file.size() - 4) : golden_file;
    return stem + "_actual.png";
}

std::string hex_colour(uint32_t colour) {
    std::ostringstream out;
    out << "0x" << std::hex;
    // The width holds for the next output only, so it is set after the "0x" has gone out; colour
    // 0x1 then prints as 0x000001.
    out.width(6);
    out.fill('0');
    out << colour;
    return out.str();
}

}  // namespace

ScreenPicture composite_screen(LayerStore& store, ColourColumn column, uint32_t background) {
    ScreenPicture picture;
    paint_picture(store, picture.surface(), column, background);
    return picture;
}

bool write_png(const std::string& path, const uint32_t* rgb, int width, int height) {
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // The top byte of the pixel is dropped: 0x00123456 is stored as 0x12, 0x34, 0x56.
        bytes[3 * i] = static_cast<uint8_t>(rgb[i] >> 16);
        bytes[3 * i + 1] = static_cast<uint8_t>(rgb[i] >> 8);
        bytes[3 * i + 2] = static_cast<uint8_t>(rgb[i]);
    }
    png_image image;
    // libpng's simplified API expects a zeroed struct with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng to derive it from the width, which fits because the rows have
    // no padding.
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr);
    png_image_free(&image);
    return ok != 0;
}

bool read_png(const std::string& path, std::vector<uint32_t>& rgb, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    // Set after the header is read, because that call fills in the file's own format.
    // PNG_IMAGE_SIZE depends on this choice, so the buffer gets three bytes per pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    // The outputs are touched only after a full decode, so a false result leaves the caller's
    // values as they were.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgb.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] =
            (uint32_t{bytes[3 * i]} << 16) | (uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
    }
    return true;
}

std::string golden_path(const std::string& name) {
    return std::string(GLINTDECK_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

::testing::AssertionResult matches_golden(LayerStore& store, const std::string& name) {
    return matches_golden(composite_screen(store), name);
}

::testing::AssertionResult matches_golden(const ScreenPicture& picture, const std::string& name) {
    return matches_golden_file(picture, golden_path(name));
}

::testing::AssertionResult matches_golden_file(const ScreenPicture& picture,
                                               const std::string& path) {
    std::error_code ignored;
    // An error here is dropped because a missing folder shows up later, when the picture cannot be
    // written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    if (update_requested()) {
        if (!write_png(path, picture.pixels.data(), kScreenWidth, kScreenHeight)) {
            return ::testing::AssertionFailure() << "cannot write golden picture " << path;
        }
        return ::testing::AssertionSuccess() << "golden picture " << path << " rewritten";
    }
    std::vector<uint32_t> golden;
    int width = 0;
    int height = 0;
    const auto save_actual = [&] {
        return write_png(actual_path(path), picture.pixels.data(), kScreenWidth, kScreenHeight)
                   ? "actual picture written to " + actual_path(path)
                   : "actual picture could not be written";
    };
    if (!read_png(path, golden, width, height)) {
        return ::testing::AssertionFailure()
               << "no golden picture " << path << " (run with GLINTDECK_UPDATE_GOLDEN=1 to "
               << "make it); " << save_actual();
    }
    // This has to come before the pixel loop, which indexes the golden by the screen's size and
    // would run past the end of a smaller one.
    if (width != kScreenWidth || height != kScreenHeight) {
        return ::testing::AssertionFailure()
               << "golden picture " << path << " is " << width << " x " << height
               << ", not 320 x 234; " << save_actual();
    }
    int differing = 0;
    int first = -1;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        if (golden[i] == picture.pixels[i]) continue;
        // Pixels are visited row by row, so this is the topmost difference, and the leftmost in
        // its row. Index 1617 is reported as (17, 5), since 5 * 320 + 17 = 1617.
        if (first < 0) first = i;
        ++differing;
    }
    if (differing == 0) {
        std::remove(actual_path(path).c_str());  // a stale one from an earlier failure
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << differing << " pixels differ from " << path << "; first at (" << first % kScreenWidth
           << ", " << first / kScreenWidth << "): golden " << hex_colour(golden[first])
           << ", actual " << hex_colour(picture.pixels[first]) << "; " << save_actual();
}

}  // namespace glintdeck::test
