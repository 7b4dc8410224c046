#pragma once
// Plays a capture file (see capture_format.h) back as the instrument. Reads return the
// recorded bytes in order, a read recorded as timed out first waits out the timeout, and
// the first read after each write carries that write's sequence number so that recorded
// frames pass the link's sequence check. Writes succeed while records remain. When the
// records are used up every call fails at once, as an unplugged instrument would.
//
// Only the link thread calls the pipes; nothing is allocated per call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/usb_pipes.h"
#include "usb/capture_format.h"

namespace glintdeck {

class CaptureReplay final : public UsbPipes {
  public:
    // nullptr, with `error` set to one line naming the file and the damage, when the file
    // cannot be read or is not an intact capture.
    static std::unique_ptr<CaptureReplay> open(const std::string& path, Clock& clock,
                                               std::string& error);
    // The same over bytes already in memory (error without a file name).
    static std::unique_ptr<CaptureReplay> from_bytes(std::vector<uint8_t> bytes, Clock& clock,
                                                     std::string& error);

    int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) override;
    int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) override;

    size_t records_left() const { return records_.size() - next_; }

  private:
    CaptureReplay(std::vector<uint8_t> bytes, std::vector<CaptureRecord> records, Clock& clock);

    // All members belong to the link thread.
    const std::vector<uint8_t> bytes_;
    const std::vector<CaptureRecord> records_;
    Clock& clock_;
    size_t next_ = 0;
    bool sequence_pending_ = false;
    uint8_t sequence_[2] = {};
};

}  // namespace glintdeck
