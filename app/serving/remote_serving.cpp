/*
 * Puts an SCPI server on a running session and, for a run without a window, keeps the process
 * going until a termination signal can be read. start_remote_serving fills the caller's
 * RemoteServing, where the remote is declared before the server built on it and is therefore
 * destroyed after it. run_headless starts the engine and then the link, waits, and stops them in
 * reverse order.
 */
#include "app/serving/remote_serving.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>

namespace glintdeck {

Outcome start_remote_serving(InstrumentSession& session, const CommandLine& cl,
                             RemoteServing& serving) {
    if (!cl.listen) return {};
    serving.remote = std::make_unique<SessionRemote>(session);
    ServerLimits limits;
    // The cast drops fractions of a millisecond: 1.5 seconds gives 1500, 0.0004 gives 0.
    limits.idle_limit_ms = static_cast<int>(cl.listen_idle_seconds * 1000.0);
    serving.server = std::make_unique<ScpiServer>(
        *serving.remote,
        ScpiSettings{GLINTDECK_VERSION, cl.listen_allow_files, cl.listen_files_folder}, limits);
    if (const Outcome opened = serving.server->open(*cl.listen); !opened.ok())
        return Outcome::failure("--listen: " + opened.reason(), opened.error_number());
    // The port is read back from the opened server, so open has to succeed first.
    const std::string where = cl.listen->host + ":" + std::to_string(serving.server->port());
    if (!is_loopback_host(cl.listen->host))
        std::fprintf(stderr,
                     "glintdeck: warning: listening on %s: anyone who can reach it can press "
                     "the instrument's keys\n",
                     where.c_str());
    std::fprintf(stderr, "glintdeck: SCPI server listening on %s\n", where.c_str());
    serving.server->start();
    return {};
}

int run_headless(InstrumentSession& session, int signal_fd) {
    // The link gets the address of this local, so it must not outlast the function.
    std::atomic<int32_t> link_mode{kOffline};
    session.start_display_engine();
    session.start_link(&link_mode);
    if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr) {
        // An event loop, for the web server; the signals end it.
        std::unique_ptr<QSocketNotifier> watch;
        if (signal_fd >= 0) {
            watch = std::make_unique<QSocketNotifier>(signal_fd, QSocketNotifier::Read);
            QObject::connect(watch.get(), &QSocketNotifier::activated, app, [signal_fd] {
                signalfd_siginfo info;
                // Reads until nothing is pending; this ends only because the descriptor is
                // non-blocking, otherwise the last read would hang.
                while (::read(signal_fd, &info, sizeof info) == sizeof info) {
                }
                QCoreApplication::quit();
            });
        }
        QCoreApplication::exec();
    } else if (signal_fd >= 0) {
        pollfd wait_for{signal_fd, POLLIN, 0};
        // poll answers -1 when a handler interrupts it, and the wait then resumes.
        while (::poll(&wait_for, 1, -1) <= 0) {
        }
        signalfd_siginfo info;
        while (::read(signal_fd, &info, sizeof info) == sizeof info) {
        }
    } else {
        // The signals could not be blocked: they end the process as they would anyway.
        while (true) ::pause();
    }
    session.stop_link();
    session.stop_display_engine();
    return 0;
}

}  // namespace glintdeck
