// libFuzzer target: the fuzz input is what the read pipe delivers. Up to four exchanges
// (request, frame, handling, dispatch) run on one link, so later frames meet the bytes
// earlier ones left in the receive buffer. Any result outside the documented set traps.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "link/link_protocol.h"
#include "link/usb_link.h"

namespace {

using namespace glintdeck;

// Serves the fuzz bytes in order; a read the bytes cannot fill comes back short, quickly or
// slowly as the control byte says.
class FuzzPipes final : public UsbPipes {
  public:
    FuzzPipes(const uint8_t* data, size_t size, Clock& clock, bool slow)
        : data_(data), size_(size), clock_(clock), slow_(slow) {}

    int pipe_write(int, const uint8_t*, int length, int) override { return length; }

    int pipe_read(int, uint8_t* buffer, int length, int) override {
        const size_t n = std::min(size_ - served_, static_cast<size_t>(std::max(length, 0)));
        if (n > 0) std::memcpy(buffer, data_ + served_, n);
        served_ += n;
        if (static_cast<int>(n) != length && slow_) clock_.sleep_ms(1000);
        return static_cast<int>(n);
    }

    bool exhausted() const { return served_ >= size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t served_ = 0;
    Clock& clock_;
    bool slow_;
};

class StillClock final : public Clock {
  public:
    uint32_t tick_ms() override { return now_; }
    void sleep_ms(uint32_t ms) override { now_ += ms; }

  private:
    uint32_t now_ = 0;
};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t control = data[0];
    StillClock clock;
    FuzzPipes pipes(data + 1, size - 1, clock, (control & 4) != 0);
    auto shared = std::make_unique<SharedInstrument>();
    KeyPosting keys;
    auto link = std::make_unique<UsbLink>(pipes, clock, *shared, keys);
    std::atomic<int32_t> mode{std::min(control & 3, 2)};
    link->attach(&mode);

    for (int exchange = 0; exchange < 4 && !pipes.exhausted(); ++exchange) {
        check(link->send_request(kPollCommand) == kStateSent);
        int size_limit = kRxLimit;
        const int result = link->receive_response(size_limit);
        check(result == kStateResponseTimedOut || result == kStateStaleResponse ||
              result == kStateBadResponse || result == kStateResponseReceived ||
              result == kStateNotAnswering);
        if (result != kStateResponseReceived) {
            check(size_limit == 0);
            continue;
        }
        check(size_limit >= 0 && size_limit + 12 <= kRxLimit);
        const int next = link->handle_response();
        check(next == kStateGreet || next == kStatePoll);
        check(mode == kOnline || mode == kSynchronised);
    }
    return 0;
}
