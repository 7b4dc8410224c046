#pragma once
// Where the link hands over each response frame it accepted, before acting on it, for a
// keeper of the session's past (history/). Called on the link thread with the bytes read
// into the receive buffer; the receiver copies them into storage it made beforehand and
// returns at once, allocating nothing and never waiting for its own readers for long.

#include <cstdint>

namespace glintdeck {

class ExchangeTap {
  public:
    virtual ~ExchangeTap() = default;
    // `frame`: the `length` bytes read for the frame (the first piece and the rest);
    // `link_mode`: the mode the frame is handled in; `tick_ms`: the link clock.
    virtual void take_exchange(const uint8_t* frame, int length, int32_t link_mode,
                               uint32_t tick_ms) = 0;
};

}  // namespace glintdeck
