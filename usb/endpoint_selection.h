#pragma once
// Which endpoints of the instrument carry the two pipes: pipe 3 (requests) goes to a bulk
// OUT endpoint, pipe 2 (responses) comes from a bulk IN endpoint of the same interface.
// A pure function over plain descriptor data, filled from libusb by the back end.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glintdeck {

struct EndpointDescription {
    uint8_t address = 0;     // bEndpointAddress: bit 7 set for IN
    uint8_t attributes = 0;  // bmAttributes: bits 0..1 are the transfer type, 2 = bulk
    uint16_t max_packet_size = 0;
};

struct InterfaceDescription {
    uint8_t number = 0;
    std::vector<EndpointDescription> endpoints;
};

struct PipeEndpoints {
    uint8_t interface_number = 0;
    uint8_t out_address = 0;
    uint8_t in_address = 0;
    // Size of one IN packet; reads ask for whole packets so that the device never sends
    // more than the buffer holds. Never 0.
    uint16_t in_packet_size = 0;
};

// The instrument's own endpoints, used whenever the interface has them.
inline constexpr uint8_t kPreferredOutEndpoint = 0x03;
inline constexpr uint8_t kPreferredInEndpoint = 0x82;

// The first interface with both a bulk OUT and a bulk IN endpoint; on it 0x03 and 0x82
// when present, else its first bulk OUT and first bulk IN endpoint. nullopt when no
// interface qualifies.
std::optional<PipeEndpoints> select_pipe_endpoints(
    std::span<const InterfaceDescription> interfaces);

}  // namespace glintdeck
