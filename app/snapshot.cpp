#include "app/snapshot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include "app/image_export.h"
#include "app/screen_picture.h"

namespace glintdeck {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kPollPeriod{10};
constexpr int kEngineSettleMs = 100;  // five engine turns
constexpr int kRestLimitMs = 3000;    // longer than any single pipe call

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
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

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

}  // namespace

std::string snapshot_target_problem(const std::string& path) {
    const SaveResult check = check_image_target(QString::fromStdString(path));
    if (check.error == SaveError::unknown_extension)
        return "--snapshot wants a .bmp, .jpg, .gif or .png file, not " + path;
    if (!check.ok())
        return "cannot save the snapshot to " + path + ": " + check.detail.toStdString();
    return {};
}

std::string mirror_until_due(const MirrorProgress& progress, const std::atomic<int32_t>& link_mode,
                             double wait_seconds, bool has_keys) {
    const auto mode = [&] { return link_mode.load(std::memory_order_acquire); };
    if (progress.replaying()) {
        // A capture always ends: used up, every call fails and the link goes offline.
        wait_until([&] { return progress.capture_used_up() && mode() == kOffline; }, std::nullopt);
        std::this_thread::sleep_for(milliseconds(kReplaySettleMs));
        return {};
    }
    const auto start = steady_clock::now();
    const milliseconds sync_limit = synchronise_limit(wait_seconds, has_keys);
    if (!wait_until([&] { return mode() == kSynchronised; }, sync_limit))
        return no_answer_message(sync_limit, has_keys);
    if (!has_keys) {
        // The traces come a block or two after the settings. An instrument that sends none
        // within the limit is saved as it shows: settings and menus.
        const auto left =
            sync_limit - std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
        wait_until([&] { return progress.sample_blocks() > 0 || mode() == kOffline; },
                   std::max(left, milliseconds(0)));
        // The wait counts from the start, synchronising included.
        sleep_seconds(wait_seconds -
                      std::chrono::duration<double>(steady_clock::now() - start).count());
        return {};
    }
    // One key per exchange, about nine exchanges a second. Keys go out only while
    // synchronised, and the link leaves that only for offline, so offline ends the feed.
    wait_until([&] { return progress.all_keys_sent() || mode() == kOffline; }, std::nullopt);
    if (!progress.all_keys_sent()) return "the link lost the instrument before every key was sent";
    sleep_seconds(wait_seconds);
    return {};
}

int run_snapshot(InstrumentSession& session, const std::string& path, double wait_seconds,
                 bool has_keys) {
    std::atomic<int32_t> link_mode{kOffline};
    session.start_display_engine();
    session.start_link(&link_mode);
    const std::string failure = mirror_until_due(session, link_mode, wait_seconds, has_keys);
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
    const SaveResult result = save_screen_image(QString::fromStdString(path), picture);
    if (!result.ok()) {
        std::fprintf(stderr, "glintdeck: %s\n", qPrintable(save_failure_message(result)));
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

}  // namespace glintdeck
