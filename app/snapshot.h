#pragma once
// --snapshot: run the link and the engine without a window, then save the mirrored screen
// exactly as the save button does.

#include <string>

#include "app/command_line.h"
#include "app/instrument_session.h"

namespace glintdeck {

// How long a snapshot waits for the link to synchronise before it gives up on --keys.
inline constexpr int kSnapshotSyncTimeoutMs = 10000;
// A replayed capture is saved this long after it is used up and the link went offline.
inline constexpr int kReplaySettleMs = 200;

// Prints the path on stdout and answers 0, or the failure on stderr and answers 1.
int run_snapshot(InstrumentSession& session, const std::string& path, double wait_seconds,
                 bool has_keys);

}  // namespace glintdeck
