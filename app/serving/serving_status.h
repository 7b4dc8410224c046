#pragma once
// The status strip's lines for what the command line started beside the window: the SCPI
// server with its clients, and the --export-frames and --log-measurements files.

namespace glintdeck {

class ScpiServer;
class StatusBoard;
struct CommandLine;

// `server` (may be null) outlives the window.
void add_serving_status(StatusBoard& board, const CommandLine& cl, const ScpiServer* server);

}  // namespace glintdeck
