#pragma once
// Watching a session for faults: the rules tested against every new waveform on the export
// thread (a FrameSink of the export hub, never the link or engine path), one catch per
// stretch of frames a rule fails, the statistics of every measurement, and the catch
// folders written once the history holds the seconds after the fault. Testing a frame
// allocates nothing; a catch allocates what its files need.
//
// The window, the SCPI server and the command line read the counters, catches and
// statistics from their own threads; everything they share is guarded by one lock, held
// for the frame's test and for copies, never while files are written.

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "export/frame_sink.h"
#include "link/thread_annotations.h"
#include "watch/catch_log.h"
#include "watch/frame_measurements.h"
#include "watch/running_stats.h"
#include "watch/watch_rule.h"
#include "watch/waveform_mask.h"

namespace glintdeck {

class ScreenHistory;

struct WatchSettings {
    std::string catch_dir;  // empty: catches are counted and listed, no files written
    double before_s = 5.0;  // the history kept in span.pcap before the failing frame
    double after_s = 2.0;   // and after it
    unsigned catch_max = 100;
};

struct WatchCounters {
    uint64_t frames_tested = 0;
    uint64_t frames_passed = 0;
    uint64_t frames_failed = 0;  // some enabled rule failed
    uint64_t catches = 0;        // stretches of failing frames, kept or past --catch-max
    uint64_t catches_incomplete = 0;
    // New waveforms that never reached the watch while it had rules: the hand-over ring
    // dropped them (a slow disk while catches were written).
    uint64_t frames_missed = 0;
};

struct CatchRecord {
    unsigned number = 0;  // NNNN of catch-NNNN
    std::string time;     // ISO 8601, UTC
    std::string rule;
    std::string value;    // the measured value in SI units ("0.452"), empty for none
    std::string folder;   // the catch's folder; empty while waiting, or when not written
    std::string problem;  // why the folder could not be written whole; empty when it was
    bool done = false;    // false while waiting for the seconds after it
    FrameMoment at;
    uint64_t history_frame = 0;  // the exchange of the failing frame in the history
    bool in_history = false;
};

struct RuleView {
    std::string text;
    bool enabled = true;
    bool failing = false;
};

// What the program does with catches; called on the export thread.
class CatchListener {
  public:
    virtual ~CatchListener() = default;
    // A catch has been written (or failed to be; `problem` says why), or, without a catch
    // folder, has been seen.
    virtual void catch_done(const CatchRecord& record) = 0;
    // One line for the user: --catch-max reached, catches.csv not replaced.
    virtual void watch_notice(const std::string& line) = 0;
};

class WatchMonitor final : public FrameSink {
  public:
    WatchMonitor(WatchSettings settings, ScreenHistory* history, ExportContext context);
    ~WatchMonitor() override;

    // Before frames flow: opens the catch folder (it must exist and be writable; an old
    // catches.csv is read to be kept). Empty on success, else one line.
    std::string start();
    void set_listener(CatchListener* listener) { listener_ = listener; }

    // Rules may change while frames flow (the window, SCPI). A measurement limit; empty
    // on success, else the parse error.
    std::string add_rule(const std::string& text) EXCLUDES(lock_);
    void add_mask(const std::string& text, std::shared_ptr<const WaveformMask> mask)
        EXCLUDES(lock_);
    // A mask made from the next frame tested (the current frame, on the command line), or
    // from its stored waveform `slot` (1..10) when not 0.
    void add_mask_from_next_frame(const std::string& text, MaskTolerance tolerance, int channel,
                                  int slot = 0) EXCLUDES(lock_);
    bool set_rule_enabled(size_t index, bool enabled) EXCLUDES(lock_);
    bool remove_rule(size_t index) EXCLUDES(lock_);
    void clear_rules() EXCLUDES(lock_);
    std::vector<RuleView> rules() const EXCLUDES(lock_);
    // The masks of the enabled mask rules, for drawing; `version` moves with every change of
    // the rules, so a reader copies them only then.
    std::vector<std::shared_ptr<const WaveformMask>> masks() const EXCLUDES(lock_);
    uint64_t rules_version() const { return rules_version_.load(std::memory_order_acquire); }

