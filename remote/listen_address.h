#pragma once
// Where the SCPI server listens, from --listen [ADDRESS:]PORT. A bare port means the
// loopback address only; any other address must be named, and is marked as named, so that
// the server can refuse to open anything but loopback on an address nobody asked for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glintdeck {

inline constexpr const char* kLoopbackAddress = "127.0.0.1";

struct ListenAddress {
    std::string host = kLoopbackAddress;  // numeric IPv4
    uint16_t port = 0;                    // 0: any free port (the server reports which)
    bool host_named = false;              // the user wrote the address out

    bool operator==(const ListenAddress&) const = default;
};

// "5025", "127.0.0.1:5025", "0.0.0.0:5025"; nullopt with `error` set for anything else.
// `option` names the option in the message.
std::optional<ListenAddress> parse_listen_address(std::string_view text, std::string& error,
                                                  std::string_view option = "--listen");

// True for 127.0.0.0/8.
bool is_loopback_host(const std::string& host);

}  // namespace glintdeck
