#pragma once
// The browser view and the metrics endpoint (--http): Qt HTTP Server for the page, its
// assets, the downloads and /metrics; Qt WebSockets for the live screen. It runs on the
// thread of the event loop (the window's, or --headless's) and reads the session only
// through atomics and the short locks the window takes, so it never holds up the link or
// the engine.
//
// Every connection first passes a gate that reads the request head itself, bounded, and
// only then lets Qt's server or the WebSocket handshake see the socket: a head past the
// limit, a path with "..", an unknown path, a missing token or a foreign Origin get their
// error and are closed.

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocketServer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/web/metrics_text.h"
#include "app/web/picture_encoder.h"
#include "app/web/request_head.h"
#include "app/wiring/instrument_session.h"
#include "remote/listen_address.h"

class QTcpSocket;
class QWebSocket;
class QHttpServerRequest;

namespace glintdeck {

class ScpiServer;

struct WebSettings {
    std::string control_token;         // empty: view only, no keys
    const ScpiServer* scpi = nullptr;  // for the client count; may be null
};

// Accepts connections for the gate and hands the ones that pass to Qt's HTTP server.
class WebListener final : public QTcpServer {
    Q_OBJECT
  public:
    using QTcpServer::QTcpServer;
    std::function<void(qintptr)> on_incoming;
    void hand_over(QTcpSocket* socket);

  protected:
    void incomingConnection(qintptr descriptor) override { on_incoming(descriptor); }
};

class WebServer final : public QObject {
    Q_OBJECT
  public:
    WebServer(InstrumentSession& session, WebSettings settings);
    ~WebServer() override;

    // Empty, or the reason it cannot listen.
    std::string open(const ListenAddress& address);
    uint16_t port() const;

    size_t viewers() const { return viewers_.size(); }

  private:
    struct Request;
    struct Viewer;

    // The gate (request_gate.cpp).
    void accept(qintptr descriptor);
    void read_head(Request& request);
    void refuse(Request& request, int status);
    void admit_page_request(Request& request);
    void admit_viewer(Request& request);
    Request* find_request(QTcpSocket* socket);
    void close_request(QTcpSocket* socket);
    void drop_request(QTcpSocket* socket);

    // The viewers (viewers.cpp).
    void take_viewer();
    void push_picture();
    void send_picture(Viewer& viewer, const QByteArray& message);
    void send_status();
    void hear(Viewer& viewer, const QString& message);
    void show_history_frame(Viewer& viewer, uint64_t frame);
    void drop_viewer(QWebSocket* socket, bool counted);
    void sweep();

    // The HTTP routes (web_routes.cpp).
    void add_routes();
    MetricsReading read_metrics();
    bool latest_or_history_frame(const QHttpServerRequest& request, FrameSnapshot& out);
    QHttpServerResponse catch_file(unsigned number, const QString& file);

    // Redraws a kept frame into the server's own history player (the history window keeps
    // its moment in the history's player); null when the frame is not kept.
    LayerStore* redraw_moment(uint64_t frame);

    int64_t now_ms() const;

    InstrumentSession& session_;
    const WebSettings settings_;
    std::unique_ptr<QHttpServer> http_;
    WebListener* listener_ = nullptr;  // a child of this object
    std::unique_ptr<QWebSocketServer> websockets_;
    std::vector<std::unique_ptr<Request>> requests_;
    std::vector<std::unique_ptr<Viewer>> viewers_;
    QTimer picture_timer_;
    QTimer status_timer_;
    QTimer sweep_timer_;
    std::unique_ptr<HistoryPlayer> history_player_;  // with a history only
    std::unique_ptr<Exchange> history_exchange_;
    PictureEncoder live_encoder_;
    PictureEncoder history_encoder_;
    uint32_t last_picture_count_ = 0;
    bool have_picture_ = false;
    uint64_t viewers_dropped_ = 0;
    std::string metrics_text_;  // kept between scrapes
    std::string status_text_;
    FrameSnapshot frame_;  // scratch for the status and the downloads
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace glintdeck
