#pragma once
// --snapshot and --export: run the link and the engine without a window, then save the
// mirrored screen exactly as the save button does and/or the last frame's waveform, both
// of the same moment. The logs of --export-frames and --log-measurements run meanwhile.

#include <atomic>
#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "app/instrument_session.h"
#include "export/session_logs.h"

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

// Prints each path written on stdout and answers 0, or each failure on stderr and answers 1.
int run_snapshot(InstrumentSession& session, const CommandLine& cl);

// Opens the logs the command line asks for: empty, or the message to refuse with.
std::string open_session_logs(SessionLogs& logs, const CommandLine& cl,
                              const ExportContext& context);

// Checks every output file of the command line before anything is mirrored: an empty
// answer, or the one-line reason to refuse with.
std::string check_output_files(const CommandLine& cl);

}  // namespace glintdeck
