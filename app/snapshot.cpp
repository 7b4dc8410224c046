#include "app/snapshot.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include "app/image_export.h"
#include "app/screen_picture.h"
#include "app/termination_signals.h"

namespace glintdeck {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kPollPeriod{10};
constexpr int kEngineSettleMs = 100;  // five engine turns
constexpr int kRestLimitMs = 3000;    // longer than any single pipe call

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
        until([] { return false; },
              std::chrono::duration_cast<milliseconds>(std::chrono::duration<double>(seconds)));
    }
};

std::string mirror_with(Waiter& wait, const MirrorProgress& progress,
                        const std::atomic<int32_t>& link_mode, double wait_seconds, bool has_keys) {
    const auto mode = [&] { return link_mode.load(std::memory_order_acquire); };
    if (progress.replaying()) {
        // A capture always ends: used up, every call fails and the link goes offline.
        wait.until([&] { return progress.capture_used_up() && mode() == kOffline; }, std::nullopt);
        wait.sleep_seconds(kReplaySettleMs / 1000.0);
        return {};
    }
    if (has_keys) {
        if (!wait.until([&] { return mode() == kSynchronised; },
                        milliseconds(kSnapshotSyncTimeoutMs)))
            return "the instrument did not synchronise within 10 s; --keys were not sent";
        // One key per exchange, about nine exchanges a second. Keys go out only while
        // synchronised, and the link leaves that only for offline, so offline ends the feed.
        wait.until([&] { return progress.all_keys_sent() || mode() == kOffline; }, std::nullopt);
        if (!progress.all_keys_sent())
            return "the link lost the instrument before every key was sent";
    }
    wait.sleep_seconds(wait_seconds);
    return {};
}

}  // namespace

std::string mirror_until_due(const MirrorProgress& progress, const std::atomic<int32_t>& link_mode,
                             double wait_seconds, bool has_keys, int signal_fd,
                             int* caught_signal) {
    Waiter wait{signal_fd};
    std::string failure = mirror_with(wait, progress, link_mode, wait_seconds, has_keys);
    if (caught_signal) *caught_signal = wait.caught;
    return wait.caught != 0 ? "stopped by signal " + std::to_string(wait.caught) : failure;
}

int run_snapshot(InstrumentSession& session, const std::string& path, double wait_seconds,
                 bool has_keys, int signal_fd) {
    std::atomic<int32_t> link_mode{kOffline};
    session.start_display_engine();
    session.start_link(&link_mode);
    int caught_signal = 0;
    const std::string failure =
        mirror_until_due(session, link_mode, wait_seconds, has_keys, signal_fd, &caught_signal);
    if (caught_signal != 0) {
        // Everything recorded so far is kept: the link stops, the capture is closed whole.
        session.finish_recording();
        session.stop_display_engine();
        return 128 + caught_signal;
    }
    // The link stops first and the engine draws what it brought last, so the picture shows
    // every exchange that took place (and that a --record capture holds).
    session.stop_link_between_exchanges(kRestLimitMs);
    std::this_thread::sleep_for(milliseconds(kEngineSettleMs));
    const QImage picture =
        composite_screen_picture(session.layers(), ColourColumn::screen, qRgb(0, 0, 0));
    session.stop_display_engine();
    if (!failure.empty()) {
        std::fprintf(stderr, "glintdeck: %s\n", failure.c_str());
        return 1;
    }
    // The capture is closed first; a recording that stopped short was said when it did.
    const bool recording_whole = session.finish_recording();
    const SaveResult result = save_screen_image(QString::fromStdString(path), picture);
    if (!result.ok()) {
        std::fprintf(stderr, "glintdeck: %s\n", qPrintable(save_failure_message(result)));
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return recording_whole ? 0 : 1;
}

}  // namespace glintdeck
