// The viewers: each gets the newest picture when the picture counter moves, a status line
// twice a second, and, on asking, a history frame of its own.

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <algorithm>
#include <chrono>

#include "app/web/status_text.h"
#include "app/web/web_limits.h"
#include "app/web/web_server.h"
#include "app/web/web_server_parts.h"
#include "app/wiring/session_watch.h"
#include "link/usb_link.h"

namespace glintdeck {

namespace {

constexpr int kMaxViewerMessageBytes = 4096;  // the page sends short JSON lines only
constexpr size_t kCatchesListed = 10;         // the newest catches on the page

// Wall-clock time for the pictures and the status line; timeouts use now_ms() instead. Counting
// microseconds first keeps the fraction: 1500 us gives 1.5 ms.
double wall_ms() {
    using namespace std::chrono;
    return static_cast<double>(
               duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) /
           1000.0;
}

}  // namespace

void WebServer::take_viewer() {
    while (websockets_->hasPendingConnections()) {
        QWebSocket* socket = websockets_->nextPendingConnection();
        // Both limits are needed: a message may be split over several frames, each short enough
        // but too long together.
        socket->setMaxAllowedIncomingFrameSize(kMaxViewerMessageBytes);
        socket->setMaxAllowedIncomingMessageSize(kMaxViewerMessageBytes);
        if (viewers_.size() >= static_cast<size_t>(kMaxWebViewers)) {
            // Full: the viewer that has said nothing for longest makes room.
            auto oldest = std::min_element(viewers_.begin(), viewers_.end(), [](auto& a, auto& b) {
                return a->last_heard_ms < b->last_heard_ms;
            });
            drop_viewer((*oldest)->socket, true);
        }
        auto viewer = std::make_unique<Viewer>();
        viewer->socket = socket;
        viewer->last_heard_ms = viewer->last_progress_ms = now_ms();
        // The handlers below keep this raw pointer. It stays good when viewers_ grows, since only
        // the unique_ptrs move, and drop_viewer() cuts the handlers off in the same call that
        // frees the Viewer.
        Viewer* v = viewer.get();
        viewers_.push_back(std::move(viewer));
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, v](const QString& message) { hear(*v, message); });
        // The clamp keeps the count from going below zero, which would hide part of a later
        // backlog. A viewer that was skipped gets the encoder's present message here, not the one
        // it missed.
        connect(socket, &QWebSocket::bytesWritten, this, [this, v](qint64 written) {
            v->unsent_bytes = std::max<int64_t>(0, v->unsent_bytes - written);
            v->last_progress_ms = now_ms();
            if (v->behind && v->live && v->unsent_bytes < kViewerBacklogBytes &&
                !live_encoder_.message().isEmpty())
                send_picture(*v, live_encoder_.message());
        });
        connect(socket, &QWebSocket::disconnected, this,
                [this, socket] { drop_viewer(socket, false); });
        // No picture is held before the first encoding, or when the counter moved while nobody
        // watched. The counter is read before the layers, so a change during the encoding shows as
        // a new count at the next poll.
        if (!have_picture_) {
            last_picture_count_ = session_.layers().picture_count.load(std::memory_order_acquire);
            have_picture_ = live_encoder_.encode(session_.layers(), PictureKind::live,
                                                 last_picture_count_, wall_ms());
        }
        if (have_picture_) send_picture(*v, live_encoder_.message());
    }
    send_status();
}

void WebServer::send_picture(Viewer& viewer, const QByteArray& message) {
    viewer.behind = false;
    // An empty backlog restarts the stall clock. Otherwise a viewer last written to at 5000 ms and
    // sent a picture at 20000 ms would look 15000 ms stalled to sweep().
    if (viewer.unsent_bytes == 0) viewer.last_progress_ms = now_ms();
    viewer.unsent_bytes += viewer.socket->sendBinaryMessage(message);
}

void WebServer::push_picture() {
    const uint32_t count = session_.layers().picture_count.load(std::memory_order_acquire);
    // A failed encoding leaves have_picture_ false, so the next poll tries again even if the count
    // has not changed.
    if (have_picture_ && count == last_picture_count_) return;
    last_picture_count_ = count;
    if (viewers_.empty()) {
        have_picture_ = false;  // encoded when someone looks
        return;
    }
    have_picture_ = live_encoder_.encode(session_.layers(), PictureKind::live, count, wall_ms());
    if (!have_picture_) return;
    for (auto& viewer : viewers_) {
        if (!viewer->live) continue;
        // The test looks at what already waits, not at the new picture's size: with 60000 bytes
        // waiting a 90000-byte picture still goes out, and at 150000 the next one is skipped.
        if (viewer->unsent_bytes >= kViewerBacklogBytes) {
            viewer->behind = true;  // it gets the newest one once its backlog drains
            continue;
        }
        send_picture(*viewer, live_encoder_.message());
    }
}

