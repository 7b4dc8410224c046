#include "wave/resample_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace glintdeck {
namespace {

struct Work {
    uint8_t bytes[kWorkBufferSize];
    Work() { std::memset(bytes, 0xAB, sizeof bytes); }
    uint8_t row1(int c) const { return bytes[c]; }
    uint8_t row2(int c) const { return bytes[kSampleRowSize + c]; }
};

struct Record {
    uint8_t bytes[kSampleRecordSize] = {};
    void set(int column, uint8_t a, uint8_t b) {
        bytes[column] = a;
        bytes[column + kSampleRowSize] = b;
    }
};

ViewMapping window(float left, float right) {
    ViewMapping v;
    v.x_left = left;
    v.x_right = right;
    return v;
}

TEST(Resampler, IdentityKeepsValuesAndOrderAndClipsToTheDisplayRange) {
    Record r;
    for (int i = 0; i < 256; ++i) r.set(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i));
    Work w;
    resample_view(w.bytes, r.bytes, 27.0f, 227.0f, ViewMapping{});
    auto clip = [](int v) { return v == 0 ? 0 : v < 27 ? 27 : v > 227 ? 227 : v; };
    for (int c = 0; c <= 250; ++c) {
        ASSERT_EQ(w.row1(c), clip(c)) << c;
        ASSERT_EQ(w.row2(c), clip(255 - c)) << c;
    }
    for (int c = 251; c < 256; ++c) {  // left as they were
        EXPECT_EQ(w.row1(c), 0xAB);
        EXPECT_EQ(w.row2(c), 0xAB);
    }
}

TEST(Resampler, TwiceTheSpeedSpreadsEachInputColumnOverTwo) {
    Record r;
    r.set(0, 100, 140);
    r.set(1, 140, 60);
    Work w;
    resample_view(w.bytes, r.bytes, 27.0f, 227.0f, window(0.0f, 125.0f));
    EXPECT_EQ(w.row1(0), 100);
    EXPECT_EQ(w.row2(0), 120);
    EXPECT_EQ(w.row1(1), 120);
    EXPECT_EQ(w.row2(1), 140);
    EXPECT_EQ(w.row1(2), 140);  // falling: highest first
    EXPECT_EQ(w.row2(2), 100);
    EXPECT_EQ(w.row1(3), 100);
    EXPECT_EQ(w.row2(3), 60);
}

// Only a column with both values runs linearly between them; a column that lacks one is
// taken at its two values as they are, wherever the output column cuts it.
TEST(Resampler, ColumnWithAMissingValueIsNotInterpolated) {
    Record r;
    r.set(0, 0, 100);
    r.set(1, 120, 0);
    Work w;
    resample_view(w.bytes, r.bytes, 27.0f, 227.0f, window(0.0f, 125.0f));
    const uint8_t expected[4][2] = {{0, 100}, {0, 100}, {120, 0}, {120, 0}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(w.row1(c), expected[c][0]) << c;
        EXPECT_EQ(w.row2(c), expected[c][1]) << c;
    }
}

struct OrderCase {
    const char* name;
    uint8_t c1a, c1b, c2a, c2b;
    uint8_t row1, row2;
};

class ResamplerHalfSpeed : public ::testing::TestWithParam<OrderCase> {};

// With a window of 500 each output column takes two input columns (output 63 covers
// input columns 1 and 2) and keeps their lowest and highest in the order they came.
TEST_P(ResamplerHalfSpeed, KeepsTheOrderInTime) {
    const OrderCase& c = GetParam();
    Record r;
    r.set(1, c.c1a, c.c1b);
    r.set(2, c.c2a, c.c2b);
    Work w;
    resample_view(w.bytes, r.bytes, 27.0f, 227.0f, window(-125.0f, 375.0f));
    EXPECT_EQ(w.row1(63), c.row1);
    EXPECT_EQ(w.row2(63), c.row2);
    EXPECT_EQ(w.row1(0), 0);  // wholly left of the record
    EXPECT_EQ(w.row2(0), 0);
    EXPECT_EQ(w.row1(250), 0);  // wholly right of it
}

