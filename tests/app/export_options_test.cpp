// The data-export options: which of them run without a window, and the paths they keep.
#include <gtest/gtest.h>

#include "app/wiring/command_line.h"
#include "tests/support/param_name.h"

namespace glintdeck {
namespace {

// The views in args point into string literals, which live for the whole run, so the cases stay
// valid long after the table is built. A row built from temporary strings would dangle.
struct ActionCase {
    std::vector<std::string_view> args;
    CommandLine::Action action;
};

class ExportOptionAction : public testing::TestWithParam<ActionCase> {};

TEST_P(ExportOptionAction, ChoosesWindowOrNone) {
    // Only the action is compared, so a row that expects error passes whatever the reason for the
    // refusal.
    EXPECT_EQ(parse_command_line(GetParam().args).action, GetParam().action);
}

using A = CommandLine::Action;
// The source decides what a log means: --log-measurements with --replay gives snapshot, with
// --demo it gives window. The error rows cover --wait with only a live log, one path for two
// outputs, an output that would overwrite the replayed input, and an option without its value.
INSTANTIATE_TEST_SUITE_P(
    Table, ExportOptionAction,
    testing::Values(ActionCase{{"--demo", "--export", "w.csv"}, A::snapshot},
                    ActionCase{{"--demo", "--export=w.sr", "--wait", "1"}, A::snapshot},
                    // A replayed recording ends by itself: its logs need no window.
                    ActionCase{{"--replay", "c.pcap", "--export-frames", "f.csv"}, A::snapshot},
                    ActionCase{{"--replay", "c.pcap", "--log-measurements", "m.csv"}, A::snapshot},
                    // A live log runs beside the window until it closes.
                    ActionCase{{"--demo", "--log-measurements", "m.csv"}, A::window},
                    ActionCase{{"--export-frames", "f.csv"}, A::window},
                    ActionCase{{"--demo", "--wait", "1", "--export-frames", "f.csv"}, A::error},
                    ActionCase{{"--demo", "--export", "a.csv", "--log-measurements", "a.csv"},
                               A::error},
                    ActionCase{{"--replay", "c.pcap", "--export", "c.pcap"}, A::error},
                    ActionCase{{"--demo", "--export"}, A::error}),
    [](const auto& info) { return test::param_name(info.index, test::joined(info.param.args)); });

TEST(ExportOptions, KeepTheirPaths) {
    // Both spellings are mixed here, value after a space and value after an equals sign. With
    // --export and --snapshot present, the logs no longer lead to a window.
    const std::vector<std::string_view> args = {
        "--demo", "--export",   "w.sr", "--export-frames=f.csv", "--log-measurements",
        "m.csv",  "--snapshot", "s.png"};
    const CommandLine cl = parse_command_line(args);
    EXPECT_EQ(cl.action, CommandLine::Action::snapshot);
    EXPECT_EQ(cl.export_path, "w.sr");
    EXPECT_EQ(cl.export_frames_path, "f.csv");
    EXPECT_EQ(cl.log_measurements_path, "m.csv");
    EXPECT_EQ(cl.snapshot_path, "s.png");
}

}  // namespace
}  // namespace glintdeck
