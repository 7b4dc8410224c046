#pragma once
// The watch of one run (docs/watch.md): the monitor on the session's export thread with
// the rules of --watch and --mask, its catches said on standard error, --on-catch-run and
// --on-catch-stop, and the exit status 3 once a rule fired. Every run has one, so that
// the statistics and the SCPI watch commands are there without any option.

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
    // After the link stopped and the export thread drained: writes the catches still
    // waiting and waits for their programs. 3 when a rule fired, else 0.
    int finish();

    WatchMonitor& monitor() { return *monitor_; }
    RemoteWatch& remote() { return *remote_; }
    // Another sink for every catch (the window's notification); set before attach().
    void set_forward(CatchListener* forward) { forward_ = forward; }

    void catch_done(const CatchRecord& record) override;
    void watch_notice(const std::string& line) override;

  private:
    SessionWatch(InstrumentSession& session, const WatchOptions& options);

    InstrumentSession& session_;
    const WatchOptions options_;
    std::unique_ptr<WatchMonitor> monitor_;
    std::unique_ptr<WatchRemote> remote_;
    std::unique_ptr<CatchProgram> program_;
    CatchListener* forward_ = nullptr;
    bool attached_ = false;
    bool stopped_instrument_ = false;  // export thread only
};

}  // namespace glintdeck
