#pragma once
// The watch options of the command line, parsed and checked before anything is mirrored
// (a bad one ends the program with exit status 2):
//   --watch RULE (repeatable), --mask SOURCE, --mask-tolerance V,S, --catch-dir DIR,
//   --catch-before S, --catch-after S, --catch-max N, --on-catch-run PROGRAM,
//   --on-catch-stop

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "watch/watch_monitor.h"
#include "watch/waveform_mask.h"

namespace glintdeck {

inline constexpr double kMaxCatchSeconds = 600.0;
inline constexpr unsigned kMaxCatchMax = 100'000;

struct WatchOptions {
    std::vector<std::string> rules;
    // "frame" (the frame on show when watching starts), "ref1".."ref10" (a stored
    // waveform as the screen shows it) or a CSV file of glintdeck's export; an optional
    // ":CH1" or ":CH2" keeps one channel.
    std::string mask_source;
    std::optional<MaskTolerance> mask_tolerance;
    WatchSettings settings;
    std::string on_catch_run;  // the program, or empty
    bool on_catch_stop = false;

    bool any() const { return !rules.empty() || !mask_source.empty(); }
    bool any_given = false;  // any watch option at all
};

// Whether `name` is a watch option, and whether it takes a value.
bool is_watch_option(std::string_view name, bool& takes_value);
// One option and its value (empty for --on-catch-stop); empty on success, else one line.
std::string apply_watch_option(WatchOptions& options, std::string_view name,
                               std::string_view value);
// Once all are read: the rules parse, the mask's source can be read, the catch folder
// can be written. `history_minutes` is the history the session keeps.
std::string check_watch_options(const WatchOptions& options, double history_minutes);

// A mask source as given: where, and the one channel to keep (0: all).
struct MaskSource {
    std::string where;
    int channel = 0;
    int slot = 0;  // 1..10 for refN
    bool frame = false;
};
MaskSource parse_mask_source(const std::string& text);

// Puts the options' rules into `monitor`; the mask from a CSV now, from "frame" or a
// stored waveform with the next frame. Empty on success, else one line.
std::string install_watch_rules(const WatchOptions& options, WatchMonitor& monitor);

}  // namespace glintdeck
