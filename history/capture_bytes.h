#pragma once
// A capture built in memory, exchange by exchange, as the link would have recorded it: the
// request before the link's wait, then the frame that answered it, read in the link's
// pieces. Written captures of the history and of the watch's catch spans both use it, so
// that --replay reads them exactly as it reads a recording.

#include <cstdint>
#include <vector>

namespace glintdeck {

class CaptureBytes {
  public:
    CaptureBytes();
    // A request carrying `command` and the frame that answered it, read at `read_us`.
    void exchange(uint8_t command, const uint8_t* frame, int length, int64_t read_us);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    void record(uint8_t type, uint8_t endpoint, int64_t stamp_us, const uint8_t* data, int length);

    std::vector<uint8_t> bytes_;
    uint64_t id_ = 1;
};

}  // namespace glintdeck
