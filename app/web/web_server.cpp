/*
 * Sets the web server up, runs its timers and takes it down. The constructor connects the signals
 * and adds the routes but opens no port; open() starts listening and, only if that succeeds, the
 * three timers that poll for pictures, send the status and sweep out dead connections. The history
 * redraw and the clock behind the timeouts are here too, shared by the viewers and the downloads.
 */
#include "app/web/web_server.h"

#include <sys/socket.h>

#include <QTcpSocket>

#include "app/web/web_limits.h"
#include "app/web/web_server_parts.h"

namespace glintdeck {

namespace {

constexpr int kPicturePollMs = 10;  // one atomic load; a change reaches viewers within it
constexpr int kStatusPeriodMs = 500;
constexpr int kSweepPeriodMs = 1000;

}  // namespace

WebServer::WebServer(InstrumentSession& session, WebSettings settings)
    : session_(session), settings_(std::move(settings)), http_(std::make_unique<QHttpServer>()) {
    listener_ = new WebListener(this);
    listener_->on_incoming = [this](qintptr descriptor) { accept(descriptor); };
    websockets_ = std::make_unique<QWebSocketServer>("glintdeck", QWebSocketServer::NonSecureMode);
    websockets_->setHandshakeTimeout(std::chrono::milliseconds(kRequestIdleMs));
    connect(websockets_.get(), &QWebSocketServer::newConnection, this, &WebServer::take_viewer);
    // redraw_moment() uses both objects whenever history() is not null, so a session's history
    // must exist before the server is made.
    if (session_.history() != nullptr) {
        history_player_ = std::make_unique<HistoryPlayer>();
        history_exchange_ = std::make_unique<Exchange>();
    }
    add_routes();
    connect(&picture_timer_, &QTimer::timeout, this, &WebServer::push_picture);
    connect(&status_timer_, &QTimer::timeout, this, &WebServer::send_status);
    connect(&sweep_timer_, &QTimer::timeout, this, &WebServer::sweep);
}

WebServer::~WebServer() {
    for (auto& viewer : viewers_) {
        // Cut off first, because abort() can emit disconnected, and drop_viewer() would then erase
        // from viewers_ during this loop.
        viewer->socket->disconnect(this);
        viewer->socket->abort();
        delete viewer->socket;
    }
    for (auto& request : requests_) request->socket->disconnect(this);
}

std::string WebServer::open(const ListenAddress& address) {
    listener_->setListenBacklogSize(SOMAXCONN);
    if (!listener_->listen(QHostAddress(QString::fromStdString(address.host)), address.port))
        return "cannot listen on " + address.host + ":" + std::to_string(address.port) + ": " +
               listener_->errorString().toStdString();
    // bind() wants a server that is already listening, so it follows listen().
    http_->bind(listener_);
    picture_timer_.start(kPicturePollMs);
    status_timer_.start(kStatusPeriodMs);
    sweep_timer_.start(kSweepPeriodMs);
    return {};
}

LayerStore* WebServer::redraw_moment(uint64_t frame) {
    ScreenHistory* history = session_.history();
    // The null test comes first because without a history there is no player to dereference.
    if (history == nullptr || !history->redraw_into(*history_player_, *history_exchange_, frame))
        return nullptr;
    return &history_player_->layers();
}

uint16_t WebServer::port() const {
    return listener_->serverPort();
}

// A steady clock, so that setting the system time cannot make viewers look idle or stalled.
int64_t WebServer::now_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

}  // namespace glintdeck
