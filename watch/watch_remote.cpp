/*
 * Hands the monitor's rules, counters, catches and statistics to a remote caller in plain types of
 * its own. Each call forwards to the monitor, which does the locking and returns copies.
 */
#include "watch/watch_remote.h"

namespace glintdeck {

std::string WatchRemote::add_rule(std::string_view text) {
    return monitor_.add_rule(std::string(text));
}

std::vector<std::string> WatchRemote::rule_texts() {
    std::vector<std::string> out;
    for (const RuleView& r : monitor_.rules()) out.push_back(r.text);
    return out;
}

RemoteWatchCounters WatchRemote::counters() {
    const WatchCounters c = monitor_.counters();
    // Filled by position, so the order must match RemoteWatchCounters; frames_missed is not passed
    // on.
    return {c.frames_tested, c.frames_passed, c.frames_failed, c.catches, c.catches_incomplete};
}

std::vector<RemoteCatch> WatchRemote::catches() {
    std::vector<RemoteCatch> out;
    for (const CatchRecord& c : monitor_.catches())
        out.push_back({c.time, c.rule, c.value, c.folder});
    return out;
}

RemoteStatistics WatchRemote::statistics(MeasKind kind, int channel) {
    const RunningStats s = monitor_.statistics(channel, kind);
    RemoteStatistics out{s.count, s.min, s.max, s.mean, s.stddev(), {}, {}};
    // With no samples there is no moment to name, and both times stay empty.
    if (s.count != 0) {
        out.min_time = monitor_.moment_time(s.min_at);
        out.max_time = monitor_.moment_time(s.max_at);
    }
    return out;
}

}  // namespace glintdeck
