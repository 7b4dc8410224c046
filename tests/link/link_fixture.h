#pragma once
// A link wired to scripted pipes and a fake clock, attached to a link-mode integer.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "link/link_protocol.h"
#include "link/usb_link.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_pipes.h"

namespace glintdeck::test {

// Bytes that differ from their neighbours, distinct per seed.
inline std::vector<uint8_t> byte_pattern(int size, int seed = 0) {
    std::vector<uint8_t> bytes(size);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed * 13 + 3);
    return bytes;
}

class LinkFixture : public ::testing::Test {
  protected:
    LinkFixture() { link.attach(&mode); }

    // One successful request, so that frames with `sequence` are current.
    void send_one_request() {
        pipes.on_write(ScriptedPipes::kAll);
        ASSERT_EQ(link.send_request(kPollCommand), kStateSent);
    }

    static std::vector<uint8_t> pattern(int size, int seed = 0) { return byte_pattern(size, seed); }

    FakeClock clock{1000};
    ScriptedPipes pipes{clock};
    SharedInstrument shared;
    KeyPosting keys;
    std::atomic<int32_t> mode{kOffline};
    UsbLink link{pipes, clock, shared, keys};
};

}  // namespace glintdeck::test
