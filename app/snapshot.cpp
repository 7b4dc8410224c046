#include "app/snapshot.h"

#include <chrono>
#include <cmath>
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

// A replay on virtual time: the link and the engine run in steps of 10 virtual ms until
// the capture is used up and the link offline, then long enough for the engine to draw
// what came last. The picture is taken with both asleep, so it depends on the capture
// alone.
QImage replay_on_virtual_time(InstrumentSession& session, VirtualTimeline& timeline) {
    std::atomic<int32_t> link_mode{kOffline};
    session.start_display_engine();
    session.start_link(&link_mode);
    // The export thread runs on real time: waiting for it after every step keeps the frame
    // queue from overflowing, so a log of a replay holds every frame.
    while (!session.capture_used_up() || link_mode.load(std::memory_order_acquire) != kOffline) {
        timeline.run_for(static_cast<uint32_t>(kPollPeriod.count()));
        session.export_hub()->drain(kDrainLimitMs);
    }
    timeline.run_for(kReplaySettleMs + kEngineSettleMs);
    QImage picture =
        composite_screen_picture(session.layers(), ColourColumn::screen, qRgb(0, 0, 0));
    session.stop_link();
    session.export_hub()->drain(kDrainLimitMs);
    session.stop_display_engine();
    return picture;
}

// The screen `at` seconds into the replayed capture, redrawn from the history that tapped
// the replay: the last frame drawn by then, or the start-up picture before the first.
// Empty, with `failure` set, when the history could not keep that moment of a long capture.
QImage picture_at(ScreenHistory& history, double at, std::string& failure) {
    history.catch_up();
    const uint32_t tick = history.origin_tick() + static_cast<uint32_t>(std::lround(at * 1000.0));
    uint64_t frame = 0;
    if (history.frame_at_tick(tick, frame) && history.redraw(frame))
        return composite_screen_picture(history.redraw_layers(), ColourColumn::screen,
                                        qRgb(0, 0, 0));
    const FrameSpan span = history.frames();
    uint32_t first_tick = 0;
    if (!span.empty() && span.first > 0 && history.frame_tick(span.first, first_tick)) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "--at %g: the capture is longer than the history holds (256 MB); "
                      "moments from %.3f s on can be saved",
                      at, static_cast<int32_t>(first_tick - history.origin_tick()) / 1000.0);
        failure = line;
        return {};
    }
    history.redraw_start_up();
    return composite_screen_picture(history.redraw_layers(), ColourColumn::screen, qRgb(0, 0, 0));
}

QImage mirror_on_real_time(InstrumentSession& session, double wait_seconds, bool has_keys,
                           std::string& failure) {
    std::atomic<int32_t> link_mode{kOffline};
    session.start_display_engine();
    session.start_link(&link_mode);
    failure = mirror_until_due(session, link_mode, wait_seconds, has_keys);
    // The link stops first and the engine draws what it brought last, so the picture shows
    // every exchange that took place (and that a --record capture holds).
    session.stop_link_between_exchanges(kRestLimitMs);
    std::this_thread::sleep_for(milliseconds(kEngineSettleMs));
    QImage picture =
        composite_screen_picture(session.layers(), ColourColumn::screen, qRgb(0, 0, 0));
    session.export_hub()->drain(kDrainLimitMs);
    session.stop_display_engine();
    return picture;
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
    std::string failure;
    VirtualTimeline* timeline = session.timeline();
    QImage picture =
        timeline != nullptr
            ? replay_on_virtual_time(session, *timeline)
            : mirror_on_real_time(session, cl.wait_seconds, !cl.session.keys.empty(), failure);
    if (cl.session.at_seconds && session.history() != nullptr && failure.empty())
        picture = picture_at(*session.history(), *cl.session.at_seconds, failure);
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
