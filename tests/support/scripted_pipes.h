#pragma once
// A UsbPipes whose every write and read result is scripted in advance: how many bytes the
// call reports, how long it takes on a FakeClock and, for reads, which bytes it delivers.
// Every call is recorded, written packets with their bytes, for assertions.
//
// Also builds response frames the way the instrument lays them out, so tests can script
// whole exchanges in a line or two.

#include <climits>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

#include "link/usb_pipes.h"
#include "tests/support/fake_clock.h"

namespace glintdeck::test {

struct PipeCall {
    int pipe = 0;
    int length = 0;
    int timeout_ms = 0;
    std::vector<uint8_t> bytes;  // writes: the bytes written; reads: the bytes delivered
};

struct ScriptedResult {
    int result = 0;             // bytes the call reports (clamped to the length asked)
    uint32_t duration_ms = 0;   // how far the call moves the clock
    std::vector<uint8_t> data;  // reads: copied to the buffer, at most `length` bytes
};

class ScriptedPipes final : public UsbPipes {
  public:
    // As a scripted result: the call reports exactly the length it was asked for.
    static constexpr int kAll = INT_MAX;

    explicit ScriptedPipes(FakeClock& clock) : clock_(clock) {}

    void on_write(int result, uint32_t duration_ms = 0);
    void on_read(int result, uint32_t duration_ms = 0, std::vector<uint8_t> data = {});
    // What calls beyond the script do; by default they fail at once with 0 bytes, as with
    // no device attached.
    void when_unscripted(int result, uint32_t duration_ms);

    // Scripts the reads the link makes for this frame: the first 128 bytes, then the rest
    // up to 8 + len rounded up to 128 when the frame is longer than one piece.
    void serve_frame(const std::vector<uint8_t>& frame, uint32_t first_read_ms = 0);

    int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) override;
    int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) override;

    std::vector<PipeCall> writes() const;
    std::vector<PipeCall> reads() const;
    size_t unused_writes() const;
    size_t unused_reads() const;
    // Forgets the scripted results no call has used (a frame rejected early leaves some).
    void discard_unused();

  private:
    ScriptedResult next(std::deque<ScriptedResult>& script);

    FakeClock& clock_;
    mutable std::mutex lock_;  // guards everything below
    std::deque<ScriptedResult> write_script_;
    std::deque<ScriptedResult> read_script_;
    ScriptedResult unscripted_;
    std::vector<PipeCall> writes_;
    std::vector<PipeCall> reads_;
};

// Header fields of a response frame; the defaults make a valid "K" state-record frame
// answering the first request.
struct FrameFields {
    uint8_t kind = 'K';
    uint8_t block = 9;
    uint16_t len = 96;
    uint16_t marker = 0x010A;
    uint16_t sequence = 1;
    uint32_t magic = 0x55AA5AA5;
};

// The frame's bytes: header, payload (at most `len` bytes of it, the rest zero), the magic
// at 8 + len rounded up to 4, zero padding up to the bytes the link reads for it (and
// further when the magic lies beyond them).
std::vector<uint8_t> build_frame(const FrameFields& fields, std::span<const uint8_t> payload = {});

}  // namespace glintdeck::test
