#pragma once
// The program's options. Without any, glintdeck is the window on the instrument over USB.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/wiring/instrument_session.h"
#include "remote/listen_address.h"
#include "watch/watch_options.h"

namespace glintdeck {

inline constexpr double kDefaultWaitSeconds = 2.0;
inline constexpr double kMaxWaitSeconds = 24 * 3600.0;
inline constexpr double kMaxReplaySpeed = 1000.0;
inline constexpr const char* kSnapshotToStdout = "-";
inline constexpr double kMaxHistoryMinutes = 24 * 60.0;  // asked for; memory cuts it down
inline constexpr double kDefaultListenIdleSeconds = 60.0;

struct CommandLine {
    // `snapshot`: no window; mirror, then save the picture and/or the waveform and exit.
    // `headless`: no window; mirror (and serve --listen) until SIGINT or SIGTERM.
    enum class Action { window, snapshot, headless, help, version, error };
    Action action = Action::window;
    SessionOptions session;
    std::string snapshot_path;          // with Action::snapshot; "-" is standard output (PNG)
    std::string export_path;            // the last frame's waveform, with Action::snapshot
    std::string export_frames_path;     // every frame, in any action
    std::string log_measurements_path;  // the measurement log, in any action
    int scale = 1;                      // 1..4: --snapshot's factor, the save dialog's first choice
    std::string language;  // "zh", "en", or empty: the desktop's (or the remembered) one
    double wait_seconds = kDefaultWaitSeconds;
    std::optional<ListenAddress> listen;  // the SCPI server; off without --listen
    bool listen_allow_files = false;      // :EXPort may write the server's files,
    std::string listen_files_folder;      // inside this folder only
    double listen_idle_seconds = kDefaultListenIdleSeconds;  // a client without a whole line
    std::optional<ListenAddress> http;  // the web page and /metrics; off without --http
    bool http_control = false;          // the page may press keys, with the token
    WatchOptions watch;                 // --watch, --mask and the catch options
    std::string error;                  // with Action::error: one line
};

// `args` without the program name. Options take their value as the next argument or
// after "=" (--wait=0.5).
CommandLine parse_command_line(std::span<const std::string_view> args);

// Comma-separated key codes 0..255 in decimal ("5,15,0"); nullopt when anything else.
std::optional<std::vector<uint8_t>> parse_key_list(std::string_view text);

std::string usage_text();
// "glintdeck" and the version of project() in the top CMakeLists.txt.
inline constexpr const char* kVersionText = "glintdeck " GLINTDECK_VERSION;

}  // namespace glintdeck
