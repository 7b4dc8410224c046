#include "app/wiring/snapshot.h"

#include <unistd.h>

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "app/output/image_export.h"
#include "app/output/picture_scale.h"
#include "app/output/screen_picture.h"
#include "app/wiring/termination_signals.h"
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
// A replay's steps between looks at the signals and the export thread: 200 virtual ms. An
// engine turn hands over one frame at most and lasts 20 ms, so that no more than ten
// frames wait for the export thread, within its queue of 16.
constexpr int kReplayStepsPerDrain = 20;

// The waits of a snapshot, each cut short by a termination signal.
struct Waiter {
    int signal_fd;
    int caught = 0;

    // Polls `done` until it holds or `limit` has passed (never, without one); true when it
    // held. A signal ends the wait with false.
    bool until(const std::function<bool()>& done, std::optional<milliseconds> limit) {
        const auto start = steady_clock::now();
        while (!done()) {
            if (caught != 0 || (caught = take_termination_signal(signal_fd)) != 0) return false;
            if (limit && steady_clock::now() - start >= *limit) return false;
            std::this_thread::sleep_for(kPollPeriod);
        }
        return true;
    }
    void sleep_seconds(double seconds) {
        if (seconds <= 0) return;
        until([] { return false; },
              std::chrono::duration_cast<milliseconds>(std::chrono::duration<double>(seconds)));
    }
};

// A live snapshot shows a mirrored picture, never the blank start-up screen: the link
// must synchronise within the wait (or, with --wait 0 or --keys, within 10 s).
milliseconds synchronise_limit(double wait_seconds, bool has_keys) {
    if (has_keys || wait_seconds == 0) return milliseconds(kSnapshotSyncTimeoutMs);
    return std::chrono::duration_cast<milliseconds>(std::chrono::duration<double>(wait_seconds));
}

std::string no_answer_message(milliseconds limit, bool has_keys) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(limit.count()) / 1000.0);
    return std::string("no KR-730 answered within ") + seconds + " s" +
           (has_keys ? "; --keys were not sent" : "") + "; nothing was saved";
}

Outcome mirror_with(Waiter& wait, const MirrorProgress& progress,
                    const std::atomic<int32_t>& link_mode, double wait_seconds, bool has_keys) {
    const auto mode = [&] { return link_mode.load(std::memory_order_acquire); };
    if (progress.replaying()) {
        // A capture always ends: used up, every call fails and the link goes offline.
        wait.until([&] { return progress.capture_used_up() && mode() == kOffline; }, std::nullopt);
        wait.sleep_seconds(kReplaySettleMs / 1000.0);
        return {};
    }
    const auto start = steady_clock::now();
    const milliseconds sync_limit = synchronise_limit(wait_seconds, has_keys);
    if (!wait.until([&] { return mode() == kSynchronised; }, sync_limit))
        return Outcome::failure(no_answer_message(sync_limit, has_keys));
    if (!has_keys) {
        // The traces come a block or two after the settings. An instrument that sends none
        // within the limit is saved as it shows: settings and menus.
        const auto left =
            sync_limit - std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
        wait.until([&] { return progress.sample_blocks() > 0 || mode() == kOffline; },
                   std::max(left, milliseconds(0)));
        // The wait counts from the start, synchronising included.
        wait.sleep_seconds(wait_seconds -
                           std::chrono::duration<double>(steady_clock::now() - start).count());
        return {};
    }
    // One key per exchange, about nine exchanges a second. Keys go out only while
    // synchronised, and the link leaves that only for offline, so offline ends the feed.
    wait.until([&] { return progress.all_keys_sent() || mode() == kOffline; }, std::nullopt);
    if (!progress.all_keys_sent())
        return Outcome::failure("the link lost the instrument before every key was sent");
    wait.sleep_seconds(wait_seconds);
    return {};
}

// The picture as PNG on standard output, every write checked (a closed pipe, a full disk
// behind a redirection).
Outcome write_png_to_stdout(const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(picture))
        return Outcome::failure("the PNG encoder failed");
    std::fflush(stdout);
    const char* data = png.constData();
    size_t left = static_cast<size_t>(png.size());
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            return Outcome::failure(
                std::string("cannot write to standard output: ") + std::strerror(error), error);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return {};
}

// The picture as the command line asks: a file, whose path is then printed unless standard
// output carries something else, or PNG on standard output; false after reporting a failure.
bool save_picture(const std::string& path, const QImage& picture, bool print_path) {
    if (path == kSnapshotToStdout) {
        const Outcome written = write_png_to_stdout(picture);
        if (written.ok()) return true;
        std::fprintf(stderr, "glintdeck: %s\n", written.reason().c_str());
        return false;
    }
    const Outcome result = save_screen_image(QString::fromStdString(path), picture);
    if (!result.ok()) {
        std::fprintf(stderr, "glintdeck: %s\n", qPrintable(save_failure_message(result)));
        return false;
    }
    if (print_path) std::printf("%s\n", path.c_str());
    return true;
}

