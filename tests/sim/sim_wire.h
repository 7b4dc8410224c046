#pragma once
// Talks to a SimulatedInstrument the way the link does: one request packet, then one
// frame read in 128-byte pieces. Used by the protocol tests.

#include <cstdint>
#include <vector>

#include "sim/simulated_instrument.h"
#include "sim/wire_format.h"

namespace glintdeck::test {

inline std::vector<uint8_t> request_packet(uint8_t command, uint8_t key, uint16_t sequence) {
    std::vector<uint8_t> p(128, 0);
    p[0] = command;
    p[1] = key;
    sim::write_le16(p.data() + 4, sim::kFrameMarker);
    sim::write_le16(p.data() + 6, sequence);
    sim::write_le32(p.data() + 8, sim::kFrameMagic);
    return p;
}

struct Frame {
    int first_read = 0;  // bytes the first 128-byte read delivered
    uint8_t kind = 0;
    uint8_t block = 0;
    uint16_t length = 0;
    uint16_t sequence = 0;
    bool magic_ok = false;
    bool marker_ok = false;
    std::vector<uint8_t> bytes;  // the whole frame as read
    const uint8_t* payload() const { return bytes.data() + 8; }
};

inline Frame read_frame(SimulatedInstrument& sim) {
    Frame f;
    f.bytes.assign(128, 0);
    f.first_read = sim.pipe_read(kReadPipe, f.bytes.data(), 128, 1000);
    if (f.first_read != 128) return f;
    f.kind = f.bytes[0];
    f.block = f.bytes[1];
    f.length = sim::read_le16(f.bytes.data() + 2);
    f.marker_ok = sim::read_le16(f.bytes.data() + 4) == sim::kFrameMarker;
    f.sequence = sim::read_le16(f.bytes.data() + 6);
    if (12 + f.length > 128 && f.length < 8192) {
        const int rest = (f.length + 135) / 128 * 128 - 128;
        f.bytes.resize(static_cast<size_t>(128 + rest));
        if (sim.pipe_read(kReadPipe, f.bytes.data() + 128, rest, 1000) != rest) return f;
    }
    const int magic_at = sim::frame_magic_offset(f.length);
    f.magic_ok = magic_at + 4 <= static_cast<int>(f.bytes.size()) &&
                 sim::read_le32(f.bytes.data() + magic_at) == sim::kFrameMagic;
    return f;
}

// One exchange: request, then its answer.
inline Frame exchange(SimulatedInstrument& sim, uint8_t command, uint8_t key, uint16_t sequence) {
    const auto p = request_packet(command, key, sequence);
    sim.pipe_write(kWritePipe, p.data(), 128, 1000);
    return read_frame(sim);
}

}  // namespace glintdeck::test
