#pragma once
// --snapshot: run the link and the engine without a window, then save the mirrored screen
// exactly as the save button does.

#include <atomic>
#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "app/instrument_session.h"

namespace glintdeck {

// How long a snapshot waits for the link to synchronise before it gives up on --keys.
inline constexpr int kSnapshotSyncTimeoutMs = 10000;
// A replayed capture is saved this long after it is used up and the link went offline.
inline constexpr int kReplaySettleMs = 200;

// Mirrors until the snapshot is due: the replay used up and the link offline, or the keys
// sent and `wait_seconds` passed. An empty answer means "save now", else the reason why
// the snapshot cannot be taken (no synchronisation for the keys, the link lost midway).
std::string mirror_until_due(const MirrorProgress& progress, const std::atomic<int32_t>& link_mode,
                             double wait_seconds, bool has_keys);

// Saves the screen enlarged `scale` times to `path` ("-": PNG on standard output), prints
// the path on stdout (not for "-") and answers 0, or the failure on stderr and answers 1.
int run_snapshot(InstrumentSession& session, const std::string& path, double wait_seconds,
                 bool has_keys, int scale = 1);

}  // namespace glintdeck