// What a snapshot's mirroring ends with: the picture, or why there is none.
struct MirrorEnd {
    QImage picture;
    Outcome failure;
    int caught_signal = 0;  // a termination signal ended it: nothing is to be saved
};

// A replay on virtual time: the link and the engine run in steps of 10 virtual ms until
// the capture is used up and the link offline, then long enough for the engine to draw
// what came last. The picture is taken with both asleep, so it depends on the capture
// alone.
MirrorEnd replay_on_virtual_time(InstrumentSession& session, VirtualTimeline& timeline,
                                 int signal_fd) {
    MirrorEnd end;
    std::atomic<int32_t> link_mode{kOffline};
    session.start_display_engine();
    session.start_link(&link_mode);
    // The export thread runs on real time: waiting for it after every step keeps the frame
    // queue from overflowing, so a log of a replay holds every frame.
    // The end is looked for after every step of 10 virtual ms, on the thread that fell
    // asleep last, so that this thread wakes only to look at the signals and the export.
    const std::function<bool()> replayed = [&session, &link_mode] {
        return session.capture_used_up() && link_mode.load(std::memory_order_acquire) == kOffline;
    };
    while (!replayed()) {
        if ((end.caught_signal = take_termination_signal(signal_fd)) != 0) break;
        timeline.run_until(static_cast<uint32_t>(kPollPeriod.count()), kReplayStepsPerDrain,
                           replayed);
        session.export_hub()->drain(kDrainLimitMs);
    }
    if (end.caught_signal == 0) {
        timeline.run_for(kReplaySettleMs + kEngineSettleMs);
        end.picture =
            composite_screen_picture(session.layers(), ColourColumn::screen, qRgb(0, 0, 0));
    }
    session.stop_link();
    session.export_hub()->drain(kDrainLimitMs);
    session.stop_display_engine();
    return end;
}

// The screen `at` seconds into the replayed capture, redrawn from the history that tapped
// the replay: the last frame drawn by then, or the start-up picture before the first.
// Empty, with `failure` set, when the history could not keep that moment of a long capture.
QImage picture_at(ScreenHistory& history, double at, Outcome& failure) {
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
        failure = Outcome::failure(line);
        return {};
    }
    history.redraw_start_up();
    return composite_screen_picture(history.redraw_layers(), ColourColumn::screen, qRgb(0, 0, 0));
}

MirrorEnd mirror_on_real_time(InstrumentSession& session, double wait_seconds, bool has_keys,
                              int signal_fd) {
    MirrorEnd end;
    std::atomic<int32_t> link_mode{kOffline};
    session.start_display_engine();
    session.start_link(&link_mode);
    end.failure =
        mirror_until_due(session, link_mode, wait_seconds, has_keys, signal_fd, &end.caught_signal);
    if (end.caught_signal != 0) {
        // Everything recorded so far is kept: the link stops, the capture is closed whole.
        session.finish_recording();
    } else {
        // The link stops first and the engine draws what it brought last, so the picture
        // shows every exchange that took place (and that a --record capture holds).
        session.stop_link_between_exchanges(kRestLimitMs);
        std::this_thread::sleep_for(milliseconds(kEngineSettleMs));
        end.picture =
            composite_screen_picture(session.layers(), ColourColumn::screen, qRgb(0, 0, 0));
    }
    session.export_hub()->drain(kDrainLimitMs);
    session.stop_display_engine();
    return end;
}

}  // namespace

Outcome check_snapshot_target(const std::string& path) {
    if (path == kSnapshotToStdout) return {};
    const QString target = QString::fromStdString(path);
    if (!has_image_extension(target))
        return Outcome::failure("--snapshot wants a .bmp, .jpg, .gif or .png file, not " + path);
    const Outcome check = check_image_target(target);
    if (!check.ok())
        return Outcome::failure("cannot save the snapshot to " + path + ": " + check.reason(),
                                check.error_number());
    return {};
}

Outcome mirror_until_due(const MirrorProgress& progress, const std::atomic<int32_t>& link_mode,
                         double wait_seconds, bool has_keys, int signal_fd, int* caught_signal) {
    Waiter wait{signal_fd};
    Outcome mirrored = mirror_with(wait, progress, link_mode, wait_seconds, has_keys);
    if (caught_signal) *caught_signal = wait.caught;
    if (wait.caught != 0)
        return Outcome::failure("stopped by signal " + std::to_string(wait.caught));
    return mirrored;
}

