#pragma once
// The hand-over of new waveforms from the engine thread to the export thread: a ring of
// frame snapshots made once, one producer and one consumer. The engine copies its data in
// under a short lock and never waits for the consumer; when the ring is full the oldest
// frame is dropped and counted, so a stalled disk never slows the mirrored screen.

#include <condition_variable>
#include <cstdint>
#include <memory>

#include "display/engine/frame_tap.h"
#include "export/frame_snapshot.h"
#include "link/thread_annotations.h"

namespace glintdeck {

class FrameQueue final : public FrameTap {
  public:
    static constexpr int kCapacity = 16;  // nearly two seconds of frames

    FrameQueue();

    // Engine thread: numbers the frame (from 1) and queues a copy. Allocates nothing.
    void take_frame(const InstrumentData& data, uint32_t tick_ms) override;

    // Consumer thread: the oldest queued frame into `out`; false when none came within
    // `timeout_ms` or interrupt() was called with nothing queued. Only the data, frame
    // number and tick are set.
    bool wait_pop(FrameSnapshot& out, int timeout_ms);
    // Ends the consumer's wait at once (it is stopping), after what is queued.
    void interrupt();

    uint64_t frames_taken() const;
    uint64_t frames_dropped() const;

  private:
    mutable Mutex lock_;
    std::condition_variable_any arrived_;  // waits on lock_
    std::unique_ptr<FrameSnapshot[]> ring_ GUARDED_BY(lock_);
    int first_ GUARDED_BY(lock_) = 0;
    int count_ GUARDED_BY(lock_) = 0;
    uint64_t taken_ GUARDED_BY(lock_) = 0;
    uint64_t dropped_ GUARDED_BY(lock_) = 0;
    bool interrupted_ GUARDED_BY(lock_) = false;
};

}  // namespace glintdeck
