/*
 * Turns catches from the export thread into lines on standard error, program starts and a key
 * press, and turns their outcome into an exit status. The monitor sits in the export hub as a sink
 * and calls back here as its listener. The order is open, attach, the run, then finish; the
 * session must outlive this object, which keeps a reference to it.
 */
#include "app/wiring/session_watch.h"

#include <cstdio>

#include "sim/front_panel_codes.h"

namespace glintdeck {

namespace {

void say(const std::string& line) {
    std::fprintf(stderr, "glintdeck: %s\n", line.c_str());
}

}  // namespace

SessionWatch::SessionWatch(InstrumentSession& session, const WatchOptions& options)
    : session_(session), options_(options) {}

std::unique_ptr<SessionWatch> SessionWatch::open(InstrumentSession& session,
                                                 const WatchOptions& options, std::string& error) {
    // Plain new, as make_unique cannot reach the private constructor.
    std::unique_ptr<SessionWatch> w(new SessionWatch(session, options));
    w->monitor_ = std::make_unique<WatchMonitor>(options.settings, session.history(),
                                                 session.export_context());
    error = w->monitor_->start();
    if (error.empty()) error = install_watch_rules(options, *w->monitor_);
    if (!error.empty()) return nullptr;
    w->remote_ = std::make_unique<WatchRemote>(*w->monitor_);
    if (!options.on_catch_run.empty())
        w->program_ = std::make_unique<CatchProgram>(options.on_catch_run);
    // Set last, so that no callback meets a half-built watch.
    w->monitor_->set_listener(w.get());
    return w;
}

SessionWatch::~SessionWatch() {
    // The hub holds a bare pointer to the monitor, so it must let go before the monitor is
    // destroyed. After finish() there is nothing left to remove.
    if (attached_) session_.export_hub()->remove_sink(monitor_.get());
}

void SessionWatch::attach() {
    session_.export_hub()->add_sink(monitor_.get());
    attached_ = true;
}

int SessionWatch::finish() {
    constexpr int kDrainLimitMs = 5000;
    session_.export_hub()->drain(kDrainLimitMs);
    if (attached_) session_.export_hub()->remove_sink(monitor_.get());
    attached_ = false;
    monitor_->finish();
    // Waited for only after the monitor has finished, since its last catches can still start
    // programs.
    if (program_)
        for (const std::string& line : program_->wait_all()) say(line);
    // Missed waveforms or a failed write outrank a fired rule: the status is then 1, not 3.
    if (const uint64_t missed = monitor_->counters().frames_missed; missed != 0) {
        say(std::to_string(missed) + " waveforms were not tested, the export thread fell behind");
        return 1;
    }
    if (monitor_->output_failed()) {
        say("not every catch could be written whole (see above)");
        return 1;
    }
    return monitor_->fired() ? 3 : 0;
}

void SessionWatch::catch_done(const CatchRecord& record) {
    std::string line = "catch " + std::to_string(record.number) + ": " + record.rule;
    if (!record.value.empty()) line += " (" + record.value + ")";
    line += " at " + record.time;
    if (!record.problem.empty()) {
        line += ": incomplete, " + record.problem;
    } else if (!record.folder.empty()) {
        line += ": " + record.folder;
    }
    say(line);
    // An incomplete catch still starts the program if it has a folder, though its line names the
    // problem instead.
    if (program_ && !record.folder.empty())
        if (const std::string problem = program_->start(record.folder); !problem.empty())
            say(problem);
    if (options_.on_catch_stop && !stopped_instrument_) {
        // Set before the attempt, so a refused key is reported once and later catches do not try
        // again.
        stopped_instrument_ = true;
        bool offline = false;
        if (session_.queue_key_from_remote(sim::kKeyRunStop, offline) == 0)
            say(offline ? "--on-catch-stop: the instrument is offline"
                        : "--on-catch-stop: the key queue is full");
    }
    // Loaded once, so the pointer tested is the pointer called even if set_forward() changes it
    // meanwhile.
    if (CatchListener* forward = forward_.load(std::memory_order_acquire))
        forward->catch_done(record);
}

void SessionWatch::watch_notice(const std::string& line) {
    say(line);
    if (CatchListener* forward = forward_.load(std::memory_order_acquire))
        forward->watch_notice(line);
}

}  // namespace glintdeck
