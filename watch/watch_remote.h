/*
 * Forwards remote requests to one WatchMonitor. The inline calls pass index and flag on as they
 * come and hand the monitor's bool back unchanged, so a refusal there reaches the remote side as
 * false.
 */
#pragma once
// The SCPI server's view of a watch (remote/remote_watch.h) on a WatchMonitor.

#include "remote/remote_watch.h"
#include "watch/watch_monitor.h"

namespace glintdeck {

class WatchRemote final : public RemoteWatch {
  public:
    explicit WatchRemote(WatchMonitor& monitor) : monitor_(monitor) {}
    std::string add_rule(std::string_view text) override;
    bool remove_rule(size_t index) override { return monitor_.remove_rule(index); }
    bool enable_rule(size_t index, bool enabled) override {
        return monitor_.set_rule_enabled(index, enabled);
    }
    void clear_rules() override { monitor_.clear_rules(); }
    std::vector<std::string> rule_texts() override;
    RemoteWatchCounters counters() override;
    std::vector<RemoteCatch> catches() override;
    void reset() override { monitor_.reset_counters(); }
    RemoteStatistics statistics(MeasKind kind, int channel) override;
    void reset_statistics() override { monitor_.reset_statistics(); }

  private:
    // Not owned: the monitor has to outlive this object, which keeps no rules or counters itself.
    WatchMonitor& monitor_;
};

}  // namespace glintdeck
