#pragma once
// What the SCPI server needs of a session's watch (docs/watch.md): its rules, counters,
// catches and statistics, in plain values. Called from the server's thread; the
// implementation takes copies under the watch's own lock.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measure/meas_kind.h"

namespace glintdeck {

struct RemoteWatchCounters {
    uint64_t tested = 0, passed = 0, failed = 0, catches = 0, incomplete = 0;
};

struct RemoteCatch {
    std::string time, rule, value, folder;  // value empty: none; folder empty: not written
};

struct RemoteStatistics {
    uint64_t count = 0;
    double min = 0, max = 0, mean = 0, stddev = 0;
    std::string min_time, max_time;  // ISO 8601 of the frames that gave them
};

class RemoteWatch {
  public:
    virtual ~RemoteWatch() = default;
    // Empty on success, else why the rule was refused.
    virtual std::string add_rule(std::string_view text) = 0;
    // `index` from 0; false when there is no such rule.
    virtual bool remove_rule(size_t index) = 0;
    virtual bool enable_rule(size_t index, bool enabled) = 0;
    virtual void clear_rules() = 0;
    virtual std::vector<std::string> rule_texts() = 0;
    virtual RemoteWatchCounters counters() = 0;
    virtual std::vector<RemoteCatch> catches() = 0;
    virtual void reset() = 0;  // counters and the list of catches
    virtual RemoteStatistics statistics(MeasKind kind, int channel) = 0;
    virtual void reset_statistics() = 0;
};

}  // namespace glintdeck
