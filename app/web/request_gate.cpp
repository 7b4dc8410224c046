// The gate: every connection's request head is read here, within kMaxRequestHeadBytes,
// before Qt's HTTP server or the WebSocket handshake sees the socket.

#include <QTcpSocket>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "app/web/control_token.h"
#include "app/web/web_limits.h"
#include "app/web/web_server.h"
#include "app/web/web_server_parts.h"

namespace glintdeck {

namespace {

// One scratch buffer for every head: the gate runs on one thread and copies a head in
// whole each time it looks.
std::array<char, kMaxRequestHeadBytes> g_head_scratch;

const char* reason_of(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
    }
    return "Error";
}

}  // namespace

void WebListener::hand_over(QTcpSocket* socket) {
    addPendingConnection(socket);
    emit newConnection();
}

WebServer::Request* WebServer::find_request(QTcpSocket* socket) {
    for (auto& request : requests_)
        if (request->socket == socket) return request.get();
    return nullptr;
}

void WebServer::close_request(QTcpSocket* socket) {
    std::erase_if(requests_, [socket](const auto& r) { return r->socket == socket; });
}

void WebServer::drop_request(QTcpSocket* socket) {
    // Forgotten at once, whether or not the socket still says it disconnected.
    socket->disconnect(this);
    close_request(socket);
    socket->abort();
    socket->deleteLater();
}

void WebServer::accept(qintptr descriptor) {
    if (requests_.size() >= static_cast<size_t>(kMaxWebRequests)) {
        // Full: the longest-idle connection makes room for the newcomer.
        auto oldest = std::min_element(requests_.begin(), requests_.end(), [](auto& a, auto& b) {
            return a->last_active_ms < b->last_active_ms;
        });
        drop_request((*oldest)->socket);
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setReadBufferSize(static_cast<qint64>(kMaxRequestHeadBytes));
    auto request = std::make_unique<Request>();
    request->socket = socket;
    request->last_active_ms = now_ms();
    Request& r = *request;
    requests_.push_back(std::move(request));
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        close_request(socket);
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (Request* found = find_request(socket)) read_head(*found);
    });
    if (socket->bytesAvailable() > 0) read_head(r);
}

void WebServer::read_head(Request& request) {
    QTcpSocket& socket = *request.socket;
    request.last_active_ms = now_ms();
    switch (request.stage) {
        case Request::Stage::head:
            break;
        case Request::Stage::refused:
            socket.skip(socket.bytesAvailable());
            return;
        case Request::Stage::served:
            // Every response says "Connection: close"; a client that sends another request
            // on the same connection is cut off rather than parsed past the gate.
            if (request.handover_read_seen) {
                // The answer to the first request still goes out; the rest is not read.
                request.stage = Request::Stage::refused;
                socket.skip(socket.bytesAvailable());
                socket.disconnectFromHost();
                return;
            }
            request.handover_read_seen = true;
            return;
    }
    const qint64 have = socket.peek(g_head_scratch.data(), g_head_scratch.size());
    const std::string_view bytes(g_head_scratch.data(),
                                 static_cast<size_t>(std::max<qint64>(have, 0)));
    size_t head_length = 0;
    switch (scan_request_head(bytes, kMaxRequestHeadBytes, head_length)) {
        case HeadScan::incomplete:
            return;
        case HeadScan::too_large:
            return refuse(request, 431);
        case HeadScan::complete:
            break;
    }
    RequestHead head;
    if (!parse_request_head(bytes.substr(0, head_length), head)) return refuse(request, 400);
    if (head.method != "GET" || head.has_body) return refuse(request, 405);
    if (unsafe_path(head.path)) return refuse(request, 400);
    const WebPath path = web_path(head.path);
    if (path == WebPath::unknown) return refuse(request, 404);
    const bool control = !settings_.control_token.empty();
    const bool needs_token = control && path_needs_token(path);
    if (needs_token && !token_matches(query_value(head.query, "token"), settings_.control_token))
        return refuse(request, 403);
    if (path != WebPath::viewer) return admit_page_request(request);
    if (!websocket_handshake(head)) return refuse(request, 400);
    if (!same_origin(head)) return refuse(request, 403);
    admit_viewer(request);
}

void WebServer::refuse(Request& request, int status) {
    QTcpSocket& socket = *request.socket;
    request.stage = Request::Stage::refused;
    const char* reason = reason_of(status);
    char response[256];
    const int length = std::snprintf(response, sizeof response,
                                     "HTTP/1.1 %d %s\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                     "Content-Length: %zu\r\nConnection: close\r\n\r\n%s\n",
                                     status, reason, std::strlen(reason) + 1, reason);
    socket.skip(socket.bytesAvailable());
    socket.setReadBufferSize(0);
    socket.write(response, length);
    socket.disconnectFromHost();
}

void WebServer::admit_page_request(Request& request) {
    request.stage = Request::Stage::served;
    request.socket->setReadBufferSize(0);
    listener_->hand_over(request.socket);
    // The head is already buffered: tell Qt's server, which connected to the socket just now.
    emit request.socket->readyRead();
}

void WebServer::admit_viewer(Request& request) {
    QTcpSocket* socket = request.socket;
    socket->disconnect(this);
    close_request(socket);
    socket->setReadBufferSize(0);
    // A small kernel buffer: a viewer that stops reading shows in the backlog within a
    // second or two, and holds little memory in the kernel either.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kViewerSendBufferBytes);
    socket->setParent(nullptr);
    websockets_->handleConnection(socket);
    emit socket->readyRead();
}

}  // namespace glintdeck
