#pragma once
// The head of an HTTP request as the web server checks it before anything acts on it: the
// request line and the few headers that matter here. Qt-free; the views point into the
// bytes received.

#include <cstddef>
#include <string_view>

namespace glintdeck {

struct RequestHead {
    std::string_view method;
    std::string_view path;   // the target before '?'
    std::string_view query;  // after '?', without it
    std::string_view host;
    std::string_view origin;
    std::string_view upgrade;
    std::string_view connection;
    std::string_view websocket_key;
    std::string_view websocket_version;
    bool has_body = false;  // Content-Length other than 0, or Transfer-Encoding
};

enum class HeadScan { incomplete, complete, too_large };

// Looks for the blank line that ends the head within the first `limit` bytes of `bytes`;
// `head_length` is the head's length with that line.
HeadScan scan_request_head(std::string_view bytes, size_t limit, size_t& head_length);

// Splits a complete head; false when it is not an HTTP/1.x request.
bool parse_request_head(std::string_view head, RequestHead& out);

// The value of `name` in a query string (`a=1&token=xyz`), not decoded; empty when absent.
std::string_view query_value(std::string_view query, std::string_view name);

// True for a path that could name something outside the served set: a ".." segment,
// written out or percent-encoded, a backslash, a NUL or another control character, or a
// path that does not start with '/'.
bool unsafe_path(std::string_view path);

// True for a well-formed WebSocket opening handshake (RFC 6455 section 4.2.1).
bool websocket_handshake(const RequestHead& head);

// The page's own origin: "http://" and the Host header, compared exactly.
bool same_origin(const RequestHead& head);

}  // namespace glintdeck