void WebServer::send_status() {
    if (viewers_.empty()) return;
    StatusFacts facts;
    facts.metrics = read_metrics();
    facts.control = !settings_.control_token.empty();
    facts.recording = session_.recording();
    if (ScreenHistory* history = session_.history()) {
        const FrameSpan span = history->frames();
        facts.history_on = true;
        if (!span.empty()) {
            facts.history_first = span.first;
            facts.history_last = span.last();
            facts.history_first_us = history->frame_time_us(span.first);
            facts.history_last_us = history->frame_time_us(span.last());
        }
    }
    if (SessionWatch* watch = session_.watch()) {
        const std::vector<CatchRecord> records = watch->monitor().catches();
        // The test keeps the unsigned subtraction from wrapping when there are few records. With
        // 12 records first is 2 and the loop lists 11 down to 2, newest first; with 4 it lists 3
        // down to 0.
        const size_t first = records.size() > kCatchesListed ? records.size() - kCatchesListed : 0;
        for (size_t i = records.size(); i-- > first;) {
            const CatchRecord& r = records[i];
            facts.catches.push_back({r.number, r.time, r.rule, r.value,
                                     r.done && !r.folder.empty() && r.problem.empty()});
        }
    }
    facts.server_ms = wall_ms();
    write_status_text(facts, status_text_);
    const QString text =
        QString::fromUtf8(status_text_.data(), static_cast<qsizetype>(status_text_.size()));
    for (auto& viewer : viewers_) {
        // A status line skipped here is not made up for later, as the next one replaces it.
        if (viewer->unsent_bytes >= kViewerBacklogBytes) continue;
        viewer->unsent_bytes += viewer->socket->sendTextMessage(text);
    }
}

// Any text message counts as a sign of life, even a malformed one. Bad JSON yields an empty
// object, whose type is an empty string and matches no branch.
void WebServer::hear(Viewer& viewer, const QString& message) {
    viewer.last_heard_ms = now_ms();
    const QJsonObject said = QJsonDocument::fromJson(message.toUtf8()).object();
    const QString type = said.value("type").toString();
    if (type == "key") {
        // A missing or non-numeric code becomes -1 and fails the range check, so the cast to a
        // byte below loses nothing.
        const int code = said.value("code").toInt(-1);
        // Keys only with --http-control, and through the key queue as the window's go.
        if (settings_.control_token.empty() || code < 0 || code > 255) return;
        if (session_.current_link_mode() != kOffline)
            session_.keys().push(static_cast<uint8_t>(code));
    } else if (type == "scrub") {
        const double frame = said.value("frame").toDouble(-1);
        if (frame >= 0) show_history_frame(viewer, static_cast<uint64_t>(frame));
    } else if (type == "live") {
        viewer.live = true;
        if (have_picture_) send_picture(viewer, live_encoder_.message());
    }
}

void WebServer::show_history_frame(Viewer& viewer, uint64_t frame) {
    LayerStore* moment = redraw_moment(frame);
    if (moment == nullptr) return;
    viewer.live = false;
    // History has its own encoder so that live_encoder_.message() still holds the live picture for
    // the other viewers and for this one's return to live.
    if (!history_encoder_.encode(*moment, PictureKind::history, frame, wall_ms())) return;
    send_picture(viewer, history_encoder_.message());
}

// `counted` is true when the server ends the connection, for room or from sweep(), and false when
// the socket disconnected by itself. A socket already off the list is ignored.
void WebServer::drop_viewer(QWebSocket* socket, bool counted) {
    const auto found = std::find_if(viewers_.begin(), viewers_.end(),
                                    [socket](auto& v) { return v->socket == socket; });
    if (found == viewers_.end()) return;
    viewers_.erase(found);
    if (counted) ++viewers_dropped_;
    // Must come before abort(), which can emit disconnected and so enter this method again through
    // the handler.
    socket->disconnect(this);
    socket->abort();
    // Deferred, since this may be running inside a signal of the socket itself.
    socket->deleteLater();
}

void WebServer::sweep() {
    const int64_t now = now_ms();
    // Collected first, because drop_viewer() erases from viewers_ and would break the loop over
    // it.
    std::vector<QWebSocket*> gone;
    for (auto& viewer : viewers_) {
        const bool stalled =
            viewer->unsent_bytes > 0 && now - viewer->last_progress_ms > kViewerStallMs;
        const bool idle = now - viewer->last_heard_ms > kViewerIdleMs;
        if (stalled || idle) gone.push_back(viewer->socket);
    }
    for (QWebSocket* socket : gone) drop_viewer(socket, true);
    std::vector<QTcpSocket*> quiet;
    for (auto& request : requests_)
        if (now - request->last_active_ms > kRequestIdleMs) quiet.push_back(request->socket);
    for (QTcpSocket* socket : quiet) drop_request(socket);
}

}  // namespace glintdeck
