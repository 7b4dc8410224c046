// Thousands of seeded random frames, mostly almost valid, through the receive and handle
// steps. Each must end in one of the documented results; under the address sanitizer any
// read or write outside a buffer fails the run.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "link_fixture.h"

namespace glintdeck::test {
namespace {

// Builds frames and scripts how they arrive. Every random choice comes from one generator, so
// adding, removing or reordering a draw changes all the frames after it.
class RandomFrames : public LinkFixture {
  protected:
    // The fixed seed repeats the same run with the same build. The distributions are left to the
    // standard library, so another library may give other frames.
    std::mt19937 rng{20261222};

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    // Half the lengths come from the table, which mixes ordinary block sizes with edges: 117 and
    // 120 put the magic beyond the bytes read, and 8180 and 8181 sit on either side of the receive
    // limit. The rest are split between 0 to 9000 and the full 16-bit range.
    uint16_t random_length() {
        static constexpr uint16_t kBlockSizes[] = {0, 96, 498, 512, 1024, 117, 120, 8180, 8181};
        if (chance(50)) return kBlockSizes[uniform(0, std::size(kBlockSizes) - 1)];
        return static_cast<uint16_t>(chance(50) ? uniform(0, 9000) : uniform(0, 65535));
    }

    std::vector<uint8_t> random_frame() {
        static constexpr uint8_t kKinds[] = {'K', '<', 0, 'k', 0xFF};
        // The default marker and magic are valid, so a frame is wrong only where a draw below
        // makes it so.
        FrameFields f;
        f.kind = kKinds[uniform(0, std::size(kKinds) - 1)];
        f.block = static_cast<uint8_t>(chance(80) ? uniform(0, 31) : uniform(0, 255));
        f.len = random_length();
        if (chance(10)) f.marker = static_cast<uint16_t>(uniform(0, 65535));
        // Needs the request to have been sent already, or the echoed sequence would be out of
        // date.
        f.sequence =
            chance(80) ? link.last_sent_sequence() : static_cast<uint16_t>(uniform(0, 65535));
        if (chance(15)) f.magic = static_cast<uint32_t>(rng());
        std::vector<uint8_t> bytes = build_frame(f, byte_pattern(f.len, uniform(0, 9)));
        // Applied to the finished bytes, so it can also hit the header, including the length
        // field.
        if (chance(20)) {
            const int flips = uniform(1, 8);
            for (int i = 0; i < flips; ++i)
                bytes[uniform(0, bytes.size() - 1)] = static_cast<uint8_t>(rng());
        }
        return bytes;
    }

    // Serves the frame in the pieces the link asks for, sometimes cut short or slow.
    void script_reads(const std::vector<uint8_t>& frame) {
        // Relies on build_frame() returning at least 128 bytes, even for an empty payload.
        std::vector<uint8_t> first(frame.begin(), frame.begin() + 128);
        const int first_result = chance(90) ? ScriptedPipes::kAll : uniform(0, 127);
        // Half the durations lie below 666 ms and half at or above it, so a short first piece can
        // end as a fast failure or as a timeout.
        pipes.on_read(first_result, chance(50) ? uniform(0, 665) : uniform(666, 1000), first);
        std::vector<uint8_t> rest(frame.begin() + 128, frame.end());
        if (chance(10)) rest.resize(uniform(0, rest.size()));
        pipes.on_read(chance(90) ? static_cast<int>(rest.size()) : uniform(0, 9000),
                      uniform(0, 1000), std::move(rest));
    }
};

TEST_F(RandomFrames, EndInADocumentedResult) {
    const std::set<int> receive_results{kStateResponseTimedOut, kStateStaleResponse,
                                        kStateBadResponse, kStateResponseReceived,
                                        kStateNotAnswering};
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        pipes.on_write(chance(90) ? ScriptedPipes::kAll : 0, uniform(0, 1000));
        link.send_request(chance(50) ? kPollCommand : kGreetCommand);
        // Set after the request, so that send_request() cannot change the mode the response is
        // judged under.
        mode = uniform(0, 2);

        const auto frame = random_frame();
        script_reads(frame);
        int size_limit = kRxLimit;
        const int result = link.receive_response(size_limit);
        // A frame that ends at its first piece leaves its second read scripted; without this the
        // next frame would receive it.
        pipes.discard_unused();
        ASSERT_TRUE(receive_results.count(result)) << "frame " << i << " gave " << result;
        seen.insert(result);
        if (result != kStateResponseReceived) {
            ASSERT_EQ(size_limit, 0);
            continue;
        }
        // Taken from the bytes served, not from the drawn length, which a changed byte may have
        // replaced. The field is little endian: 0x00, 0x02 gives 512.
        ASSERT_EQ(size_limit, frame[2] | (frame[3] << 8));
        const int next = link.handle_response();
        ASSERT_TRUE(next == kStateGreet || next == kStatePoll);
        // Holds even when the mode was drawn as offline, because handling an accepted frame brings
        // the link at least online.
        ASSERT_TRUE(mode == kOnline || mode == kSynchronised);
    }
    // Fails if a changed seed or percentage stops producing one of the five results, which would
    // quietly weaken the test.
    EXPECT_EQ(seen, receive_results);  // the mix reaches every outcome
}

}  // namespace
}  // namespace glintdeck::test