// The picture and the waveform of the last mirrored frame; false after reporting a failure.
bool save_outputs(InstrumentSession& session, const CommandLine& cl, const QImage& picture) {
    const bool capture_on_stdout = cl.session.record_path == "-";
    bool ok = true;
    if (!cl.snapshot_path.empty() &&
        !save_picture(cl.snapshot_path, scale_picture(picture, cl.scale), !capture_on_stdout))
        ok = false;
    if (!cl.export_path.empty()) {
        auto frame = std::make_unique<FrameSnapshot>();
        Outcome result;
        if (!session.export_hub()->latest_frame(*frame)) {
            result = Outcome::failure("no waveform was mirrored");
        } else {
            result = write_frame_file(cl.export_path, *frame, session.export_context());
        }
        if (result.ok()) {
            // Standard output that carries the PNG of --snapshot - or the capture of
            // --record - holds nothing else.
            if (cl.snapshot_path != kSnapshotToStdout && !capture_on_stdout)
                std::printf("%s\n", cl.export_path.c_str());
        } else {
            std::fprintf(stderr, "glintdeck: %s\n",
                         export_failure_message("Export data", result).c_str());
            ok = false;
        }
    }
    return ok;
}

int run_snapshot(InstrumentSession& session, const CommandLine& cl, int signal_fd) {
    SessionLogs logs(*session.export_hub());
    if (const Outcome opened = open_session_logs(logs, cl, session.export_context());
        !opened.ok()) {
        std::fprintf(stderr, "glintdeck: %s\n", opened.reason().c_str());
        return 2;
    }
    VirtualTimeline* timeline = session.timeline();
    MirrorEnd end = timeline != nullptr ? replay_on_virtual_time(session, *timeline, signal_fd)
                                        : mirror_on_real_time(session, cl.wait_seconds,
                                                              !cl.session.keys.empty(), signal_fd);
    if (cl.session.at_seconds && session.history() != nullptr && end.failure.ok() &&
        end.caught_signal == 0)
        end.picture = picture_at(*session.history(), *cl.session.at_seconds, end.failure);
    // The logs and the capture are closed first, whole, whatever comes after.
    bool ok = true;
    for (const std::string& message : logs.close_all()) {
        std::fprintf(stderr, "glintdeck: %s\n", message.c_str());
        ok = false;
    }
    // A recording that stopped short was said when it did.
    const bool recording_whole = session.finish_recording();
    if (end.caught_signal != 0) return 128 + end.caught_signal;
    if (!end.failure.ok()) {
        std::fprintf(stderr, "glintdeck: %s\n", end.failure.reason().c_str());
        return 1;
    }
    if (!save_outputs(session, cl, end.picture)) ok = false;
    return ok && recording_whole ? 0 : 1;
}

Outcome open_session_logs(SessionLogs& logs, const CommandLine& cl, const ExportContext& context) {
    if (!cl.export_frames_path.empty()) {
        if (Outcome opened = logs.open_frames(cl.export_frames_path, context); !opened.ok())
            return opened;
    }
    if (!cl.log_measurements_path.empty())
        return logs.open_measurements(cl.log_measurements_path, context);
    return {};
}

Outcome check_output_files(const CommandLine& cl) {
    if (!cl.snapshot_path.empty()) {
        if (Outcome checked = check_snapshot_target(cl.snapshot_path); !checked.ok())
            return checked;
    }
    if (!cl.export_path.empty()) {
        if (const Outcome r = check_export_target(cl.export_path); !r.ok())
            return Outcome::failure("--export " + cl.export_path + ": " + r.reason(),
                                    r.error_number());
    }
    const std::pair<const char*, const std::string*> logs[] = {
        {"--export-frames", &cl.export_frames_path},
        {"--log-measurements", &cl.log_measurements_path}};
    for (const auto& [option, path] : logs) {
        if (path->empty()) continue;
        if (const Outcome r = check_export_target(*path, true); !r.ok())
            return Outcome::failure(std::string(option) + " " + *path + ": " + r.reason(),
                                    r.error_number());
    }
    // A capture may have any name; standard output ("-") is the place for a pipe.
    const std::string& record = cl.session.record_path;
    if (!record.empty() && record != "-") {
        if (const Outcome r = check_writable_target(record); !r.ok())
            return Outcome::failure(
                "--record " + record + ": " + r.reason() +
                    (r.error_number() == kNotRegularFileError
                         ? " (not a regular file; --record - writes to standard output)"
                         : ""),
                r.error_number());
    }
    return {};
}

}  // namespace glintdeck
