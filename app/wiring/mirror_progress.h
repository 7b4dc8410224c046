#pragma once
// What a snapshot watches while the link mirrors the instrument: the session answers it,
// tests hand in a stand-in.

#include <cstdint>

namespace glintdeck {

class MirrorProgress {
  public:
    virtual ~MirrorProgress() = default;
    virtual bool replaying() const = 0;
    // The replayed capture has nothing more to give.
    virtual bool capture_used_up() const = 0;
    // Every key of --keys has gone out on a request.
    virtual bool all_keys_sent() const = 0;
    // Sample blocks that have come over the link so far.
    virtual uint32_t sample_blocks() const = 0;
};

}  // namespace glintdeck
