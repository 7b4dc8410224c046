/*
 * Tests the enabled rules against the frames handed to it and turns the start of a failing stretch
 * into a catch. write_frame() measures and tests a frame, then lets the lock go before it queues
 * new catches, tells the listener and writes the catches that are due. With a catch folder a catch
 * waits in a queue for the history after the fault; without one it is reported at once. Rules,
 * counters, statistics and the list of catches sit behind one lock, and readers get copies.
 * start() comes before the first frame and finish() after the last.
 */
#include "watch/watch_monitor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "export/header_fields.h"
#include "history/screen_history.h"
#include "watch/catch_folder.h"
#include "watch/measure_names.h"

namespace glintdeck {

namespace {

// Nine significant digits without trailing zeros, so 0.452 gives "0.452"; the longest result, with
// sign and exponent, fits the 32 bytes.
std::string si_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Rounds to the nearest millisecond: 0.0016 s becomes 1.6 + 0.5 = 2.1, cut to 2. The argument must
// not be negative or exceed 32 bits of milliseconds, as the cast is undefined outside that range.
uint32_t seconds_ms(double seconds) {
    return static_cast<uint32_t>(seconds * 1000.0 + 0.5);
}

// Compares by signed difference so that the 32-bit tick may wrap: with due 5 and now 4294967291
// the difference is -10, not yet reached, where a plain >= would say reached. Holds while the two
// lie less than 2^31 ms (about 24 days) apart.
bool tick_reached(uint32_t now, uint32_t due) {
    return static_cast<int32_t>(now - due) >= 0;
}

}  // namespace

WatchMonitor::WatchMonitor(WatchSettings settings, ScreenHistory* history, ExportContext context)
    : settings_(std::move(settings)), history_(history), context_(std::move(context)) {
    new_catches_.reserve(16);
}

// Writes nothing: catches still in waiting_ are dropped unless finish() ran before.
WatchMonitor::~WatchMonitor() = default;

std::string WatchMonitor::start() {
    // log_ stays null here, and that is what later makes write_frame() report catches at once
    // instead of queueing them.
    if (settings_.catch_dir.empty()) return {};
    const std::string& dir = settings_.catch_dir;
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) return "--catch-dir " + dir + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return "--catch-dir " + dir + ": not a folder";
    // Creating entries in a folder takes both write and search permission.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "--catch-dir " + dir + ": " + std::strerror(errno);
    if (history_ == nullptr)
        return "--catch-dir " + dir + ": catches need the history (--history above 0)";
    std::string error;
    log_ = CatchLog::open(dir, error);
    if (!log_) return "--catch-dir " + error;
    // After the old catches, by their folders and by the lines of catches.csv.
    next_number_ = std::max(highest_catch_number(dir), log_->highest_number()) + 1;
    return {};
}

std::string WatchMonitor::add_rule(const std::string& text) {
    std::string error;
    // Parsed before the lock is taken, so a bad text changes no rule and the export thread does
    // not wait for the parser.
    const auto limit = parse_measure_limit(text, error);
    if (!limit) return error;
    MutexLock hold(lock_);
    RuleState state;
    state.rule.text = text;
    state.rule.limit = limit;
    rules_.push_back(std::move(state));
    rules_changed();
    return {};
}

void WatchMonitor::add_mask(const std::string& text, std::shared_ptr<const WaveformMask> mask) {
    MutexLock hold(lock_);
    RuleState state;
    state.rule.text = text;
    state.rule.mask = std::move(mask);
    rules_.push_back(std::move(state));
    rules_changed();
}

void WatchMonitor::add_mask_from_next_frame(const std::string& text, MaskTolerance tolerance,
                                            int channel, int slot) {
    MutexLock hold(lock_);
    RuleState state;
    state.rule.text = text;
    state.mask_from_next_frame = true;
    state.tolerance = tolerance;
    state.mask_channel = channel;
    state.mask_slot = slot;
    rules_.push_back(std::move(state));
    rules_changed();
}

bool WatchMonitor::set_rule_enabled(size_t index, bool enabled) {
    MutexLock hold(lock_);
    if (index >= rules_.size()) return false;
    rules_[index].rule.enabled = enabled;
    // test_frame() skips a disabled rule and would leave this flag standing; cleared, a rule that
    // still fails when enabled again begins a new catch.
    if (!enabled) rules_[index].failing = false;
    rules_changed();
    return true;
}

bool WatchMonitor::remove_rule(size_t index) {
    MutexLock hold(lock_);
    if (index >= rules_.size()) return false;
    // Later rules move down by one, so an index taken from an earlier rules() may now mean another
    // rule.
    rules_.erase(rules_.begin() + static_cast<std::ptrdiff_t>(index));
    rules_changed();
    return true;
}

void WatchMonitor::clear_rules() {
    MutexLock hold(lock_);
    rules_.clear();
    rules_changed();
}

std::vector<std::shared_ptr<const WaveformMask>> WatchMonitor::masks() const {
    MutexLock hold(lock_);
    // The copies share ownership, so a mask being drawn outlives the removal of its rule.
    std::vector<std::shared_ptr<const WaveformMask>> out;
    for (const RuleState& r : rules_) {
        if (r.rule.enabled && r.rule.mask) out.push_back(r.rule.mask);
    }
    return out;
}

