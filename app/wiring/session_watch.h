#pragma once
// The watch of one run (docs/watch.md): the monitor on the session's export thread with
// the rules of --watch and --mask, its catches said on standard error, --on-catch-run and
// --on-catch-stop, and the exit status 3 once a rule fired. Every run has one, so that
// the statistics and the SCPI watch commands are there without any option.

#include <atomic>
#include <memory>
#include <string>

#include "app/wiring/instrument_session.h"
#include "link/thread_annotations.h"
#include "watch/catch_program.h"
#include "watch/watch_monitor.h"
#include "watch/watch_options.h"
#include "watch/watch_remote.h"

namespace glintdeck {

class SessionWatch final : public CatchListener {
  public:
    // nullptr with `error` (one line) when the rules or the catch folder cannot be used.
    static std::unique_ptr<SessionWatch> open(InstrumentSession& session,
                                              const WatchOptions& options, std::string& error);
    ~SessionWatch() override;

    // Before the link starts: the monitor joins the export thread's sinks.
    void attach();
    // After the link stopped: lets the export thread pass on what it holds, writes the
    // catches still waiting and waits for their programs. 3 when a rule fired, else 0;
    // 1 when a catch or catches.csv could not be written whole.
    // Safe to call more than once.
    int finish();

    WatchMonitor& monitor() { return *monitor_; }
    RemoteWatch& remote() { return *remote_; }
    // Another sink for every catch (the window's notification), or null; any thread.
    void set_forward(CatchListener* forward) { forward_.store(forward, std::memory_order_release); }

    void catch_done(const CatchRecord& record) override;
    void watch_notice(const std::string& line) override;

  private:
    SessionWatch(InstrumentSession& session, const WatchOptions& options);

    InstrumentSession& session_;
    const WatchOptions options_;
    std::unique_ptr<WatchMonitor> monitor_;
    std::unique_ptr<WatchRemote> remote_;
    std::unique_ptr<CatchProgram> program_;
    std::atomic<CatchListener*> forward_{nullptr};
    bool attached_ = false;
    bool stopped_instrument_ = false;  // export thread only
};

// The exit status of a run: a failure of its own (1, 2, 128 + N) before the watch's 3.
inline int with_watch_status(int status, int watch_status) {
    return status != 0 ? status : watch_status;
}

}  // namespace glintdeck
