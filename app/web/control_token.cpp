#include "app/web/control_token.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

namespace glintdeck {

std::optional<std::string> make_control_token() {
    uint8_t bytes[16];
    size_t have = 0;
    while (have < sizeof bytes) {
        const ssize_t got = getrandom(bytes + have, sizeof bytes - have, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        have += static_cast<size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (const uint8_t b : bytes) {
        token.push_back(kHex[b >> 4]);
        token.push_back(kHex[b & 15]);
    }
    return token;
}

bool token_matches(std::string_view given, std::string_view token) {
    if (given.size() != token.size() || token.empty()) return false;
    uint8_t difference = 0;
    for (size_t i = 0; i < token.size(); ++i)
        difference |= static_cast<uint8_t>(given[i] ^ token[i]);
    return difference == 0;
}

}  // namespace glintdeck
