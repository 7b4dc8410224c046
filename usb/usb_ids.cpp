/*
 * Converts USB ids between text and numbers and looks them up in a list the caller passes. Both
 * halves of the text go through one strict hex reader, and either failing rejects the whole.
 */
#include "usb/usb_ids.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace glintdeck {
namespace {

std::optional<uint16_t> parse_hex16(std::string_view digits) {
    // Four digits at most keep the value within 0xFFFF, so the narrowing cast below loses nothing.
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    unsigned value = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value, 16);
    // from_chars stops without error at the first non-hex character, so only the ptr test rejects
    // "12g4", or the "2:3" left from "1:2:3".
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<UsbId> parse_usb_id(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // from_chars accepts neither a sign nor "0x" for base 16, so "+1:2" and "0x1:2" fail.
    auto vendor = parse_hex16(text.substr(0, colon));
    auto product = parse_hex16(text.substr(colon + 1));
    if (!vendor || !product) return std::nullopt;
    return UsbId{*vendor, *product};
}

std::string format_usb_id(UsbId id) {
    // Exactly four digits, a colon, four digits and the terminator.
    char text[10];
    std::snprintf(text, sizeof text, "%04x:%04x", id.vendor, id.product);
    return text;
}

bool is_known_instrument_id(UsbId id, std::span<const UsbId> known) {
    // An empty list matches nothing.
    return std::find(known.begin(), known.end(), id) != known.end();
}

}  // namespace glintdeck
