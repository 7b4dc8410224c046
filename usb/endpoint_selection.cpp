#include "usb/endpoint_selection.h"

namespace glintdeck {
namespace {

constexpr uint8_t kTransferTypeMask = 0x03;
constexpr uint8_t kTransferTypeBulk = 0x02;
constexpr uint8_t kDirectionIn = 0x80;
// Bits 11..12 of wMaxPacketSize count extra transactions of high-bandwidth isochronous and
// interrupt endpoints; the packet size itself is bits 0..10.
constexpr uint16_t kPacketSizeMask = 0x07FF;
// A descriptor claiming packets of 0 bytes is broken; read in the largest bulk packet size
// of high speed instead, a multiple of every smaller one.
constexpr uint16_t kFallbackPacketSize = 512;

bool is_bulk(const EndpointDescription& e) {
    return (e.attributes & kTransferTypeMask) == kTransferTypeBulk;
}
bool is_in(const EndpointDescription& e) {
    return (e.address & kDirectionIn) != 0;
}

// The preferred endpoint when the interface has it in the wanted direction, else the first
// bulk endpoint of that direction.
const EndpointDescription* pick(const InterfaceDescription& interface, bool want_in,
                                uint8_t preferred) {
    const EndpointDescription* first = nullptr;
    for (const auto& e : interface.endpoints) {
        if (!is_bulk(e) || is_in(e) != want_in) continue;
        if (e.address == preferred) return &e;
        if (!first) first = &e;
    }
    return first;
}

}  // namespace

std::optional<PipeEndpoints> select_pipe_endpoints(
    std::span<const InterfaceDescription> interfaces) {
    for (const auto& interface : interfaces) {
        const auto* out = pick(interface, false, kPreferredOutEndpoint);
        const auto* in = pick(interface, true, kPreferredInEndpoint);
        if (!out || !in) continue;
        uint16_t packet = in->max_packet_size & kPacketSizeMask;
        if (packet == 0) packet = kFallbackPacketSize;
        return PipeEndpoints{interface.number, out->address, in->address, packet};
    }
    return std::nullopt;
}

}  // namespace glintdeck
