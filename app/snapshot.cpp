#include "app/snapshot.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include "app/image_export.h"
#include "app/screen_picture.h"
#include "export/export_file.h"
#include "export/session_logs.h"

namespace glintdeck {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kPollPeriod{10};
constexpr int kEngineSettleMs = 100;  // five engine turns
constexpr int kRestLimitMs = 3000;    // longer than any single pipe call
constexpr int kDrainLimitMs = 10000;  // the export thread writes what the engine handed over

// Polls `done` until it holds or `limit` has passed (never, without one); true when it
// held.
bool wait_until(const std::function<bool()>& done, std::optional<milliseconds> limit) {
    const auto start = steady_clock::now();
    while (!done()) {
        if (limit && steady_clock::now() - start >= *limit) return false;
        std::this_thread::sleep_for(kPollPeriod);
    }
    return true;
}

void sleep_seconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

std::string mirror_until_due(const MirrorProgress& progress, const std::atomic<int32_t>& link_mode,
                             double wait_seconds, bool has_keys) {
    const auto mode = [&] { return link_mode.load(std::memory_order_acquire); };
    if (progress.replaying()) {
        // A capture always ends: used up, every call fails and the link goes offline.
        wait_until([&] { return progress.capture_used_up() && mode() == kOffline; }, std::nullopt);
        std::this_thread::sleep_for(milliseconds(kReplaySettleMs));
        return {};
    }
    if (has_keys) {
        if (!wait_until([&] { return mode() == kSynchronised; },
                        milliseconds(kSnapshotSyncTimeoutMs)))
            return "the instrument did not synchronise within 10 s; --keys were not sent";
        // One key per exchange, about nine exchanges a second. Keys go out only while
        // synchronised, and the link leaves that only for offline, so offline ends the feed.
        wait_until([&] { return progress.all_keys_sent() || mode() == kOffline; }, std::nullopt);
        if (!progress.all_keys_sent())
            return "the link lost the instrument before every key was sent";
    }
    sleep_seconds(wait_seconds);
    return {};
}

// The picture and the waveform of the last mirrored frame; false after reporting a failure.
bool save_outputs(InstrumentSession& session, const CommandLine& cl, const QImage& picture) {
    bool ok = true;
    if (!cl.snapshot_path.empty()) {
        const SaveResult result =
            save_screen_image(QString::fromStdString(cl.snapshot_path), picture);
        if (result.ok()) {
            std::printf("%s\n", cl.snapshot_path.c_str());
        } else {
            std::fprintf(stderr, "glintdeck: %s\n", qPrintable(save_failure_message(result)));
            ok = false;
        }
    }
    if (!cl.export_path.empty()) {
        auto frame = std::make_unique<FrameSnapshot>();
        ExportResult result;
        if (!session.export_hub()->latest_frame(*frame)) {
            result.detail = "no waveform was mirrored";
        } else {
            result = write_frame_file(cl.export_path, *frame, session.export_context());
        }
        if (result.ok()) {
            std::printf("%s\n", cl.export_path.c_str());
        } else {
            std::fprintf(stderr, "glintdeck: %s\n",
                         export_failure_message("Export data", result).c_str());
            ok = false;
        }
    }
    return ok;
}

int run_snapshot(InstrumentSession& session, const CommandLine& cl) {
    SessionLogs logs(*session.export_hub());
    if (const std::string bad = open_session_logs(logs, cl, session.export_context());
        !bad.empty()) {
        std::fprintf(stderr, "glintdeck: %s\n", bad.c_str());
        return 2;
    }
    std::atomic<int32_t> link_mode{kOffline};
    session.start_display_engine();
    session.start_link(&link_mode);
    const std::string failure =
        mirror_until_due(session, link_mode, cl.wait_seconds, !cl.session.keys.empty());
    // The link stops first and the engine draws what it brought last, so the picture shows
    // every exchange that took place (and that a --record capture holds).
    session.stop_link_between_exchanges(kRestLimitMs);
    std::this_thread::sleep_for(milliseconds(kEngineSettleMs));
    const QImage picture =
        composite_screen_picture(session.layers(), ColourColumn::screen, qRgb(0, 0, 0));
    session.export_hub()->drain(kDrainLimitMs);
    session.stop_display_engine();
    bool ok = true;
    for (const std::string& message : logs.close_all()) {
        std::fprintf(stderr, "glintdeck: %s\n", message.c_str());
        ok = false;
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "glintdeck: %s\n", failure.c_str());
        return 1;
    }
    if (!save_outputs(session, cl, picture)) ok = false;
    return ok ? 0 : 1;
}

std::string open_session_logs(SessionLogs& logs, const CommandLine& cl,
                              const ExportContext& context) {
    if (!cl.export_frames_path.empty()) {
        if (std::string bad = logs.open_frames(cl.export_frames_path, context); !bad.empty())
            return bad;
    }
    if (!cl.log_measurements_path.empty())
        return logs.open_measurements(cl.log_measurements_path, context);
    return {};
}

std::string check_output_files(const CommandLine& cl) {
    if (!cl.export_path.empty()) {
        if (const ExportResult r = check_export_target(cl.export_path); !r.ok())
            return "--export " + cl.export_path + ": " + r.detail;
    }
    const std::pair<const char*, const std::string*> logs[] = {
        {"--export-frames", &cl.export_frames_path},
        {"--log-measurements", &cl.log_measurements_path}};
    for (const auto& [option, path] : logs) {
        if (path->empty()) continue;
        if (const ExportResult r = check_export_target(*path, true); !r.ok())
            return std::string(option) + " " + *path + ": " + r.detail;
    }
    return {};
}

}  // namespace glintdeck
