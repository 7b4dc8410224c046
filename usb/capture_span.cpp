/*
 * Measures a capture by hopping from one record header to the next and seeking over the packet
 * bytes, so memory use does not grow with the file.
 */
#include "usb/capture_span.h"

#include <cstdio>

#include "usb/capture_format.h"

namespace glintdeck {

int64_t capture_span_us(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return -1;
    // Walks the pcap record headers: seconds, microseconds, bytes stored, bytes on the wire.
    uint8_t header[kPcapRecordHeaderSize];
    // -1 also marks that no record has been read yet, so the first stamp only sets the baseline.
    int64_t span = -1;
    int64_t previous = 0;
    bool ok = std::fseek(f, static_cast<long>(kPcapFileHeaderSize), SEEK_SET) == 0;
    while (ok && std::fread(header, 1, sizeof header, f) == sizeof header) {
        auto u32 = [&](size_t at) {
            return static_cast<uint32_t>(header[at]) | static_cast<uint32_t>(header[at + 1]) << 8 |
                   static_cast<uint32_t>(header[at + 2]) << 16 |
                   static_cast<uint32_t>(header[at + 3]) << 24;
        };
        // Widened before multiplying, since seconds times a million overflows 32 bits.
        const int64_t stamp = static_cast<int64_t>(u32(0)) * 1'000'000 + u32(4);
        if (span < 0) {
            span = 0;
        } else if (stamp > previous) {
            span += stamp - previous;
        }
        // Follows backward stamps too: 10, 4, 7 add 0, then 3.
        previous = stamp;
        // A seek past a cut-off end can succeed; the short read after it ends the loop and keeps
        // the span so far.
        ok = std::fseek(f, static_cast<long>(u32(8)), SEEK_CUR) == 0;
    }
    std::fclose(f);
    return span;
}

}  // namespace glintdeck
