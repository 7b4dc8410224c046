#pragma once
// Whole-screen pictures compared exactly with golden PNG files under tests/golden/.
//
// On a mismatch the actual picture is written beside the golden one as
// tests/golden/<name>_actual.png and the assertion reports how many pixels differ and the
// first of them. With GLINTDECK_UPDATE_GOLDEN=1 in the environment the golden file is
// (re)written instead and the assertion passes: look at a changed golden picture by eye
// before committing it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/compositor.h"

namespace glintdeck::test {

// A 320 x 234 picture, 0x00RRGGBB per pixel, rows top to bottom.
struct ScreenPicture {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
    uint32_t at(int x, int y) const { return pixels[y * kScreenWidth + x]; }
    RgbSurface surface() { return RgbSurface{pixels.data(), kScreenWidth}; }
};

// The committed layers of `store` in the chosen colours on `background`, as the screen
// (screen colours on black), saving and printing composite them.
ScreenPicture composite_screen(LayerStore& store, ColourColumn column = ColourColumn::screen,
                               uint32_t background = 0x000000);

// Writes `rgb` (0x00RRGGBB, `width` x `height`, no padding) as an 8-bit RGB PNG.
// False when the file cannot be written.
bool write_png(const std::string& path, const uint32_t* rgb, int width, int height);

// Reads an RGB(A) PNG into 0x00RRGGBB pixels (alpha dropped). False when the file is
// missing or unreadable.
bool read_png(const std::string& path, std::vector<uint32_t>& rgb, int& width, int& height);

// tests/golden/<name>.png in the source tree.
std::string golden_path(const std::string& name);

// Compares the composited screen of `store` (screen colours on black) with the golden
// picture `name`.
::testing::AssertionResult matches_golden(LayerStore& store, const std::string& name);
// The same for a picture made by the caller.
::testing::AssertionResult matches_golden(const ScreenPicture& picture, const std::string& name);
// The same against any golden file (`path` ends in .png; the actual picture goes to
// the same path with _actual before the extension).
::testing::AssertionResult matches_golden_file(const ScreenPicture& picture,
                                               const std::string& path);

}  // namespace glintdeck::test
