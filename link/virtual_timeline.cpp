#include "link/virtual_timeline.h"

namespace glintdeck {

class VirtualTimeline::Participant final : public Clock {
  public:
    explicit Participant(VirtualTimeline& timeline) : timeline_(timeline) {}
    uint32_t tick_ms() override { return timeline_.now_ms(); }
    void sleep_ms(uint32_t ms) override { timeline_.sleep(*this, ms); }

    // Guarded by the timeline's mutex. A participant is awake from its start until its
    // first sleep.
    bool sleeping = false;
    uint64_t wake_at = 0;

  private:
    VirtualTimeline& timeline_;
};

VirtualTimeline::VirtualTimeline(double pace) : pace_(pace) {
    anchor_pace();
}

VirtualTimeline::~VirtualTimeline() = default;

Clock& VirtualTimeline::add_participant() {
    std::lock_guard<std::mutex> hold(mutex_);
    participants_.push_back(std::make_unique<Participant>(*this));
    return *participants_.back();
}

uint32_t VirtualTimeline::now_ms() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return static_cast<uint32_t>(now_);
}

void VirtualTimeline::sleep(Participant& sleeper, uint32_t ms) {
    Lock lock(mutex_);
    if (finished_) return;
    sleeper.wake_at = now_ + ms;
    sleeper.sleeping = true;
    wake_next(lock);
    changed_.wait(lock, [&] { return !sleeper.sleeping || finished_; });
    sleeper.sleeping = false;
}

VirtualTimeline::Participant* VirtualTimeline::next_to_wake() const {
    Participant* next = nullptr;
    for (const auto& p : participants_) {
        if (!p->sleeping) return nullptr;  // someone runs: nobody else may
        if (next == nullptr || p->wake_at < next->wake_at) next = p.get();
    }
    return next;  // the first added among equals, as the loop keeps the earlier one
}

bool VirtualTimeline::idle() const {
    for (const auto& p : participants_) {
        if (!p->sleeping || unlimited_ || p->wake_at <= limit_) return false;
    }
    return true;
}

// Called whenever a participant falls asleep or the limits change.
void VirtualTimeline::wake_next(Lock& lock) {
    while (!finished_) {
        Participant* next = next_to_wake();
        if (next == nullptr) return;
        if (!unlimited_ && next->wake_at > limit_) {
            now_ = limit_;
            changed_.notify_all();  // run_for's caller waits for this
            return;
        }
        if (pace_ > 0.0) {
            const RealTime due = real_time_of(next->wake_at);
            if (std::chrono::steady_clock::now() < due) {
                // Anything may change meanwhile (pace, limit, finish): look again after.
                changed_.wait_until(lock, due);
                continue;
            }
        }
        if (next->wake_at > now_) now_ = next->wake_at;
        next->sleeping = false;
        changed_.notify_all();
        return;
    }
}

void VirtualTimeline::run_for(uint32_t ms) {
    Lock lock(mutex_);
    if (finished_) return;
    anchor_pace();  // the time between runs is the caller's, not owed to the pace
    limit_ = now_ + ms;
    wake_next(lock);
    changed_.wait(lock, [&] { return finished_ || idle(); });
}

void VirtualTimeline::run_freely() {
    Lock lock(mutex_);
    anchor_pace();
    unlimited_ = true;
    wake_next(lock);
}

void VirtualTimeline::set_pace(double pace) {
    Lock lock(mutex_);
    pace_ = pace;
    anchor_pace();
    changed_.notify_all();
}

void VirtualTimeline::finish() {
    std::lock_guard<std::mutex> hold(mutex_);
    finished_ = true;
    changed_.notify_all();
}

void VirtualTimeline::anchor_pace() {
    pace_anchor_real_ = std::chrono::steady_clock::now();
    pace_anchor_virtual_ = now_;
}

VirtualTimeline::RealTime VirtualTimeline::real_time_of(uint64_t virtual_ms) const {
    const double real_ms = static_cast<double>(virtual_ms - pace_anchor_virtual_) / pace_;
    return pace_anchor_real_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double, std::milli>(real_ms));
}

}  // namespace glintdeck
