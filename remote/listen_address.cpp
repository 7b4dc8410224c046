/*
 * Splits a listen option into host and port, refusing it with a message at the first part that
 * fails, and tells loopback addresses from others.
 */
#include "remote/listen_address.h"

#include <arpa/inet.h>

#include <charconv>

namespace glintdeck {

std::optional<ListenAddress> parse_listen_address(std::string_view text, std::string& error,
                                                  std::string_view option) {
    ListenAddress address;
    std::string_view port = text;
    // Without a colon the default loopback host stays and host_named stays false. ":5025" has an
    // empty host, which inet_pton refuses.
    if (const size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        address.host = std::string(text.substr(0, colon));
        address.host_named = true;
        port = text.substr(colon + 1);
        in_addr parsed{};
        if (inet_pton(AF_INET, address.host.c_str(), &parsed) != 1) {
            error = std::string(option) + " wants a numeric IPv4 address before the port, not " +
                    std::string(text);
            return std::nullopt;
        }
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character that is no digit, so "50x" reads 50 and only the end
    // check refuses it; 70000 reads whole but exceeds 65535.
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value > 65535) {
        error = std::string(option) + " wants [ADDRESS:]PORT with a port from 0 to 65535, not " +
                std::string(text);
        return std::nullopt;
    }
    address.port = static_cast<uint16_t>(value);
    return address;
}

bool is_loopback_host(const std::string& host) {
    in_addr parsed{};
    if (inet_pton(AF_INET, host.c_str(), &parsed) != 1) return false;
    // s_addr is in network order; after ntohl the first octet is on top.
    return (ntohl(parsed.s_addr) >> 24) == 127;
}

}  // namespace glintdeck
