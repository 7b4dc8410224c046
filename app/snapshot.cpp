#include "app/snapshot.h"

#include <unistd.h>

#include <QBuffer>
#include <QImageWriter>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "app/image_export.h"
#include "app/picture_scale.h"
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
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The picture as PNG on standard output, every write checked (a closed pipe, a full disk
// behind a redirection); empty when all of it went out, else the reason.
std::string write_png_to_stdout(const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(picture)) return "the PNG encoder failed";
    std::fflush(stdout);
    const char* data = png.constData();
    size_t left = static_cast<size_t>(png.size());
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::string("cannot write to standard output: ") + std::strerror(errno);
        data += n;
        left -= static_cast<size_t>(n);
    }
    return {};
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

int run_snapshot(InstrumentSession& session, const std::string& path, double wait_seconds,
                 bool has_keys, int scale) {
    std::atomic<int32_t> link_mode{kOffline};
    session.start_display_engine();
    session.start_link(&link_mode);
    const std::string failure = mirror_until_due(session, link_mode, wait_seconds, has_keys);
    // The link stops first and the engine draws what it brought last, so the picture shows
    // every exchange that took place (and that a --record capture holds).
    session.stop_link_between_exchanges(kRestLimitMs);
    std::this_thread::sleep_for(milliseconds(kEngineSettleMs));
    const QImage picture = scale_picture(
        composite_screen_picture(session.layers(), ColourColumn::screen, qRgb(0, 0, 0)), scale);
    session.stop_display_engine();
    if (!failure.empty()) {
        std::fprintf(stderr, "glintdeck: %s\n", failure.c_str());
        return 1;
    }
    if (path == kSnapshotToStdout) {
        const std::string problem = write_png_to_stdout(picture);
        if (problem.empty()) return 0;
        std::fprintf(stderr, "glintdeck: %s\n", problem.c_str());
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
