// The forms of option lines that --help may use, as the packaging tests read them.
#include "listed_options.h"

#include <gtest/gtest.h>

namespace glintdeck::test {
namespace {

// Each row goes through options_of_help alone, so a failure names the one line that was misread.
// "[ADDR:]PORT" and "[=N]" both open with a bracket, but only the one with "=" right after it
// counts as optional and leaves the value empty.
TEST(ListedOptions, ReadsEveryFormOfOptionLineAndNothingElse) {
    const struct {
        const char* line;
        const char* name;  // nullptr: not an option line
        const char* value;
    } cases[] = {
        {"  --demo             use the built-in simulated KR-730", "--demo", ""},
        {"  --usb VID:PID      take the USB device", "--usb", "VID:PID"},
        {"  --export-frames FILE.csv  write every new waveform", "--export-frames", "FILE.csv"},
        {"  --replay-speed FACTOR", "--replay-speed", "FACTOR"},
        {"  --wait=SECONDS     mirror this long", "--wait", "SECONDS"},
        {"  --history[=N]      keep N exchanges", "--history", ""},
        {"  --listen [ADDR:]PORT  serve", "--listen", "[ADDR:]PORT"},
        {"  -h, --help         show this help", "--help", ""},
        {"  --version", "--version", ""},
        {"                     saving, counted from the last key of --keys", nullptr, ""},
        {"Usage: glintdeck [OPTION]...", nullptr, ""},
        {"  --snapshot FILE no window", nullptr, ""},  // one space: not a column
    };
    for (const auto& c : cases) {
        const auto options = options_of_help(std::string(c.line) + "\n");
        // These rows must leave the loop here, since the comparisons below would read a null name.
        if (!c.name) {
            EXPECT_TRUE(options.empty()) << c.line;
            continue;
        }
        // Fatal on purpose: options[0] below needs exactly one entry.
        ASSERT_EQ(options.size(), 1u) << c.line;
        EXPECT_EQ(options[0].name, c.name) << c.line;
        EXPECT_EQ(options[0].value, c.value) << c.line;
    }
}

// The last two rows mark the edges of a choice: its words take only lower-case letters and digits,
// so "ZH|EN" is kOther, and a word must follow every bar, so "zh|" is kOther too.
TEST(ListedOptions, KindOfValueFollowsItsName) {
    const struct {
        const char* value;
        ValueKind kind;
    } cases[] = {
        {"", ValueKind::kNone},
        {"FILE", ValueKind::kFile},
        {"FILE.csv", ValueKind::kFile},
        {"DIR", ValueKind::kFolder},
        {"FOLDER", ValueKind::kFolder},
        {"SECONDS", ValueKind::kOther},
        {"[ADDR:]PORT", ValueKind::kOther},
        {"zh|en", ValueKind::kChoice},
        {"ZH|EN", ValueKind::kOther},
        {"zh|", ValueKind::kOther},
    };
    for (const auto& c : cases) EXPECT_EQ(value_kind(c.value), c.kind) << c.value;
}

}  // namespace
}  // namespace glintdeck::test
