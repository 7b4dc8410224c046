#pragma once
// Pixel pictures as ASCII art: '#' a set pixel, '.' a clear one, one string per row.
// A mismatch prints both pictures side by side so the fault shows at a glance.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/frame_buffer.h"

namespace glintdeck::test {

// The region x0..x0+width-1, y0..y0+rows-1 of `fb` as ASCII art; '?' where the region
// leaves the 320 columns or the 240 stored rows.
std::vector<std::string> region_picture(const FrameBuffer& fb, int x0, int y0, int width, int rows);

// Expects the region at (x0, y0) to equal `expected` (all rows the same width). A region
// outside the frame buffer fails rather than reading another row or past the buffer.
::testing::AssertionResult region_matches(const FrameBuffer& fb, int x0, int y0,
                                          const std::vector<std::string>& expected);

// Sets the pixels of `picture` ('#') at (x0, y0) in `fb`; one outside it is a test failure.
void paint_picture(FrameBuffer& fb, int x0, int y0, const std::vector<std::string>& picture);

}  // namespace glintdeck::test
