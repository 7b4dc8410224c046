/*
 * Turns regions of a frame buffer into text rows and back, so that tests can state pictures as
 * strings. One bounds check stands in front of every pixel access: comparing renders the region
 * and lines it up with the expected rows, painting sets pixels from the '#' marks, and a position
 * outside shows as '?' or becomes a test failure.
 */
#include "tests/support/ascii_picture.h"

#include <sstream>

namespace glintdeck::test {

namespace {

constexpr int kStoredRows = kFrameBufferBytes / kRowBytes;  // 240: shown rows and overhang

// A position outside the stored rows or beyond column 319 has no pixel of its own: reading
// it would look at another row's byte or past the buffer.
bool stored_pixel(int x, int y) {
    return x >= 0 && x < kScreenWidth && y >= 0 && y < kStoredRows;
}

}  // namespace

std::vector<std::string> region_picture(const FrameBuffer& fb, int x0, int y0, int width,
                                        int rows) {
    std::vector<std::string> out;
    for (int y = y0; y < y0 + rows; ++y) {
        std::string line;
        for (int x = x0; x < x0 + width; ++x) {
            // stored_pixel comes first, so pixel() is not called for a position outside.
            line += !stored_pixel(x, y) ? '?' : fb.pixel(x, y) ? '#' : '.';
        }
        out.push_back(line);
    }
    return out;
}

::testing::AssertionResult region_matches(const FrameBuffer& fb, int x0, int y0,
                                          const std::vector<std::string>& expected) {
    // Must come before expected[0], which an empty vector does not have.
    if (expected.empty()) return ::testing::AssertionSuccess();
    const int width = static_cast<int>(expected[0].size());
    const int rows = static_cast<int>(expected.size());
    // The bounds form a rectangle, so if two opposite corners are inside, the whole region is.
    if (!stored_pixel(x0, y0) || !stored_pixel(x0 + width - 1, y0 + rows - 1)) {
        return ::testing::AssertionFailure() << "region at (" << x0 << ", " << y0 << "), " << width
                                             << " x " << rows << ", lies outside the frame buffer";
    }
    const auto actual = region_picture(fb, x0, y0, width, static_cast<int>(expected.size()));
    if (actual == expected) return ::testing::AssertionSuccess();
    std::ostringstream msg;
    msg << "region at (" << x0 << ", " << y0 << ") differs\n  expected"
        << std::string(width - 6 > 0 ? width - 6 : 1, ' ') << "   actual\n";
    for (size_t i = 0; i < expected.size(); ++i) {
        msg << "  " << expected[i] << (expected[i] == actual[i] ? "   " : " ! ") << actual[i]
            << "   row " << (y0 + static_cast<int>(i)) << "\n";
    }
    return ::testing::AssertionFailure() << msg.str();
}

void paint_picture(FrameBuffer& fb, int x0, int y0, const std::vector<std::string>& picture) {
    for (size_t r = 0; r < picture.size(); ++r) {
        for (size_t c = 0; c < picture[r].size(); ++c) {
            // Other characters leave their pixel as it is rather than clearing it, so pictures can
            // be painted over each other.
            if (picture[r][c] != '#') continue;
            const int x = x0 + static_cast<int>(c);
            const int y = y0 + static_cast<int>(r);
            if (stored_pixel(x, y)) {
                fb.set_pixel(x, y);
            } else {
                // Not fatal: the remaining pixels are still painted.
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") lies outside the frame buffer";
            }
        }
    }
}

}  // namespace glintdeck::test
