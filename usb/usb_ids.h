#pragma once
// How glintdeck recognises a KR-730 on the bus: by vendor and product id from the table
// below, or by a product string that names the instrument, or by an id the user gives.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glintdeck {

struct UsbId {
    uint16_t vendor = 0;
    uint16_t product = 0;
    friend bool operator==(const UsbId&, const UsbId&) = default;
};

// Ids under which the instrument is known. The KR-730's ids are not documented anywhere
// we trust, and a guessed id could make glintdeck claim (and detach the kernel driver of)
// somebody else's device, so the table stays empty until an id is confirmed on a real
// instrument; until then the product string below finds it. Every id added here must be
// added to packaging/60-glintdeck.rules as well (a test compares the two).
inline constexpr std::array<UsbId, 0> kKnownInstrumentIds{};

// The instrument reports a product string containing this text.
inline constexpr std::string_view kInstrumentProductName = "KR-730";

// "VID:PID" in hexadecimal, one to four digits each (as lsusb prints them); nullopt when
// the text is anything else.
std::optional<UsbId> parse_usb_id(std::string_view text);

// "1a2b:3c4d", the form lsusb and parse_usb_id use.
std::string format_usb_id(UsbId id);

bool is_known_instrument_id(UsbId id, std::span<const UsbId> known);

}  // namespace glintdeck
