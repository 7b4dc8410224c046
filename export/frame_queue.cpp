/*
 * Passes frames between two threads through a fixed ring, in which first_ is the oldest frame and
 * count_ says how many follow from there. Both sides copy under lock_, so a slot is never
 * overwritten while it is being read.
 */
#include "export/frame_queue.h"

#include <chrono>

namespace glintdeck {

FrameQueue::FrameQueue() : ring_(std::make_unique<FrameSnapshot[]>(kCapacity)) {}

void FrameQueue::take_frame(const InstrumentData& data, uint32_t tick_ms) {
    {
        const MutexLock hold(lock_);
        if (count_ == kCapacity) {
            // Dropping the oldest frees the slot used next: with first_ 15 and 16 queued, first_
            // becomes 0, count_ 15, and the new frame lands in slot 15.
            first_ = (first_ + 1) % kCapacity;
            --count_;
            ++dropped_;
        }
        FrameSnapshot& slot = ring_[(first_ + count_) % kCapacity];
        copy_frame_data(data, slot);
        // Dropped frames keep their numbers, so a gap shows the consumer a loss.
        slot.frame_number = ++taken_;
        slot.tick_ms = tick_ms;
        ++count_;
    }
    arrived_.notify_one();
}

bool FrameQueue::wait_pop(FrameSnapshot& out, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    const MutexLock hold(lock_);
    // The wait releases and retakes lock_ itself; the loop keeps count_ where clang sees
    // the lock held.
    while (count_ == 0 && !interrupted_)
        if (arrived_.wait_until(lock_, deadline) == std::cv_status::timeout && count_ == 0 &&
            !interrupted_)
            return false;
    // Still empty here means interrupted. The flag is cleared only now, so queued frames are
    // delivered first and later waits work again.
    if (count_ == 0) {
        interrupted_ = false;
        return false;
    }
    const FrameSnapshot& slot = ring_[first_];
    copy_frame_data(slot, out);
    out.frame_number = slot.frame_number;
    out.tick_ms = slot.tick_ms;
    first_ = (first_ + 1) % kCapacity;
    --count_;
    return true;
}

void FrameQueue::interrupt() {
    {
        const MutexLock hold(lock_);
        interrupted_ = true;
    }
    arrived_.notify_one();
}

uint64_t FrameQueue::frames_taken() const {
    const MutexLock hold(lock_);
    return taken_;
}

uint64_t FrameQueue::frames_dropped() const {
    const MutexLock hold(lock_);
    return dropped_;
}

}  // namespace glintdeck
