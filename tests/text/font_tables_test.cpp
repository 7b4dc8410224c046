/*
 * Checks the font tables against the rules that drawing depends on: widths that agree with the
 * glyph index, no stray pixels, blank cells only where expected, and dots that stay clear of the
 * digits. The tests read the tables directly and share only has_pixels. The last one runs the
 * Python generator in check mode, to catch tables that no longer match what it makes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "text/glyph_index.h"
#include "text/glyphs.h"
#include "text/text_codes.h"

namespace glintdeck {
namespace {

// Passing fewer rows leaves trailing bytes out. Proportional glyphs need this, because byte 10
// holds the width and would otherwise count as pixels.
template <size_t Rows>
bool has_pixels(const uint8_t (&glyph)[Rows], size_t rows = Rows) {
    for (size_t r = 0; r < rows; ++r)
        if (glyph[r] != 0) return true;
    return false;
}

TEST(FontProp, WidthDistributionAndNoBitsBeyondTheWidth) {
    std::map<int, int> count;
    for (int c = 0; c < kFontPropGlyphs; ++c) {
        const int width = font_prop[c][10];
        ++count[width];
        ASSERT_LE(width, 8) << "code " << c;
        // Pixels are packed from the high bit down, so a glyph of width 3 may use only the top
        // three bits and the mask is 0x1F. A stray bit there would run into the next character.
        const uint8_t beyond = width == 0 ? 0xFF : static_cast<uint8_t>(0xFF >> width);
        for (int r = 0; r < 10; ++r) EXPECT_EQ(font_prop[c][r] & beyond, 0) << "code " << c;
        EXPECT_EQ(width, glyph_index::prop_widths[c]) << "index and table disagree, code " << c;
    }
    // The counts add up to 57 glyphs. Comparing whole maps also catches a width that is not listed
    // here.
    const std::map<int, int> expected = {{0, 1},  {2, 3},  {3, 2}, {4, 11},
                                         {5, 19}, {6, 15}, {7, 2}, {8, 4}};
    EXPECT_EQ(count, expected);
}

TEST(FontProp, SpacesAndFillerHaveFixedWidthsAndNoPixels) {
    EXPECT_EQ(font_prop[prop_wide_space][10], 8);
    EXPECT_EQ(font_prop[prop_fill][10], 0);
    EXPECT_EQ(font_prop[prop_narrow_space][10], 4);
    for (int c = 0; c < kFontPropGlyphs; ++c) {
        // The comparison works both ways: these three codes must be empty and every other code
        // must show something.
        const bool space = c == prop_wide_space || c == prop_fill || c == prop_narrow_space;
        EXPECT_EQ(has_pixels(font_prop[c], 10), !space) << "code " << c;
    }
}

TEST(Fonts, OnlyTheBlankCellsAreEmpty) {
    for (int c = 0; c < kFont8x9Glyphs; ++c)
        EXPECT_EQ(has_pixels(font_8x9[c]), c != glyph_blank) << "font_8x9 code " << c;
    for (int d = 0; d < 10; ++d) {
        EXPECT_TRUE(has_pixels(font_lead_digits[d]));
        EXPECT_TRUE(has_pixels(font_point_digits[d]));
    }
    EXPECT_FALSE(has_pixels(font_16x16[big_glyph_blank]));
    // An index entry that led to an empty cell would make its character vanish without any error.
    for (const auto& entry : glyph_index::big_chars)
        EXPECT_TRUE(has_pixels(font_16x16[entry.code])) << "code " << int(entry.code);
    for (int code : {2, 60, 63, 64, 77, 78, 79, 80, 83, 109, 119})
        EXPECT_TRUE(has_pixels(font_16x16[code])) << "picture " << code;
}

TEST(Fonts, PointDigitsCarryTheirDotRightOfTheLeadDigit) {
    // The point digit is the lead digit plus pixels only in its two right-hand columns, so
    // that the dot stands between this cell's digit and the next cell's.
    for (int d = 0; d < 10; ++d) {
        bool dot = false;
        for (int r = 0; r < 9; ++r) {
            const uint8_t extra = font_point_digits[d][r] & ~font_lead_digits[d][r];
            EXPECT_EQ(font_point_digits[d][r] & font_lead_digits[d][r], font_lead_digits[d][r]);
            // 0xFC covers the six left-hand columns, so the added pixels may use only the lowest
            // two bits. The lead digit must leave those two clear, or digit and dot would merge.
            EXPECT_EQ(extra & 0xFC, 0) << "digit " << d << " row " << r;
            dot = dot || extra != 0;
            EXPECT_EQ(font_lead_digits[d][r] & 0x03, 0) << "lead digit runs into the dot";
        }
        EXPECT_TRUE(dot) << "digit " << d;
    }
}

TEST(FontTables, GeneratedOutputsAreUpToDate) {
    const std::string command =
        std::string("python3 '") + GLINTDECK_SOURCE_DIR + "/tools/make_fonts.py' --check";
    // This probe separates a machine without Python, where the test is skipped, from a generator
    // that runs and reports a difference.
    if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
    EXPECT_EQ(std::system(command.c_str()), 0)
        << "text/font_tables.cpp, text/glyph_index.h or docs/fonts.png differ from what "
           "tools/make_fonts.py makes";
}

}  // namespace
}  // namespace glintdeck
