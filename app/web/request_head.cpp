/*
 * Finds the end of an HTTP request head, splits it into views and answers questions about them.
 * The gate calls scan_request_head until the head is complete, passes exactly that many bytes to
 * parse_request_head, then checks the path, the token and, for a viewer, the handshake and origin.
 * Nothing is copied: a RequestHead is valid only while the bytes it was parsed from stay
 * unchanged.
 */
#include "app/web/request_head.h"

#include <algorithm>
#include <cctype>

namespace glintdeck {

namespace {

// The sizes are compared first because std::equal takes no end for `b` and would read past a
// shorter one. The casts matter because tolower is undefined for negative char values.
bool equal_nocase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Connection is a comma-separated list: "keep-alive, Upgrade" matches on its second item. Whole
// items are compared, so a longer word that merely contains the token does not match.
bool contains_token_nocase(std::string_view list, std::string_view token) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view item = list.substr(start, end - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (equal_nocase(item, token)) return true;
        start = end + 1;
    }
    return false;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Other headers are ignored. A repeated header overwrites the earlier value, but has_body, once
// set, stays set. A Content-Length counts as a body unless its text is exactly "0".
void take_header(std::string_view name, std::string_view value, RequestHead& out) {
    if (equal_nocase(name, "host"))
        out.host = value;
    else if (equal_nocase(name, "origin"))
        out.origin = value;
    else if (equal_nocase(name, "upgrade"))
        out.upgrade = value;
    else if (equal_nocase(name, "connection"))
        out.connection = value;
    else if (equal_nocase(name, "sec-websocket-key"))
        out.websocket_key = value;
    else if (equal_nocase(name, "sec-websocket-version"))
        out.websocket_version = value;
    else if (equal_nocase(name, "transfer-encoding"))
        out.has_body = true;
    else if (equal_nocase(name, "content-length") && value != "0")
        out.has_body = true;
}

// The served paths are short; a longer one is refused rather than checked.
constexpr size_t kMaxPathCheck = 1024;

// Gives 0 to 15, or -1 for a character that is not a hex digit; 'B' is lowered to 'b' and gives
// 11.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

// For "GET / HTTP/1.1" and its blank line, the match is at 14 and head_length is 18. The blank
// line must lie wholly within `limit`; head_length is written only on complete.
HeadScan scan_request_head(std::string_view bytes, size_t limit, size_t& head_length) {
    const size_t end = bytes.substr(0, limit).find("\r\n\r\n");
    if (end != std::string_view::npos) {
        head_length = end + 4;
        return HeadScan::complete;
    }
    return bytes.size() >= limit ? HeadScan::too_large : HeadScan::incomplete;
}

bool parse_request_head(std::string_view head, RequestHead& out) {
    out = {};
    size_t line_end = head.find("\r\n");
    if (line_end == std::string_view::npos) return false;
    const std::string_view line = head.substr(0, line_end);
    // The target is what lies between the first and the last space, so a line with fewer than two
    // spaces is refused.
    const size_t first_space = line.find(' ');
    const size_t last_space = line.rfind(' ');
    if (first_space == std::string_view::npos || last_space == first_space) return false;
    out.method = line.substr(0, first_space);
    const std::string_view target = line.substr(first_space + 1, last_space - first_space - 1);
    const std::string_view version = line.substr(last_space + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
    const size_t question = target.find('?');
    out.path = target.substr(0, question);
    if (question != std::string_view::npos) out.query = target.substr(question + 1);
    size_t start = line_end + 2;
    // An empty line has line_end equal to start, which ends the loop at the head's closing blank
    // line.
    while ((line_end = head.find("\r\n", start)) != std::string_view::npos && line_end > start) {
        const std::string_view header = head.substr(start, line_end - start);
        // Only the first colon splits, so "Host: scope:8080" keeps its port in the value.
        const size_t colon = header.find(':');
        if (colon == std::string_view::npos || colon == 0) return false;
        take_header(header.substr(0, colon), trim(header.substr(colon + 1)), out);
        start = line_end + 2;
    }
    return true;
}

// The first match wins, and '=' must follow the name directly: "token" does not match "tokens=1".
// A parameter present without a value also gives an empty view.
std::string_view query_value(std::string_view query, std::string_view name) {
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view pair = query.substr(start, end - start);
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name &&
            pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
        start = end + 1;
    }
    return {};
}

bool unsafe_path(std::string_view path) {
    if (path.empty() || path.front() != '/') return true;
    // Decoded once, as a server behind a proxy might see it, then checked segment by segment.
    char decoded[kMaxPathCheck];
    size_t length = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (length == sizeof decoded) return true;
        char c = path[i];
        if (c == '%') {
            // Both digits must exist: "/%2" has size 3 with '%' at 1, and 1 + 2 >= 3 refuses it.
            if (i + 2 >= path.size()) return true;
            const int high = hex_digit(path[i + 1]);
            const int low = hex_digit(path[i + 2]);
            if (high < 0 || low < 0) return true;
            // "%2e" gives 2 * 16 + 14 = 46, a dot, so an encoded ".." is found by the segment
            // check below.
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Tested after decoding, so "%00" and "%5c" are refused like the raw characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return true;
        decoded[length++] = c;
    }
    const std::string_view plain(decoded, length);
    size_t start = 1;
    while (start <= plain.size()) {
        size_t end = plain.find('/', start);
        if (end == std::string_view::npos) end = plain.size();
        // Only a whole segment counts: "/a/../b" is refused, "/a..b" is not.
        if (plain.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// A 16-byte key is 24 characters in base64; the length is checked here, not the characters.
bool websocket_handshake(const RequestHead& head) {
    return head.method == "GET" && equal_nocase(head.upgrade, "websocket") &&
           contains_token_nocase(head.connection, "upgrade") && head.websocket_key.size() == 24 &&
           head.websocket_version == "13" && !head.has_body;
}

bool same_origin(const RequestHead& head) {
    constexpr std::string_view scheme = "http://";
    return !head.host.empty() && head.origin.size() == scheme.size() + head.host.size() &&
           head.origin.substr(0, scheme.size()) == scheme &&
           head.origin.substr(scheme.size()) == head.host;
}

}  // namespace glintdeck
