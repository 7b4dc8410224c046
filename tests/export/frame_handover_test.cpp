// The engine hands each new waveform to the export thread: without allocating, only for new
// samples, and the export thread gives every frame its stored waveforms' settings.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "export/export_hub.h"
#include "export/frame_queue.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/engine_fixture.h"

namespace glintdeck {
namespace {

// Follows a waveform from an engine turn into FrameQueue, and from there through ExportHub to its
// sinks. The fixture installs its queue as the engine's frame tap, so a test lets records arrive,
// calls turn() and pops the result with wait_pop. The hub tests leave the engine out: they call
// process_one on the test thread, or feed hub.tap() while the hub's own thread runs.
struct HandoverFixture : test::EngineFixture {
    std::unique_ptr<FrameQueue> queue = std::make_unique<FrameQueue>();
    std::unique_ptr<FrameSnapshot> popped = std::make_unique<FrameSnapshot>();
    HandoverFixture() { engine->set_frame_tap(queue.get()); }
};

TEST(FrameHandover, OnlyNewSamplesAreHandedOverAndTheTurnAllocatesNothing) {
    HandoverFixture f;
    uint8_t ch1[kSampleRecordSize], ch2[kSampleRecordSize];
    test::fill_record(ch1, 90);
    test::fill_record(ch2, 150);

    f.arrive_state([](StateRecord& s) { s.ch2_on = 1; });
    // Read after the arrival and right before the turn, so that allocations made by the fixture
    // itself are not charged to the engine.
    uint64_t before = test::allocation_count();
    f.turn();
    EXPECT_EQ(test::allocation_count() - before, 0u);
    EXPECT_EQ(f.queue->frames_taken(), 0u) << "a state record alone is no new waveform";

    f.arrive_samples(ch1, ch2);
    f.clock.advance(5);
    before = test::allocation_count();
    f.turn();
    EXPECT_EQ(test::allocation_count() - before, 0u);
    ASSERT_EQ(f.queue->frames_taken(), 1u);

    f.turn();  // nothing new
    EXPECT_EQ(f.queue->frames_taken(), 1u);

    ASSERT_TRUE(f.queue->wait_pop(*f.popped, 0));
    EXPECT_EQ(f.popped->frame_number, 1u);
    EXPECT_EQ(f.popped->state.ch2_on, 1);
    EXPECT_EQ(std::memcmp(f.popped->ch1_samples, ch1, kSampleRecordSize), 0);
    EXPECT_EQ(std::memcmp(f.popped->ch2_samples, ch2, kSampleRecordSize), 0);
    // Only one frame was ever queued, so the idle turn above added nothing; a timeout of 0 makes
    // the empty queue answer at once.
    EXPECT_FALSE(f.queue->wait_pop(*f.popped, 0));
}

// An interrupt ends a wait at once, but only once nothing is queued.
TEST(FrameQueue, AnInterruptEndsTheWaitAfterWhatIsQueued) {
    HandoverFixture f;
    uint8_t ch1[kSampleRecordSize], ch2[kSampleRecordSize];
    test::fill_record(ch1, 90);
    test::fill_record(ch2, 150);
    f.arrive_samples(ch1, ch2);
    f.turn();
    // Posted before either pop, while a frame waits: the queue has to remember the interrupt,
    // return the frame first and end the second wait with it.
    f.queue->interrupt();
    EXPECT_TRUE(f.queue->wait_pop(*f.popped, 60'000));
    EXPECT_FALSE(f.queue->wait_pop(*f.popped, 60'000)) << "a minute: the interrupt ends it";
}

TEST(FrameQueue, AFullRingDropsTheOldestFrameAndCountsIt) {
    auto queue = std::make_unique<FrameQueue>();
    auto data = std::make_unique<InstrumentData>();
    // Nobody pops, so the last three pushes overwrite i = 0, 1 and 2 (frames 1 to 3). The oldest
    // survivor is i = 3: frame number 4, first sample 3, tick 3 * 110 = 330.
    for (int i = 0; i < FrameQueue::kCapacity + 3; ++i) {
        data->ch1_samples[0] = static_cast<uint8_t>(i);
        queue->take_frame(*data, static_cast<uint32_t>(i * 110));
    }
    EXPECT_EQ(queue->frames_dropped(), 3u);
    auto out = std::make_unique<FrameSnapshot>();
    ASSERT_TRUE(queue->wait_pop(*out, 0));
    EXPECT_EQ(out->frame_number, 4u);
    EXPECT_EQ(out->ch1_samples[0], 3);
    EXPECT_EQ(out->tick_ms, 330u);
}

// Records whose slot contents change take the settings of that moment.
TEST(ExportHub, StoredWaveformsKeepTheSettingsOfWhenTheyChanged) {
    ExportHub hub;
    auto frame = std::make_unique<FrameSnapshot>();
    frame->state.timebase = 5;
    frame->stored_ch1[3][kStoredEmptyFlag] = 1;
    hub.process_one(*frame);
    EXPECT_EQ(frame->stored_settings[3].timebase, 5) << "first seen";

    frame->state.timebase = 9;  // a later frame, slot unchanged
    hub.process_one(*frame);
    EXPECT_EQ(frame->stored_settings[3].timebase, 5);

    frame->stored_ch1[3][kStoredEmptyFlag] = 0;  // the instrument stored a waveform there
    frame->stored_ch1[3][10] = 77;
    // The new timebase comes in the same frame as the changed contents, so slot 3 takes 12 and
    // keeps it when 14 follows. Slot 4 never changes and stays at the 5 it was first seen with.
    frame->state.timebase = 12;
    hub.process_one(*frame);
    frame->state.timebase = 14;
    hub.process_one(*frame);
    EXPECT_EQ(frame->stored_settings[3].timebase, 12);
    EXPECT_EQ(frame->stored_settings[4].timebase, 5);

    auto latest = std::make_unique<FrameSnapshot>();
    ASSERT_TRUE(hub.latest_frame(*latest));
    EXPECT_EQ(latest->state.timebase, 14);
    EXPECT_EQ(latest->stored_settings[3].timebase, 12);
}

// The counters are plain integers written on the hub's thread, so the test reads them only after
// hub.stop().
struct CountingSink final : FrameSink {
    uint64_t frames = 0;
    uint64_t last_number = 0;
    void write_frame(const FrameSnapshot& f) override {
        ++frames;
        last_number = f.frame_number;
    }
};

TEST(ExportHub, ItsThreadPassesEveryFrameToTheSinksInOrder) {
    ExportHub hub;
    CountingSink sink;
    hub.add_sink(&sink);
    hub.start();
    auto data = std::make_unique<InstrumentData>();
    for (int i = 0; i < 40; ++i) {
        hub.tap().take_frame(*data, static_cast<uint32_t>(i));
        // Draining after every eighth frame lets the export thread catch up with this loop.
        if (i % 8 == 7) {
            ASSERT_TRUE(hub.drain(5000));
        }
    }
    ASSERT_TRUE(hub.drain(5000));
    hub.remove_sink(&sink);
    hub.stop();
    // A frame may still be dropped, so deliveries and drops are added up. The ring drops its
    // oldest frame, which is why number 40 must arrive in any case.
    EXPECT_EQ(sink.frames + hub.frames_dropped(), 40u);
    EXPECT_EQ(sink.last_number, 40u);
    EXPECT_FALSE(hub.drain(0)) << "not running";
}

}  // namespace
}  // namespace glintdeck
