// glintdeck: the front panel of the KR-730. See docs/command_line.md for the options.
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/serving/remote_serving.h"
#include "app/serving/serving_status.h"
#include "app/views/catch_notifier.h"
#include "app/web/web_serving.h"
#include "app/window/glintdeck_app.h"
#include "app/window/language.h"
#include "app/wiring/command_line.h"
#include "app/wiring/display_probe.h"
#include "app/wiring/instrument_session.h"
#include "app/wiring/session_watch.h"
#include "app/wiring/snapshot.h"
#include "app/wiring/termination_signals.h"

namespace {

int fail_usage(const std::string& message) {
    std::fprintf(stderr, "glintdeck: %s\n", message.c_str());
    return 2;
}

// Opens the session with SIGINT, SIGTERM and SIGHUP blocked and going to `signal_fd`, as
// every thread must inherit that mask. libusb starts a thread as the USB session opens, so
// there they are blocked first; a replay or the demo starts none, and a replay may wait at
// open for a FIFO's writer, so there they are blocked after, and end that wait as usual.
std::unique_ptr<glintdeck::InstrumentSession> open_session(const glintdeck::CommandLine& cl,
                                                           int& signal_fd, std::string& error) {
    const bool threads_at_open = cl.session.source == glintdeck::PipeSource::usb;
    if (threads_at_open) signal_fd = glintdeck::block_termination_signals();
    auto session = glintdeck::InstrumentSession::open(cl.session, error);
    if (session && !threads_at_open) signal_fd = glintdeck::block_termination_signals();
    return session;
}

// The run's watch, on the session's export thread before the link starts.
std::unique_ptr<glintdeck::SessionWatch> open_watch(glintdeck::InstrumentSession& session,
                                                    const glintdeck::CommandLine& cl,
                                                    std::string& error) {
    auto watch = glintdeck::SessionWatch::open(session, cl.watch, error);
    if (!watch) return nullptr;
    session.set_watch(watch.get());
    watch->attach();
    return watch;
}

}  // namespace

int main(int argc, char** argv) {
    using glintdeck::CommandLine;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const CommandLine cl = glintdeck::parse_command_line(args);
    switch (cl.action) {
        case CommandLine::Action::help:
            std::fputs(glintdeck::usage_text().c_str(), stdout);
            return 0;
        case CommandLine::Action::version:
            std::puts(glintdeck::kVersionText);
            return 0;
        case CommandLine::Action::error:
            return fail_usage(cl.error);
        case CommandLine::Action::snapshot:
        case CommandLine::Action::window:
        case CommandLine::Action::headless:
            break;
    }
    // Every output file is checked before anything is mirrored.
    if (const glintdeck::Outcome checked = glintdeck::check_output_files(cl); !checked.ok())
        return fail_usage(checked.reason());
    if (cl.action == CommandLine::Action::snapshot) {
        std::string error;
        int signal_fd = -1;
        auto session = open_session(cl, signal_fd, error);
        if (!session) return fail_usage(error);
        auto watch = open_watch(*session, cl, error);
        if (!watch) return fail_usage(error);
        // Image plug-ins (JPEG) need an application object, not a display.
        int qt_argc = 1;
        QCoreApplication app(qt_argc, argv);
        const int status = glintdeck::run_snapshot(*session, cl, signal_fd);
        return glintdeck::with_watch_status(status, watch->finish());
    }
    const bool headless = cl.action == CommandLine::Action::headless;
    if (!headless) {
        if (const glintdeck::DisplayCheck display = glintdeck::check_display(); !display.usable)
            return fail_usage(display.problem);
    }
    // The simulated instrument powers on with its menus in the window's language (a real
    // one keeps its own setting).
    CommandLine session_cl = cl;
    if (!headless && glintdeck::window_language(glintdeck::parse_ui_language(cl.language)) ==
                         glintdeck::UiLanguage::english)
        session_cl.session.demo_text_set = 1;
    // Before Qt starts any thread.
    int signal_fd = -1;
    std::string error;
    auto session = open_session(session_cl, signal_fd, error);
    if (!session) return fail_usage(error);
    auto watch = open_watch(*session, cl, error);
    if (!watch) return fail_usage(error);
    glintdeck::SessionLogs logs(*session->export_hub());
    if (const glintdeck::Outcome opened =
            glintdeck::open_session_logs(logs, cl, session->export_context());
        !opened.ok())
        return fail_usage(opened.reason());
    glintdeck::RemoteServing serving;
    if (const glintdeck::Outcome serving_started =
            glintdeck::start_remote_serving(*session, cl, serving);
        !serving_started.ok())
        return fail_usage(serving_started.reason());
    if (!headless)
        glintdeck::add_serving_status(*session->status_board(), cl, serving.server.get());
    int qt_argc = 1;
    int status = 0;
    int watch_status = 0;
    // The web server lives on the event loop of the application object, and goes first.
    std::unique_ptr<glintdeck::WebServer> web;
    const auto start_web = [&] {
        return glintdeck::start_web_serving(*session, cl, serving.server.get(), web);
    };
    if (headless) {
        QCoreApplication app(qt_argc, argv);
        if (const std::string bad = start_web(); !bad.empty()) return fail_usage(bad);
        status = glintdeck::run_headless(*session, signal_fd);
        web.reset();
        watch_status = watch->finish();
    } else {
        glintdeck::GlintdeckApp app(qt_argc, argv);
        if (const std::string bad = start_web(); !bad.empty()) return fail_usage(bad);
        glintdeck::CatchNotifier notifier;
        watch->set_forward(&notifier);
        status =
            app.run(*session, signal_fd, {glintdeck::parse_ui_language(cl.language), cl.scale});
        web.reset();
        // Before the notifier goes: no catch reaches it after this.
        watch_status = watch->finish();
        watch->set_forward(nullptr);
    }
    if (serving.server) serving.server->stop();
    for (const std::string& message : logs.close_all()) {
        std::fprintf(stderr, "glintdeck: %s\n", message.c_str());
        status = status == 0 ? 1 : status;
    }
    // A recording that stopped short was said when it did; the exit status says it again.
    if (!session->finish_recording() && status == 0) status = 1;
    return glintdeck::with_watch_status(status, watch_status);
}
