// Rules as the user writes them, and how a frame's value meets them.

#include <gtest/gtest.h>

#include <cmath>

#include "watch/si_value.h"
#include "watch/watch_rule.h"

namespace glintdeck {
namespace {

// Checks how limits typed by the user become numbers and when a measured value meets them. Text
// such as "990Hz" goes through parse_si_value; a whole rule goes through parse_measure_limit,
// which returns a limit or puts the reason for refusal in the error string. limit_fails then
// decides on a value, or on the lack of one. A rule names the condition that fails a frame, so
// "FREQ CH1 < 990Hz" fails a frequency below 990 Hz.
TEST(SiValue, PrefixesUnitsAndRefusals) {
    struct Case {
        const char* text;
        const char* unit;
        std::optional<double> value;
    };
    // The unit may be missing or in another case, but the case of the prefix counts: "3MHz" is 3e6
    // while "5ms" is 5e-3. Spaces, a foreign unit and "inf" are refused.
    const Case cases[] = {
        {"990Hz", "Hz", 990}, {"1.2V", "V", 1.2},
        {"2us", "s", 2e-6},   {"2\xC2\xB5s", "s", 2e-6},
        {"0.5", "V", 0.5},    {"-15mV", "V", -15e-3},
        {"1.5k", "Hz", 1500}, {"1.5kHz", "Hz", 1500},
        {"3MHz", "Hz", 3e6},  {"250ns", "s", 250e-9},
        {"1.2v", "V", 1.2},   {"5ms", "s", 5e-3},
        {"", "V", {}},        {"V", "V", {}},
        {"1.2Hz", "V", {}},   {"1.2 V", "V", {}},
        {"1.2xV", "V", {}},   {"inf", "V", {}},
        {"1..2", "V", {}},    {"2kV V", "V", {}},
    };
    for (const Case& c : cases) {
        const auto got = parse_si_value(c.text, c.unit);
        // Stops the test on a mismatch, so that below a parsed value always has an expected one to
        // be compared with.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (got) {
            // The tolerance is relative, because the expected values run from 250e-9 to 3e6 and no
            // single absolute margin would suit both ends.
            EXPECT_NEAR(*got, *c.value, std::abs(*c.value) * 1e-12) << c.text;
        }
    }
}

TEST(MeasureLimit, ParsesEveryForm) {
    struct Case {
        const char* text;
        MeasKind kind;
        int channel;
        LimitOp op;
        double a, b;
    };
    // Names are accepted in short and long form and in mixed case, and spaces around the operator
    // are optional. A limit without a second bound has 0 in `b`.
    const Case cases[] = {
        {"FREQ CH1 < 990Hz", MeasKind::frequency, 1, LimitOp::less, 990, 0},
        {"vpp ch2 > 1.2V", MeasKind::peak_to_peak, 2, LimitOp::greater, 1.2, 0},
        {"PWIDth CHANNEL1 >= 2us", MeasKind::positive_width, 1, LimitOp::greater_equal, 2e-6, 0},
        {"frequency CHAN2 <=1kHz", MeasKind::frequency, 2, LimitOp::less_equal, 1000, 0},
        {"VRMS CH1<0.5", MeasKind::rms, 1, LimitOp::less, 0.5, 0},
        {"VPP CH2 outside 0.2V..0.4V", MeasKind::peak_to_peak, 2, LimitOp::outside, 0.2, 0.4},
        {"PER CH1 outside 0.9ms .. 1.1ms", MeasKind::period, 1, LimitOp::outside, 0.9e-3, 1.1e-3},
        {"RTIM CH1 none", MeasKind::rise_time, 1, LimitOp::none, 0, 0},
        {"  VMIN   CH2   NONE  ", MeasKind::minimum, 2, LimitOp::none, 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto limit = parse_measure_limit(c.text, error);
        ASSERT_TRUE(limit) << c.text << ": " << error;
        EXPECT_EQ(limit->kind, c.kind) << c.text;
        EXPECT_EQ(limit->channel, c.channel) << c.text;
        EXPECT_EQ(limit->op, c.op) << c.text;
        // `outside` keeps its bounds in low and high, while the comparisons use value. For
        // "0.2V..0.4V", `a` is therefore low, 0.2, and high is checked on its own.
        const double a = c.op == LimitOp::outside ? limit->low : limit->value;
        EXPECT_NEAR(a, c.a, std::abs(c.a) * 1e-12) << c.text;
        if (c.op == LimitOp::outside) {
            EXPECT_NEAR(limit->high, c.b, c.b * 1e-12) << c.text;
        }
        // Written back and read again, the same limit.
        const auto again = parse_measure_limit(limit_text(*limit), error);
        ASSERT_TRUE(again) << limit_text(*limit) << ": " << error;
        EXPECT_EQ(again->op, limit->op);
        EXPECT_DOUBLE_EQ(again->value, limit->value);
    }
}

TEST(MeasureLimit, RefusesWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // In "FREQ < 1" the operator stands where the channel belongs, so the reason given is the
    // channel. Only a part of each message is compared.
    const Case cases[] = {
        {"FREK CH1 < 1", "no measurement"},
        {"FREQ CH3 < 1", "CH1 or CH2"},
        {"FREQ < 1", "CH1 or CH2"},
        {"FREQ CH1 = 1", "expected <"},
        {"FREQ CH1 < 1V", "not a number in Hz"},
        {"FREQ CH1 <", "not a number"},
        {"VPP CH1 outside 0.4V..0.2V", "LOW not above HIGH"},
        {"VPP CH1 outside 0.4V", "LOW..HIGH"},
        {"VPP CH1 none please", "nothing may follow"},
        {"", "no measurement"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_measure_limit(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

TEST(MeasureLimit, NoValueFailsOnlyNone) {
    std::string error;
    // The limits are dereferenced unchecked, so these four texts must stay ones that parse.
    const auto below = *parse_measure_limit("FREQ CH1 < 990Hz", error);
    const auto none = *parse_measure_limit("FREQ CH1 none", error);
    const auto outside = *parse_measure_limit("FREQ CH1 outside 990Hz..1010Hz", error);
    const auto at_least = *parse_measure_limit("FREQ CH1 >= 1kHz", error);
    EXPECT_TRUE(limit_fails(below, true, 989.9));
    EXPECT_FALSE(limit_fails(below, true, 990));
    // The 0 passed along with "no value" must be ignored; compared as a number, it would be below
    // 990 and fail.
    EXPECT_FALSE(limit_fails(below, false, 0));
    EXPECT_TRUE(limit_fails(none, false, 0));
    EXPECT_FALSE(limit_fails(none, true, 1000));
    // Both bounds belong to the permitted range: 990 and 1010 pass, 989 and 1010.1 fail.
    EXPECT_FALSE(limit_fails(outside, true, 990));
    EXPECT_FALSE(limit_fails(outside, true, 1010));
    EXPECT_TRUE(limit_fails(outside, true, 1010.1));
    EXPECT_TRUE(limit_fails(outside, true, 989));
    EXPECT_TRUE(limit_fails(at_least, true, 1000));
    EXPECT_FALSE(limit_fails(at_least, false, 0));
}

}  // namespace
}  // namespace glintdeck