INSTANTIATE_TEST_SUITE_P(Cases, ResamplerHalfSpeed,
                         ::testing::Values(OrderCase{"low_first", 150, 100, 60, 200, 60, 200},
                                           OrderCase{"high_first", 200, 150, 100, 60, 200, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Resampler, VerticalMappingScalesAroundTheTop) {
    Record r;
    r.set(0, 127, 227);
    Work w;
    // Half the gain: 400 sample units over the 200 display units.
    resample_view(w.bytes, r.bytes, 27.0f, 427.0f, ViewMapping{});
    EXPECT_EQ(w.row1(0), 77);   // (127 - 27) / 2 + 27.5
    EXPECT_EQ(w.row2(0), 127);  // (227 - 27) / 2 + 27.5
}

// A stopped trace moved down by more than its distance to the top of the grid puts the
// top of the mapping below 0. A missing sample must still stay missing, not become a
// point on the row where the value 0 would now land.
TEST(Resampler, MissingSampleStaysMissingWhenTheTopIsBelowZero) {
    Record r;
    r.set(0, 100, 100);
    r.set(1, 0, 0);
    r.set(2, 0, 120);
    Work w;
    resample_view(w.bytes, r.bytes, -73.0f, 127.0f, ViewMapping{});  // 100 rows down
    EXPECT_EQ(w.row1(0), 200);
    EXPECT_EQ(w.row2(0), 200);
    EXPECT_EQ(w.row1(1), 0);
    EXPECT_EQ(w.row2(1), 0);
    EXPECT_EQ(w.row1(2), 0);
    EXPECT_EQ(w.row2(2), 220);
}

struct BadMapping {
    const char* name;
    ViewMapping view;
    float top, bottom;
};

class ResamplerBadMapping : public ::testing::TestWithParam<BadMapping> {};

// A volts-per-division value of 0 makes the view mapping divide by zero; whatever comes
// out must give a defined picture. The sanitizer build turns a NaN-to-integer conversion
// into a failure here.
TEST_P(ResamplerBadMapping, GivesColumnsWithoutSamples) {
    const BadMapping& c = GetParam();
    Record r;
    for (int i = 0; i < 256; ++i) r.set(i, 100, 150);
    Work w;
    resample_view(w.bytes, r.bytes, c.top, c.bottom, c.view);
    for (int col = 0; col <= 250; ++col) {
        ASSERT_EQ(w.row1(col), 0) << col;
        ASSERT_EQ(w.row2(col), 0) << col;
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, ResamplerBadMapping,
    ::testing::Values(BadMapping{"nan_top", ViewMapping{}, kNaN, kNaN},
                      BadMapping{"infinite_top", ViewMapping{}, -kInf, kInf},
                      BadMapping{"flat_mapping", ViewMapping{}, 100.0f, 100.0f},
                      BadMapping{"upside_down", ViewMapping{}, 227.0f, 27.0f},
                      BadMapping{"nan_window", window(kNaN, kNaN), 27.0f, 227.0f},
                      BadMapping{"infinite_window", window(-kInf, kInf), 27.0f, 227.0f},
                      BadMapping{"backwards_window", window(250.0f, 0.0f), 27.0f, 227.0f},
                      BadMapping{"window_right_of_record", window(256.0f, 506.0f), 27.0f, 227.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Resampler, ExtremeFiniteMappingsStayInTheDisplayRange) {
    Record r;
    for (int i = 0; i < 256; ++i) r.set(i, static_cast<uint8_t>(i), 255);
    const float big = std::numeric_limits<float>::max();
    const float cases[][4] = {{-big, big, 0.0f, 250.0f},
                              {27.0f, 27.0001f, 0.0f, 250.0f},
                              {27.0f, 227.0f, -big, big},
                              {27.0f, 227.0f, 100.0f, 100.00001f}};
    for (const auto& c : cases) {
        Work w;
        resample_view(w.bytes, r.bytes, c[0], c[1], window(c[2], c[3]));
        for (int col = 0; col <= 250; ++col) {
            for (uint8_t v : {w.row1(col), w.row2(col)})
                ASSERT_TRUE(v == 0 || (v >= 27 && v <= 227)) << col << " " << int(v);
        }
    }
}

}  // namespace
}  // namespace glintdeck
