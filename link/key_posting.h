#pragma once
// Key codes on their way from the front panel to the instrument: a bounded queue that the
// link drains one code per request packet, in the order the codes were posted.
//
// Who posts: the window thread (key buttons, knob steps, "+" and "-" and their repeats)
// and, with --keys, the link thread itself (KeyFeeder, between two requests). Who takes:
// the link thread, in send_request. The two posters may run at once, so every member is
// guarded by `mutex_`, held only for a few byte copies; posting and taking allocate
// nothing.
//
// The instrument takes about nine requests a second, so the queue holds sixteen codes,
// under two seconds of backlog: a quick flick of the wheel or a burst of clicks arrives
// whole. A code posted while it is full is refused (KeyPost::full) and the caller leaves
// its control as it was, so that the knob picture keeps matching the instrument.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/thread_annotations.h"

namespace glintdeck {

enum class KeyPost : uint8_t {
    queued,   // the code will go out in a later request
    offline,  // link mode 0: the code is discarded, as the instrument cannot take it
    full,     // the queue holds kKeyQueueLength codes: the code is refused
    busy,     // a repeat while a code still waits: skipped, so a hold never runs ahead
};

inline constexpr size_t kKeyQueueLength = 16;

class KeyPosting {
  public:
    // Appends `code` unless the queue is full.
    KeyPost push(uint8_t code);
    // Appends `code` only when no code waits. The repeats of a held control go through
    // here: the hold then runs at the pace the link drains it, and a release stops it
    // within one exchange.
    KeyPost push_if_idle(uint8_t code);
    // The same, and `number` := the code's number among all codes accepted (key_counter
    // once it is queued), for telling when it has gone into a packet (taken_counter).
    KeyPost push_if_idle(uint8_t code, uint32_t& number);
    // The oldest waiting code, removed; false when none waits. Link thread.
    bool take(uint8_t& code);

    size_t waiting() const;
    // Codes accepted since the start (wraps at 2^32).
    uint32_t key_counter() const;
    // Codes taken since the start (wraps at 2^32): the code numbered n has been taken once
    // this has reached n, as codes are taken in the order they were accepted.
    uint32_t taken_counter() const;
    // The waiting codes, oldest first. For tests and diagnostics: it allocates.
    std::vector<uint8_t> waiting_codes() const;

  private:
    KeyPost append_locked(uint8_t code) REQUIRES(mutex_);

    mutable Mutex mutex_;
    std::array<uint8_t, kKeyQueueLength> codes_ GUARDED_BY(mutex_){};  // a ring
    size_t first_ GUARDED_BY(mutex_) = 0;
    size_t count_ GUARDED_BY(mutex_) = 0;
    uint32_t key_counter_ GUARDED_BY(mutex_) = 0;
};

}  // namespace glintdeck