    // Export thread.
    void write_frame(const FrameSnapshot& frame) override EXCLUDES(lock_);
    // The end of the run: writes the catches still waiting, with the history there is.
    void finish() EXCLUDES(lock_);

    WatchCounters counters() const EXCLUDES(lock_);
    std::vector<CatchRecord> catches() const EXCLUDES(lock_);
    RunningStats statistics(int channel, MeasKind kind) const EXCLUDES(lock_);
    // Counters and the list of catches start afresh (the files stay).
    void reset_counters() EXCLUDES(lock_);
    void reset_statistics() EXCLUDES(lock_);
    // True once any rule has failed (the exit status 3).
    bool fired() const EXCLUDES(lock_);
    // True when a catch could not be written whole, or catches.csv lacks a line because
    // its last replacement failed (the exit status 1).
    bool output_failed() const EXCLUDES(lock_);
    const WatchSettings& settings() const { return settings_; }
    // The wall-clock time of a frame in ISO 8601: by the history while it keeps the frame
    // (a replay's own time), else when the export thread took it.
    std::string moment_time(const FrameMoment& at) const;

  private:
    struct RuleState {
        WatchRule rule;
        bool failing = false;
        bool mask_from_next_frame = false;
        MaskTolerance tolerance;
        int mask_channel = 0;
        int mask_slot = 0;
    };
    struct PendingCatch {
        CatchRecord record;  // as listed when it began
        std::unique_ptr<FrameSnapshot> frame;
        uint32_t due_tick = 0;
    };

    void test_frame(const FrameSnapshot& frame) REQUIRES(lock_);
    bool rule_fails(RuleState& state, const FrameSnapshot& frame, double& value, bool& has_value)
        REQUIRES(lock_);
    void begin_catch(const RuleState& state, const FrameSnapshot& frame, double value,
                     bool has_value) REQUIRES(lock_);
    void write_due(uint32_t tick, bool all) EXCLUDES(lock_);
    void write_catch(PendingCatch& pending) EXCLUDES(lock_);
    void notice(const std::string& line);

    const WatchSettings settings_;
    ScreenHistory* const history_;
    const ExportContext context_;
    CatchListener* listener_ = nullptr;
    std::unique_ptr<CatchLog> log_;  // with a catch folder
    unsigned next_number_ = 1;

    // Export thread only.
    FrameMeasurer measurer_;
    MeasuredValues values_;
    std::vector<PendingCatch> new_catches_;  // begun by this frame, reserved at start
    std::deque<PendingCatch> waiting_;       // for the seconds after them
    std::vector<std::string> notices_;       // said once the lock is let go
    uint64_t last_frame_ = 0;                // the frame number tested last

    mutable Mutex lock_;
    std::vector<RuleState> rules_ GUARDED_BY(lock_);
    std::atomic<uint64_t> rules_version_{0};  // release by rules_changed, acquire by readers
    void rules_changed() { rules_version_.fetch_add(1, std::memory_order_release); }
    WatchCounters counters_ GUARDED_BY(lock_);
    std::vector<CatchRecord> catches_ GUARDED_BY(lock_);
    std::array<RunningStats, kMeasuredValues> stats_ GUARDED_BY(lock_);
    uint64_t kept_ GUARDED_BY(lock_) = 0;
    bool fired_ GUARDED_BY(lock_) = false;
    bool said_max_ GUARDED_BY(lock_) = false;
    bool log_behind_ GUARDED_BY(lock_) = false;      // catches.csv lacks lines
    bool any_incomplete_ GUARDED_BY(lock_) = false;  // kept across reset_counters
};

}  // namespace glintdeck
