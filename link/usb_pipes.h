#pragma once
// The two pipe calls through which the link reaches the instrument. Back ends: the libusb
// device (usb/), the simulated instrument (sim/) and capture replay (usb/).

#include <cstdint>

namespace glintdeck {

// Pipe numbers the link uses.
inline constexpr int kWritePipe = 3;
inline constexpr int kReadPipe = 2;

class UsbPipes {
  public:
    virtual ~UsbPipes() = default;
    // Both calls block at most timeout_ms and return the number of bytes transferred
    // (0 on any failure; never more than length). The link treats anything other than
    // `length` as a failure and learns everything else from how long the call took.
    virtual int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) = 0;
    virtual int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) = 0;
};

}  // namespace glintdeck