std::vector<RuleView> WatchMonitor::rules() const {
    MutexLock hold(lock_);
    std::vector<RuleView> out;
    for (const RuleState& r : rules_) out.push_back({r.rule.text, r.rule.enabled, r.failing});
    return out;
}

void WatchMonitor::write_frame(const FrameSnapshot& frame) {
    // Done before the lock is taken, since values_ belongs to the export thread; test_frame() and
    // rule_fails() then read it.
    measurer_.measure(frame, values_);
    {
        MutexLock hold(lock_);
        test_frame(frame);
    }
    // Runs without the lock, so a listener may call counters() or catches() from its callback
    // without blocking on itself.
    for (PendingCatch& pending : new_catches_) {
        if (log_) {
            waiting_.push_back(std::move(pending));
        } else if (listener_) {
            listener_->catch_done(pending.record);
        }
    }
    new_catches_.clear();
    for (const std::string& line : notices_) notice(line);
    notices_.clear();
    write_due(frame.tick_ms, false);
}

// Call on the export thread after the last frame, as waiting_ has no lock. The tick of 0 is
// ignored because `all` is set.
void WatchMonitor::finish() {
    write_due(0, true);
}

void WatchMonitor::test_frame(const FrameSnapshot& frame) {
    const FrameMoment at{frame.frame_number, frame.tick_ms, frame.wall_time_us};
    // Statistics grow with each frame, rules or not; a measurement that is not shown adds nothing,
    // so it cannot pull the mean or minimum.
    for (int i = 0; i < kMeasuredValues; ++i)
        if (values_.shown[i]) stats_[i].add(values_.value[i], at);
    bool any_enabled = false, failed = false;
    for (RuleState& state : rules_) {
        if (!state.rule.enabled) continue;
        any_enabled = true;
        double value = 0;
        bool has_value = false;
        const bool fails = rule_fails(state, frame, value, has_value);
        // Only the step from passing to failing begins a catch: pass, fail, fail, pass, fail gives
        // two.
        if (fails && !state.failing) begin_catch(state, frame, value, has_value);
        state.failing = fails;
        failed = failed || fails;
    }
    // The frame number is kept even when no rule is enabled, so frames dropped before the latest
    // one seen are not counted once a rule arrives.
    const uint64_t previous = last_frame_;
    last_frame_ = frame.frame_number;
    if (!any_enabled) return;
    // Frame 10 after frame 7 means 10 - 7 - 1 = 2 missed; 0 stands for no frame seen yet.
    if (previous != 0 && frame.frame_number > previous + 1)
        counters_.frames_missed += frame.frame_number - previous - 1;
    ++counters_.frames_tested;
    ++(failed ? counters_.frames_failed : counters_.frames_passed);
}

// Sets `value` and `has_value` for the catch record as well as giving the verdict; a mask reports
// its excess volts, and only when it fails.
bool WatchMonitor::rule_fails(RuleState& state, const FrameSnapshot& frame, double& value,
                              bool& has_value) {
    if (state.rule.limit) {
        const int index = measure_index(state.rule.limit->channel, state.rule.limit->kind);
        value = values_.value[index];
        has_value = values_.shown[index];
        return limit_fails(*state.rule.limit, has_value, value);
    }
    if (state.mask_from_next_frame) {
        // Made once, from the frame on show when the rule was given.
        state.mask_from_next_frame = false;
        std::string error;
        const auto reference = state.mask_slot != 0
                                   ? mask_reference_from_slot(frame, state.mask_slot, error)
                                   : mask_reference_from_frame(frame, error);
        if (reference) {
            // masks() has one more entry from here on, hence the version change. The reference
            // frame itself is not checked against its own mask; the next frame is the first to be.
            state.rule.mask =
                std::make_shared<WaveformMask>(*reference, state.tolerance, state.mask_channel);
            rules_changed();
        } else {
            state.rule.enabled = false;
            notices_.push_back(state.rule.text + ": " + error + "; the rule is off");
        }
        return false;
    }
    if (!state.rule.mask) return false;
    const MaskResult result = state.rule.mask->check(frame);
    value = result.excess_volts;
    has_value = result.failed;
    return result.failed;
}

