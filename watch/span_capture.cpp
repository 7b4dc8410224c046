/*
 * Builds a capture of a range of recorded exchanges in memory and writes it out in one go. The
 * settings at the first exchange come from a redraw and go in front as a synchronising frame, so
 * that a replay starts from them; the recorded exchanges follow with their own times.
 */
#include "watch/span_capture.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "export/safe_file.h"
#include "history/capture_bytes.h"
#include "history/screen_history.h"
#include "link/link_protocol.h"
#include "link/request_packet.h"
#include "sim/state_record_encoder.h"
#include "sim/wire_format.h"
#include "usb/capture_format.h"

namespace glintdeck {

namespace {

constexpr uint8_t kStateBlock = 9;

}  // namespace

Outcome write_span_capture(ScreenHistory& history, uint64_t first, uint64_t last,
                           const std::string& path) {
    StateRecord settings;
    // Only the settings are wanted here, so the surface has no pixels.
    if (!history.redraw_aside(first, RgbSurface{nullptr, 0}, &settings))
        return Outcome::failure(path + ": the history no longer holds that span");
    uint8_t record[kStateRecordSize];
    sim::encode_state_record(settings, record);
    std::vector<uint8_t> lead(UsbLink::kRxBufferSize);
    const int lead_length =
        sim::write_frame(lead.data(), static_cast<int>(lead.size()), kKindSynchronising,
                         kStateBlock, record, kStateRecordSize, 0);
    CaptureBytes capture;
    const int64_t first_us = history.frame_time_us(first);
    // Stamped two read sleeps before the first exchange, in microseconds, so that times keep
    // rising: a sleep of 5 ms would put it 10000 us earlier.
    capture.exchange(kGreetCommand, lead.data(), lead_length,
                     first_us - 2 * kSleepBeforeReadMs * 1000);
    auto exchange = std::make_unique<Exchange>();
    // Both ends are included: 5 to 7 gives three exchanges.
    for (uint64_t index = first; index <= last; ++index) {
        // An exchange may be gone by now; returning here leaves no file, as nothing has been
        // written yet.
        if (!history.ring().read(index, *exchange))
            return Outcome::failure(path + ": the history no longer holds that span");
        capture.exchange(kPollCommand, exchange->frame, exchange->length,
                         history.frame_time_us(index));
    }
    const Outcome written = write_file_safely(path, capture.bytes());
    if (written.ok()) return {};
    return Outcome::failure(path + ": " + written.reason(), written.error_number());
}

}  // namespace glintdeck
