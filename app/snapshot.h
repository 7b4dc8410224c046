#pragma once
// --snapshot: run the link and the engine without a window, then save the mirrored screen
// exactly as the save button does.

#include <atomic>
#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "app/instrument_session.h"

namespace glintdeck {

// How long a snapshot with --keys or --wait 0 waits for the link to synchronise before it
// gives up; otherwise the wait itself is the limit.
inline constexpr int kSnapshotSyncTimeoutMs = 10000;
// A replayed capture is saved this long after it is used up and the link went offline.
inline constexpr int kReplaySettleMs = 200;

// Mirrors until the snapshot is due: the replay used up and the link offline; or, live,
// synchronised and `wait_seconds` passed since the start (since the last key of
// `has_keys`). An empty answer means "save now", else the reason why the snapshot cannot
// be taken ("no KR-730 answered" within the limit, the link lost before the last key).
std::string mirror_until_due(const MirrorProgress& progress, const std::atomic<int32_t>& link_mode,
                             double wait_seconds, bool has_keys);

// Why `path` cannot take the snapshot, in one line, or empty when it can: checked before
// the link starts, so that a typo costs no mirroring (an unknown extension, a folder that
// is missing or not writable, a target that is a directory or a device).
std::string snapshot_target_problem(const std::string& path);

// Prints the path on stdout and answers 0, or the failure on stderr and answers 1.
int run_snapshot(InstrumentSession& session, const std::string& path, double wait_seconds,
                 bool has_keys);

}  // namespace glintdeck