void WatchMonitor::begin_catch(const RuleState& state, const FrameSnapshot& frame, double value,
                               bool has_value) {
    // Counted before the limit is looked at: with --catch-max 100 the 101st catch still raises the
    // counter and fired_, but gets no number, list entry or folder.
    ++counters_.catches;
    fired_ = true;
    if (kept_ >= settings_.catch_max) {
        if (!said_max_) {
            said_max_ = true;
            notices_.push_back("--catch-max " + std::to_string(settings_.catch_max) +
                               " reached: further catches are counted, not kept");
        }
        return;
    }
    ++kept_;
    PendingCatch pending;
    CatchRecord& record = pending.record;
    record.number = next_number_++;
    record.rule = state.rule.text;
    record.value = has_value ? si_text(value) : std::string();
    record.at = {frame.frame_number, frame.tick_ms, frame.wall_time_us};
    record.done = log_ == nullptr;
    if (history_ != nullptr)
        record.in_history = history_->frame_at_tick(frame.tick_ms, record.history_frame);
    // A replayed frame carries its recorded time in the history, which wins over the time the
    // export thread took it.
    const int64_t wall =
        record.in_history ? history_->frame_time_us(record.history_frame) : frame.wall_time_us;
    record.time = iso8601_utc(wall);
    if (log_) {
        // The folder is written after this call has returned, so the catch owns a copy of the
        // frame. At tick 10000 with 2 s after the fault it falls due at 12000.
        pending.frame = std::make_unique<FrameSnapshot>(frame);
        pending.due_tick = frame.tick_ms + seconds_ms(settings_.after_s);
    }
    // `record` refers into `pending`, so the list must take its copy before the move below.
    catches_.push_back(record);
    new_catches_.push_back(std::move(pending));
}

void WatchMonitor::write_due(uint32_t tick, bool all) {
    // Looking at the front is enough: every catch waits the same after_s, so the queue is in due
    // order.
    while (!waiting_.empty() && (all || tick_reached(tick, waiting_.front().due_tick))) {
        write_catch(waiting_.front());
        waiting_.pop_front();
    }
}

void WatchMonitor::write_catch(PendingCatch& pending) {
    CatchRecord& record = pending.record;
    const std::string name = catch_folder_name(record.number);
    CatchContent content;
    content.frame = pending.frame.get();
    content.history = history_;
    content.history_frame = record.history_frame;
    const FrameSpan kept = history_->frames();
    // Frames may have left the history while the catch waited; without the failing frame no folder
    // is written, but the catch is still logged and reported.
    if (!record.in_history || kept.empty() || record.history_frame < kept.first) {
        record.problem = name + ": the history no longer holds the failing frame";
    } else {
        // A fault at tick 10000 with the default 5 s and 2 s spans ticks 5000 to 12000. An end the
        // history cannot supply falls back to its first or last kept frame, so the span still
        // includes the failing one.
        const uint32_t before = seconds_ms(settings_.before_s);
        if (!history_->frame_at_tick(record.at.tick_ms - before, content.span_first))
            content.span_first = kept.first;
        if (!history_->frame_at_tick(pending.due_tick, content.span_last) ||
            content.span_last < record.history_frame)
            content.span_last = kept.last();
        record.problem =
            write_catch_folder(settings_.catch_dir, record.number, content, context_).reason();
    }
    record.done = true;
    if (record.problem.empty()) record.folder = settings_.catch_dir + "/" + name;
    std::string log_error;
    const bool logged = log_->add(record.time, record.rule, record.value,
                                  record.problem.empty() ? name : std::string(), log_error);
    {
        MutexLock hold(lock_);
        if (!record.problem.empty()) ++counters_.catches_incomplete;
        any_incomplete_ = any_incomplete_ || !record.problem.empty();
        // Overwritten each time, unlike any_incomplete_, because a later successful add also
        // brings the lines left out before.
        log_behind_ = !logged;
        // Matched by number, since reset_counters() may have emptied the list while the catch
        // waited; then nothing matches and only the files and the listener get it.
        for (CatchRecord& listed : catches_)
            if (listed.number == record.number) listed = record;
    }
    if (listener_) listener_->catch_done(record);
    if (!logged)
        notice(log_error + "; it keeps its earlier lines, this one goes out with the next");
}

std::string WatchMonitor::moment_time(const FrameMoment& at) const {
    uint64_t frame = 0;
    if (history_ != nullptr && history_->frame_at_tick(at.tick_ms, frame))
        return iso8601_utc(history_->frame_time_us(frame));
    return iso8601_utc(at.wall_time_us);
}

void WatchMonitor::notice(const std::string& line) {
    if (listener_) listener_->watch_notice(line);
}

WatchCounters WatchMonitor::counters() const {
    MutexLock hold(lock_);
    return counters_;
}

std::vector<CatchRecord> WatchMonitor::catches() const {
    MutexLock hold(lock_);
    return catches_;
}

RunningStats WatchMonitor::statistics(int channel, MeasKind kind) const {
    MutexLock hold(lock_);
    return stats_[static_cast<size_t>(measure_index(channel, kind))];
}

// Clearing `failing` lets a rule that still fails begin a new catch on the next frame, and kept_
// at 0 grants the full --catch-max again. next_number_ runs on so that new folders do not collide
// with old ones; fired_ and any_incomplete_ stay for the exit status.
void WatchMonitor::reset_counters() {
    MutexLock hold(lock_);
    counters_ = {};
    catches_.clear();
    kept_ = 0;
    said_max_ = false;
    for (RuleState& r : rules_) r.failing = false;
}

void WatchMonitor::reset_statistics() {
    MutexLock hold(lock_);
    stats_ = {};
}

bool WatchMonitor::output_failed() const {
    MutexLock hold(lock_);
    return any_incomplete_ || log_behind_;
}

bool WatchMonitor::fired() const {
    MutexLock hold(lock_);
    return fired_;
}

}  // namespace glintdeck
