// The watch options as the command line hands them over, and their checks before mirroring.

#include "watch/watch_options.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/scratch_folder.h"

namespace glintdeck {
namespace {

// Feeds name and value pairs through the watch options the way a command line would, and checks
// the settings or the refusal that results. This helper applies the pairs in order and stops at
// the first error; only when all are accepted does it run the check of the options as a whole. An
// error can therefore come from one value or from a combination, and the tests look for a part of
// its text. A second test covers how the text of a mask source is split.
WatchOptions options_of(std::initializer_list<std::pair<const char*, const char*>> given,
                        std::string& error) {
    WatchOptions options;
    for (const auto& [name, value] : given) {
        bool takes_value = false;
        EXPECT_TRUE(is_watch_option(name, takes_value)) << name;
        error = apply_watch_option(options, name, value);
        if (!error.empty()) return options;
    }
    error = check_watch_options(options, 10);
    return options;
}

TEST(WatchOptions, ValuesAndTheirRefusals) {
    test::ScratchFolder dir;
    { std::ofstream(dir / "plain") << "x"; }
    // The cases keep pointers into these strings, so the strings must outlive them and stay
    // unchanged.
    const std::string folder = dir.path(), plain = dir / "plain", missing = dir / "missing.csv";
    struct Case {
        std::initializer_list<std::pair<const char*, const char*>> given;
        const char* error;  // a part of it; "" for none
    };
    // The second entry is used again by its index after the loop, so new cases belong behind it.
    // Options that need others, such as a mask without its tolerance, are refused only after each
    // value has been accepted.
    const Case cases[] = {
        {{{"--watch", "FREQ CH1 < 990Hz"}, {"--watch", "VPP CH2 none"}}, ""},
        {{{"--watch", "FREQ CH1 < 990Hz"},
          {"--catch-dir", folder.c_str()},
          {"--catch-before", "500ms"},
          {"--catch-after", "3"},
          {"--catch-max", "7"},
          {"--on-catch-stop", ""}},
         ""},
        {{{"--mask", "frame:CH1"}, {"--mask-tolerance", "20mV,10us"}}, ""},
        {{{"--mask", "ref3"}, {"--mask-tolerance", "0.02,0"}}, ""},
        {{{"--watch", "FREQ CH1 << 1"}}, "--watch \"FREQ CH1 << 1\""},
        {{{"--mask", "frame"}}, "needs --mask-tolerance"},
        {{{"--mask-tolerance", "1V,1s"}}, "applies to --mask only"},
        {{{"--mask", "frame"}, {"--mask-tolerance", "1V"}}, "VOLTS,SECONDS"},
        {{{"--mask", "frame"}, {"--mask-tolerance", "-1V,0s"}}, "VOLTS,SECONDS"},
        {{{"--mask", missing.c_str()}, {"--mask-tolerance", "1V,0s"}}, "cannot open"},
        {{{"--catch-dir", folder.c_str()}}, "apply to --watch or --mask only"},
        {{{"--watch", "VPP CH1 > 1V"}, {"--catch-dir", plain.c_str()}}, "not a folder"},
        {{{"--watch", "VPP CH1 > 1V"}, {"--catch-dir", missing.c_str()}}, "No such file"},
        {{{"--watch", "VPP CH1 > 1V"}, {"--catch-before", "forever"}},
         "--catch-before wants seconds"},
        {{{"--watch", "VPP CH1 > 1V"}, {"--catch-after", "601"}}, "--catch-after wants seconds"},
        {{{"--watch", "VPP CH1 > 1V"}, {"--catch-max", "-1"}}, "--catch-max wants"},
        {{{"--watch", "VPP CH1 > 1V"}, {"--on-catch-run", "/no/such/program"}}, "No such file"},
    };
    for (const Case& c : cases) {
        std::string error;
        const WatchOptions options = options_of(c.given, error);
        // Reads the first pair, so a case must give at least one option.
        SCOPED_TRACE(c.given.begin()->first + std::string(" ") + c.given.begin()->second);
        if (*c.error == '\0') {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    const WatchOptions all = options_of(cases[1].given, error);
    // "500ms" becomes 0.5 and the bare "3" is taken as seconds.
    EXPECT_DOUBLE_EQ(all.settings.before_s, 0.5);
    EXPECT_DOUBLE_EQ(all.settings.after_s, 3);
    EXPECT_EQ(all.settings.catch_max, 7u);
    EXPECT_TRUE(all.on_catch_stop);
    WatchOptions with_history;
    apply_watch_option(with_history, "--watch", "VPP CH1 > 1V");
    apply_watch_option(with_history, "--catch-dir", folder);
    // With 0 in place of the helper's 10, a catch folder that was accepted above is refused, and
    // the message names the option to add.
    EXPECT_NE(check_watch_options(with_history, 0).find("--history"), std::string::npos);
}

TEST(WatchOptions, MaskSources) {
    struct Case {
        const char* text;
        const char* where;
        int channel, slot;
        bool frame;
    };
    // A colon splits the text only when a channel follows, so "a:b/ref.csv" stays whole. Slot 10
    // is recognised but "ref11" is not, and it keeps slot 0 like a file name. `where` keeps the
    // user's spelling without the channel.
    const Case cases[] = {
        {"frame", "frame", 0, 0, true},
        {"FRAME:ch2", "FRAME", 2, 0, true},
        {"ref10", "ref10", 0, 10, false},
        {"REF1:CH1", "REF1", 1, 1, false},
        {"ref11", "ref11", 0, 0, false},
        {"a:b/ref.csv", "a:b/ref.csv", 0, 0, false},
        {"good.csv:CH1", "good.csv", 1, 0, false},
    };
    for (const Case& c : cases) {
        const MaskSource s = parse_mask_source(c.text);
        EXPECT_EQ(s.where, c.where) << c.text;
        EXPECT_EQ(s.channel, c.channel) << c.text;
        EXPECT_EQ(s.slot, c.slot) << c.text;
        EXPECT_EQ(s.frame, c.frame) << c.text;
    }
}

}  // namespace
}  // namespace glintdeck
