#include "support/ascii_picture.h"

#include <sstream>

namespace glintdeck::test {

std::vector<std::string> region_picture(const FrameBuffer& fb, int x0, int y0, int width,
                                        int rows) {
    std::vector<std::string> out;
    for (int y = y0; y < y0 + rows; ++y) {
        std::string line;
        for (int x = x0; x < x0 + width; ++x) line += fb.pixel(x, y) ? '#' : '.';
        out.push_back(line);
    }
    return out;
}

::testing::AssertionResult region_matches(const FrameBuffer& fb, int x0, int y0,
                                          const std::vector<std::string>& expected) {
    if (expected.empty()) return ::testing::AssertionSuccess();
    const int width = static_cast<int>(expected[0].size());
    const auto actual = region_picture(fb, x0, y0, width, static_cast<int>(expected.size()));
    if (actual == expected) return ::testing::AssertionSuccess();
    std::ostringstream msg;
    msg << "region at (" << x0 << ", " << y0 << ") differs\n  expected" << std::string(width - 6 > 0 ? width - 6 : 1, ' ')
        << "   actual\n";
    for (size_t i = 0; i < expected.size(); ++i) {
        msg << "  " << expected[i] << (expected[i] == actual[i] ? "   " : " ! ") << actual[i]
            << "   row " << (y0 + static_cast<int>(i)) << "\n";
    }
    return ::testing::AssertionFailure() << msg.str();
}

void paint_picture(FrameBuffer& fb, int x0, int y0, const std::vector<std::string>& picture) {
    for (size_t r = 0; r < picture.size(); ++r) {
        for (size_t c = 0; c < picture[r].size(); ++c) {
            if (picture[r][c] == '#') fb.set_pixel(x0 + static_cast<int>(c), y0 + static_cast<int>(r));
        }
    }
}

}  // namespace glintdeck::test
