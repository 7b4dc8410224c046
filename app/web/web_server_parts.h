#pragma once
// The web server's inner records and its set of paths, shared by its source files.

#include <QWebSocket>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/web/web_server.h"

namespace glintdeck {

enum class WebPath {
    unknown,
    page,
    script,
    style,
    icon,
    metrics,
    screen,
    csv,
    sigrok,
    catches,
    viewer
};

WebPath web_path(std::string_view path);
// With --http-control everything but the metrics and the static assets wants the token.
bool path_needs_token(WebPath path);

// A connection before it is a viewer: being read by the gate, refused, or served by Qt's
// HTTP server.
struct WebServer::Request {
    enum class Stage { head, refused, served };
    QTcpSocket* socket = nullptr;
    int64_t last_active_ms = 0;
    Stage stage = Stage::head;
    bool handover_read_seen = false;
};

struct WebServer::Viewer {
    QWebSocket* socket = nullptr;  // deleted later, when the viewer goes
    int64_t unsent_bytes = 0;      // queued on the socket, not yet written
    int64_t last_progress_ms = 0;  // the backlog last shrank, or was empty
    int64_t last_heard_ms = 0;     // the page last said something
    bool behind = false;           // a picture was skipped for the backlog
    bool live = true;              // false while the viewer looks at a history frame
};

}  // namespace glintdeck
