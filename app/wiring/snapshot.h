#pragma once
// --snapshot and --export: run the link and the engine without a window, then save the
// mirrored screen exactly as the save button does and/or the last frame's waveform, both
// of the same moment. The logs of --export-frames and --log-measurements run meanwhile.

#include <atomic>
#include <cstdint>
#include <string>

#include "app/wiring/command_line.h"
#include "app/wiring/instrument_session.h"
#include "export/session_logs.h"

namespace glintdeck {

// How long a snapshot with --keys or --wait 0 waits for the link to synchronise before it
// gives up; otherwise the wait itself is the limit.
inline constexpr int kSnapshotSyncTimeoutMs = 10000;
// A replayed capture is saved this long after it is used up and the link went offline.
inline constexpr int kReplaySettleMs = 200;

// Mirrors until the snapshot is due: the replay used up and the link offline; or, live,
// synchronised and `wait_seconds` passed since the start (since the last key of
// `has_keys`). Success means "save now", a failure's reason why the snapshot cannot be
// taken ("no KR-730 answered" within the limit, the link lost before the last key). A
// termination signal on `signal_fd` (from block_termination_signals) ends the wait at
// once; its number goes to `caught_signal`.
Outcome mirror_until_due(const MirrorProgress& progress, const std::atomic<int32_t>& link_mode,
                         double wait_seconds, bool has_keys, int signal_fd = -1,
                         int* caught_signal = nullptr);

// Whether `path` can take the snapshot; a failure's reason says why not, in one line.
// Checked before the link starts, so that a typo costs no mirroring (an unknown
// extension, a folder that is missing or not writable, a target that is a directory or a
// device).
Outcome check_snapshot_target(const std::string& path);

// Saves the picture (enlarged --scale times; "-": PNG on standard output) and the data the
// command line asks for. Prints each path written on stdout (not "-") and answers 0, or
// each failure on stderr and answers 1 (also when the --record capture stopped short). A
// termination signal closes the logs and the capture with everything so far, saves nothing and
// answers 128 + the signal's number.
int run_snapshot(InstrumentSession& session, const CommandLine& cl, int signal_fd = -1);

// Opens the logs the command line asks for; a failure's reason is the message to refuse
// with.
Outcome open_session_logs(SessionLogs& logs, const CommandLine& cl, const ExportContext& context);

// Checks every output file of the command line before anything is mirrored; a failure's
// reason is the one line to refuse with.
Outcome check_output_files(const CommandLine& cl);

}  // namespace glintdeck
