#pragma once
// --http and --http-control: the web server on a session, started once the event loop's
// application object exists.

#include <memory>
#include <string>

#include "app/web/web_server.h"
#include "app/wiring/command_line.h"
#include "app/wiring/instrument_session.h"

namespace glintdeck {

// Starts the server that --http asks for (nothing without it) and tells on stderr where
// it listens, warning when that is not loopback; with --http-control it prints the page's
// address with the control token, once. Empty, or the reason it cannot start.
std::string start_web_serving(InstrumentSession& session, const CommandLine& cl,
                              const ScpiServer* scpi, std::unique_ptr<WebServer>& out);

}  // namespace glintdeck
