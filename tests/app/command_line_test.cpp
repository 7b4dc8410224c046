// Parsing the options, without running anything.
#include "app/wiring/command_line.h"

#include <gtest/gtest.h>

#include "tests/support/param_name.h"

namespace glintdeck {
namespace {

// Checks how a list of arguments becomes a CommandLine: the action chosen, the session fields
// filled in, and the defaults that stay when an option is absent. The helper copies a braced list
// into a vector and hands it to parse_command_line, so the lists here begin with the first option
// and carry no program name. Tests of accepted input come first and compare parsed fields. Two
// tables follow: whole argument lists that must end in the error action, and texts given directly
// to parse_key_list. Limits are often split between the two halves, with the accepted value in a
// test and the refused neighbour in the table.
CommandLine parse(std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> list(args);
    return parse_command_line(list);
}

TEST(CommandLine, NoOptionsIsTheWindowOnUsb) {
    const CommandLine cl = parse({});
    EXPECT_EQ(cl.action, CommandLine::Action::window);
    EXPECT_EQ(cl.session.source, PipeSource::usb);
    EXPECT_FALSE(cl.session.usb_id.has_value());
    EXPECT_TRUE(cl.session.keys.empty());
}

// A value may follow its option as the next argument or be joined to it with "=". The list mixes
// both forms, so each has to work beside the other.
TEST(CommandLine, SnapshotWithEverySettingInBothForms) {
    const CommandLine cl = parse(
        {"--demo", "--snapshot", "s.png", "--wait=0.5", "--keys", "5,15,0", "--record=r.pcap"});
    EXPECT_EQ(cl.action, CommandLine::Action::snapshot);
    EXPECT_EQ(cl.session.source, PipeSource::demo);
    EXPECT_EQ(cl.snapshot_path, "s.png");
    EXPECT_DOUBLE_EQ(cl.wait_seconds, 0.5);
    EXPECT_EQ(cl.session.keys, (std::vector<uint8_t>{5, 15, 0}));
    EXPECT_EQ(cl.session.record_path, "r.pcap");
    // The default wait is 2 seconds, so the 0.5 above can only have come from the option.
    EXPECT_DOUBLE_EQ(parse({"--demo", "--snapshot", "s.png"}).wait_seconds, 2.0);
}

// USB ids are two hexadecimal numbers without a prefix, in either letter case: "1a2b:3C4D" gives
// vendor 0x1a2b and product 0x3c4d.
TEST(CommandLine, UsbIdAndReplay) {
    const CommandLine usb = parse({"--usb", "1a2b:3C4D"});
    // This has to stop the test on failure, because the next lines dereference the optional.
    ASSERT_TRUE(usb.session.usb_id.has_value());
    EXPECT_EQ(usb.session.usb_id->vendor, 0x1a2b);
    EXPECT_EQ(usb.session.usb_id->product, 0x3c4d);
    const CommandLine replay = parse({"--replay", "c.pcap", "--snapshot", "s.png"});
    EXPECT_EQ(replay.session.source, PipeSource::replay);
    EXPECT_EQ(replay.session.replay_path, "c.pcap");
    // The snapshot is what makes this replay headless; the paced replay below has none and is not.
    EXPECT_TRUE(replay.session.headless);
    // An absent speed stays empty instead of becoming a number, which keeps it distinct from the
    // explicit 0 accepted below.
    EXPECT_FALSE(replay.session.replay_speed.has_value());
    const CommandLine paced = parse({"--replay", "c.pcap", "--replay-speed=2.5"});
    EXPECT_FALSE(paced.session.headless);
    // An empty optional never equals a number, so this comparison also proves that a speed was
    // set.
    EXPECT_EQ(paced.session.replay_speed, 2.5);
    EXPECT_EQ(parse({"--replay", "c", "--replay-speed", "0"}).session.replay_speed, 0.0);
}

// A lone "-" after --snapshot is taken as its value, not as another option.
TEST(CommandLine, ScaleLanguageAndSnapshotToStandardOutput) {
    const CommandLine cl = parse({"--demo", "--scale", "3", "--snapshot", "-", "--lang=en"});
    EXPECT_EQ(cl.action, CommandLine::Action::snapshot);
    EXPECT_EQ(cl.snapshot_path, kSnapshotToStdout);
    EXPECT_EQ(cl.scale, 3);
    EXPECT_EQ(cl.language, "en");
    const CommandLine window = parse({"--lang", "zh", "--scale=4"});
    EXPECT_EQ(window.action, CommandLine::Action::window);
    EXPECT_EQ(window.language, "zh");
    EXPECT_EQ(window.scale, 4);
    EXPECT_EQ(parse({}).scale, 1);
    EXPECT_EQ(parse({}).language, "");
}

// History defaults to 10 minutes and 0 is still accepted; the table of bad options refuses -1 and
// 1441.
TEST(CommandLine, HistoryMinutesAndAMomentOfACapture) {
    EXPECT_DOUBLE_EQ(parse({"--demo"}).session.history_minutes, 10.0);
    EXPECT_DOUBLE_EQ(parse({"--demo", "--history", "2.5"}).session.history_minutes, 2.5);
    EXPECT_DOUBLE_EQ(parse({"--demo", "--history=0"}).session.history_minutes, 0.0);
    const CommandLine at = parse({"--replay", "c.pcap", "--at", "12.5", "--snapshot", "s.png"});
    EXPECT_EQ(at.action, CommandLine::Action::snapshot);
    EXPECT_EQ(at.session.at_seconds, 12.5);
    // Without --at the optional stays empty, so the start of a capture is not confused with no
    // moment given.
    EXPECT_FALSE(parse({"--replay", "c.pcap", "--snapshot", "s.png"}).session.at_seconds);
}

TEST(CommandLine, ListenIsOffByDefaultAndABarePortIsLoopback) {
    EXPECT_FALSE(parse({"--demo"}).listen.has_value());
    const CommandLine bare = parse({"--demo", "--listen", "5025"});
    EXPECT_EQ(bare.action, CommandLine::Action::window);
    ASSERT_TRUE(bare.listen.has_value());
    EXPECT_EQ(*bare.listen, (ListenAddress{"127.0.0.1", 5025, false}));
    EXPECT_FALSE(bare.listen_allow_files);
    // The idle limit is 60 seconds unless given. Fractions such as 0.5 are accepted, but 0 is
    // refused in the table below.
    EXPECT_EQ(bare.listen_idle_seconds, 60.0);
    const CommandLine named = parse({"--demo", "--headless", "--listen=0.0.0.0:5025",
                                     "--listen-allow-files", "/tmp", "--listen-idle=0.5"});
    EXPECT_EQ(named.action, CommandLine::Action::headless);
    EXPECT_EQ(*named.listen, (ListenAddress{"0.0.0.0", 5025, true}));
    EXPECT_TRUE(named.listen_allow_files);
    EXPECT_EQ(named.listen_files_folder, "/tmp");
    EXPECT_EQ(named.listen_idle_seconds, 0.5);
    // Headless without a server still runs the logs until a signal.
    EXPECT_EQ(parse({"--replay", "c", "--headless", "--export-frames", "f.csv"}).action,
              CommandLine::Action::headless);
}

// The schedule comes out ordered by time, not as typed: "plug@12,stall@5" puts stall first and
// plug second, with 12 seconds stored as 12000 ms.
TEST(CommandLine, DemoFaultsAreAScheduleForTheSimulator) {
    const CommandLine cl = parse({"--demo", "--demo-fault", "plug@12,stall@5"});
    ASSERT_EQ(cl.action, CommandLine::Action::window) << cl.error;
    // The count is asserted first because the entries are indexed next.
    ASSERT_EQ(cl.session.demo_faults.count, 2u);
    EXPECT_EQ(cl.session.demo_faults.faults[0].fault, SimFault::stall);
    EXPECT_EQ(cl.session.demo_faults.faults[1].at_ms, 12000u);
    EXPECT_EQ(parse({"--replay", "c", "--demo-fault", "stall@1"}).error,
              "--demo-fault applies to --demo only");
    // The message has to quote the faulty item, so that the user can find it in a longer schedule.
    EXPECT_NE(parse({"--demo", "--demo-fault", "melt@1"}).error.find("melt@1"), std::string::npos);
}

// --help wins although the --bogus after it would be an error on its own, and --version replaces
// the window action that --demo alone would give.
TEST(CommandLine, HelpAndVersionWinOverWhatFollows) {
    EXPECT_EQ(parse({"--help", "--bogus"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"--demo", "--version"}).action, CommandLine::Action::version);
}

// Digits may be missing on one side of the point, as in ".25" and "3.", but not on both: "." is in
// the table of bad options. All six values are exact in binary, so they can be compared without a
// tolerance.
TEST(CommandLine, WaitTakesPlainDecimalSeconds) {
    const std::vector<std::pair<std::string_view, double>> cases = {
        {"0", 0.0}, {"2", 2.0}, {"0.5", 0.5}, {".25", 0.25}, {"3.", 3.0}, {"86400", 86400.0}};
    for (const auto& [text, seconds] : cases) {
        const CommandLine cl = parse({"--demo", "--snapshot", "s.png", "--wait", text});
        ASSERT_EQ(cl.action, CommandLine::Action::snapshot) << text << ": " << cl.error;
        EXPECT_EQ(cl.wait_seconds, seconds) << text;
    }
}

// The parameter is a whole argument list because many errors lie in a combination: "--wait 1" is
// fine with a demo snapshot and refused with --demo alone.
class BadOptionTest : public ::testing::TestWithParam<std::vector<std::string_view>> {};

// The message must be present and free of line breaks, so that it prints as a single line.
TEST_P(BadOptionTest, IsAnErrorWithOneLine) {
    const CommandLine cl = parse_command_line(GetParam());
    EXPECT_EQ(cl.action, CommandLine::Action::error);
    EXPECT_FALSE(cl.error.empty());
    EXPECT_EQ(cl.error.find('\n'), std::string::npos);
}

using Args = std::vector<std::string_view>;
// The entries cover malformed values, options that exclude or require each other, and numbers just
// out of range: scale 4 passes above and 5 fails here. "02" and "2x" show that a scale must be
// written plainly and in full. The two folder entries depend on the file system: one path does not
// exist, the other is a file and not a folder.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOptionTest,
    ::testing::Values(
        Args{"--bogus"}, Args{"stray"}, Args{"-d"}, Args{"--snapshot"}, Args{"--snapshot="},
        Args{"--demo=1"}, Args{"--demo", "--replay", "c"}, Args{"--usb", "1:2", "--demo"},
        Args{"--usb", "xyz"}, Args{"--wait", "1", "--demo"},
        Args{"--replay", "c", "--snapshot", "s.png", "--wait", "1"},
        Args{"--demo", "--snapshot", "s.png", "--wait", "-1"},
        Args{"--demo", "--snapshot", "s.png", "--wait", "nan"},
        Args{"--demo", "--snapshot", "s.png", "--wait", "1e9"},
        // Decimal only: each of these was once taken as a number.
        Args{"--demo", "--snapshot", "s.png", "--wait", "0x10"},
        Args{"--demo", "--snapshot", "s.png", "--wait", "1e1"},
        Args{"--demo", "--snapshot", "s.png", "--wait", "inf"},
        Args{"--demo", "--snapshot", "s.png", "--wait", " 1"},
        Args{"--demo", "--snapshot", "s.png", "--wait", "."},
        Args{"--replay", "c", "--keys", "5", "--snapshot", "s.png"},
        Args{"--replay", "c", "--keys", "5"}, Args{"--replay", "c", "--record", "c"},
        Args{"--demo", "--replay-speed", "2"}, Args{"--replay", "c", "--replay-speed", "-1"},
        Args{"--replay", "c", "--replay-speed", "fast"},
        Args{"--replay", "c", "--replay-speed", "1001"}, Args{"--scale", "0"}, Args{"--scale", "5"},
        Args{"--scale", "2x"}, Args{"--scale", "02"}, Args{"--lang", "de"}, Args{"--lang", "ZH"},
        Args{"--lang="}, Args{"--demo", "--history", "-1"}, Args{"--demo", "--history", "1441"},
        Args{"--demo", "--history", "ten"}, Args{"--demo", "--at", "1", "--snapshot", "s.png"},
        Args{"--replay", "c", "--at", "1"},
        Args{"--replay", "c", "--at", "-2", "--snapshot", "s.png"},
        Args{"--replay", "c", "--at", "1", "--snapshot", "s.png", "--export", "e.csv"},
        Args{"--listen", "70000"}, Args{"--listen", "host:5025"}, Args{"--listen-allow-files"},
        Args{"--listen", "5025", "--listen-allow-files", "/nonexistent-folder"},
        Args{"--listen", "5025", "--listen-allow-files", "/etc/passwd"},
        Args{"--listen-allow-files", "/tmp"}, Args{"--listen-idle", "5"},
        Args{"--listen", "5025", "--listen-idle", "0"},
        Args{"--listen", "5025", "--listen-idle", "x"},
        Args{"--demo", "--record", "-", "--snapshot", "-"},
        Args{"--listen=5025", "--snapshot", "s.png"}, Args{"--headless", "--export", "e.csv"},
        Args{"--headless=1"}),
    [](const auto& info) { return test::param_name(info.index, test::joined(info.param)); });

struct KeyListCase {
    const char* text;
    // Empty when the text must be refused as a whole: "1," yields no list at all, not a list
    // holding 1.
    std::optional<std::vector<uint8_t>> keys;
};

class KeyListTest : public ::testing::TestWithParam<KeyListCase> {};

TEST_P(KeyListTest, DecimalCodesSeparatedByCommas) {
    EXPECT_EQ(parse_key_list(GetParam().text), GetParam().keys) << GetParam().text;
}

// Codes must fit a byte: 255 passes, and 256 must be refused instead of wrapping to 0. The
// twenty-digit number is too large even for 64 bits, so overflow during parsing has to be noticed
// too. Empty items, spaces, signs and hexadecimal are refused as well.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyListTest,
    ::testing::Values(KeyListCase{"5", std::vector<uint8_t>{5}},
                      KeyListCase{"0,255,18", std::vector<uint8_t>{0, 255, 18}},
                      KeyListCase{"256", std::nullopt}, KeyListCase{"", std::nullopt},
                      KeyListCase{"1,,2", std::nullopt}, KeyListCase{"1,", std::nullopt},
                      KeyListCase{" 1", std::nullopt}, KeyListCase{"-1", std::nullopt},
                      KeyListCase{"0x10", std::nullopt},
                      KeyListCase{"99999999999999999999", std::nullopt}),
    [](const auto& info) { return test::param_name(info.index, info.param.text); });

}  // namespace
}  // namespace glintdeck
