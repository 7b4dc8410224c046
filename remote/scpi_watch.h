#pragma once
// The watch commands (docs/remote.md, docs/watch.md): :WATCh:... for the rules, counters
// and catches, :MEASure:STATistics... for the statistics. A family of its own beside the
// parser of the other commands: it looks at a line first and leaves it alone unless the
// header is one of its own.

#include <string>
#include <string_view>

#include "remote/remote_watch.h"
#include "remote/scpi_parser.h"

namespace glintdeck {

// False when the line is not a watch command. Otherwise runs it on `watch` (an execution
// error when null) and appends its reply ending in "\n", or sets `error`.
bool execute_watch_line(std::string_view line, RemoteWatch* watch, std::string& reply,
                        ScpiError& error);

}  // namespace glintdeck
