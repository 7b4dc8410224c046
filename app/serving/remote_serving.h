#pragma once
// --listen and --headless: the SCPI server on a session, and a run without a window that
// lasts until a termination signal.

#include <memory>
#include <string>

#include "app/serving/remote_backend.h"
#include "app/wiring/command_line.h"
#include "app/wiring/instrument_session.h"
#include "remote/scpi_server.h"

namespace glintdeck {

// The server of one run; stopped and closed when destroyed, before the session goes.
struct RemoteServing {
    std::unique_ptr<SessionRemote> remote;
    std::unique_ptr<ScpiServer> server;
};

// Starts the server that --listen asks for (nothing without it) and tells on stderr where
// it listens, warning when that is not loopback. A failure's reason says why it cannot
// listen.
Outcome start_remote_serving(InstrumentSession& session, const CommandLine& cl,
                             RemoteServing& serving);

// Runs the engine and the link with no window until `signal_fd` (from
// block_termination_signals) is readable; returns the exit status.
int run_headless(InstrumentSession& session, int signal_fd);

}  // namespace glintdeck
