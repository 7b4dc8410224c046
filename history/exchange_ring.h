#pragma once
// The last exchanges of a session: each response frame the link accepted, with the link
// mode it was handled in and the link clock. Slots are reserved once at construction; the
// link thread appends by copying into the oldest slot, so the ring's memory never changes.
// Only the slots appended so far are resident (history/untouched_array.h).
// Exchanges are numbered from the first of the session; the ring keeps [first(), end()).

#include <cstdint>
#include <memory>

#include "history/untouched_array.h"
#include "link/thread_annotations.h"
#include "link/usb_link.h"

namespace glintdeck {

// The bytes that dispatching a frame may look at: its header, a block's fixed payload of
// up to 1024 bytes and the closing magic word, whatever the frame's length said.
inline constexpr int kDispatchedBytes = 8 + 1024 + 4;

struct Exchange {
    uint32_t tick_ms = 0;
    int32_t link_mode = 0;
    int32_t length = 0;  // bytes read for the frame
    int32_t kept = 0;    // bytes kept: at least length and kDispatchedBytes
    uint8_t frame[UsbLink::kRxBufferSize] = {};
};

class ExchangeRing {
  public:
    explicit ExchangeRing(uint32_t capacity);
    ExchangeRing(const ExchangeRing&) = delete;
    ExchangeRing& operator=(const ExchangeRing&) = delete;

    // Link thread. `frame` points at the link's receive buffer, which holds at least
    // kDispatchedBytes bytes whatever `length` is.
    void append(const uint8_t* frame, int length, int32_t link_mode, uint32_t tick_ms);

    uint64_t first() const;
    uint64_t end() const;
    // Copies exchange `index`; false when the ring no longer (or not yet) holds it.
    bool read(uint64_t index, Exchange& out) const;
    // The link clock of exchange `index`; false when not held.
    bool tick_of(uint64_t index, uint32_t& tick) const;

    uint32_t capacity() const { return capacity_; }
    uint64_t memory_bytes() const { return uint64_t{capacity_} * sizeof(Exchange); }

  private:
    const uint32_t capacity_;
    mutable Mutex lock_;  // held only for copies
    // Made at construction, never resized.
    UntouchedArray<Exchange> slots_ GUARDED_BY(lock_);
    uint64_t end_ GUARDED_BY(lock_) = 0;  // exchanges appended since the start
};

}  // namespace glintdeck
