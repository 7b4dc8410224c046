#include "link/virtual_timeline.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>

namespace glintdeck {

namespace {

// Some tens of microseconds of spinning (a pause is 40 to 140 cycles): longer than most
// link steps and engine turns.
constexpr int kHandOffSpins = 2000;

// Spinning helps only where the thread waited for runs on another processor meanwhile.
bool several_processors() {
    static const bool several = [] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
        return CPU_COUNT(&allowed) > 1;
    }();
    return several;
}

void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// One participant's permission to run: given by whoever ends its sleep, taken by its own
// thread. A take that spins and finds it given costs no system call, and a give calls the
// kernel only for a thread that has stopped spinning and waits.
class HandOff {
  public:
    void give() EXCLUDES(lock_) {
        MutexLock hold(lock_);
        given_.store(true, std::memory_order_release);
        if (waiting_) wake_.notify_one();
    }
    void take(bool spin) EXCLUDES(lock_) {
        if (spin) {
            for (int i = 0; i < kHandOffSpins; ++i) {
                // Given once per sleep, and only taken here: clearing needs no lock.
                if (given_.exchange(false, std::memory_order_acquire)) return;
                spin_pause();
            }
        }
        MutexLock hold(lock_);
        waiting_ = true;
        while (!given_.exchange(false, std::memory_order_acquire)) wake_.wait(lock_);
        waiting_ = false;
    }

  private:
    Mutex lock_;
    std::condition_variable_any wake_;
    std::atomic<bool> given_{false};
    bool waiting_ GUARDED_BY(lock_) = false;
};

}  // namespace

class VirtualTimeline::Participant final : public Clock {
  public:
    Participant(VirtualTimeline& timeline, int index) : timeline_(timeline), index_(index) {}
    uint32_t tick_ms() override { return timeline_.now_ms(); }
    void sleep_ms(uint32_t ms) override { timeline_.sleep(index_, ms); }

    // Given when this participant's sleep ends; taken by its own thread only.
    HandOff go;

  private:
    VirtualTimeline& timeline_;
    const int index_;
};

VirtualTimeline::VirtualTimeline(double pace) : pace_(pace) {
    MutexLock hold(mutex_);
    anchor_pace();
}

VirtualTimeline::~VirtualTimeline() = default;

Clock& VirtualTimeline::add_participant() {
    MutexLock hold(mutex_);
    const int index = static_cast<int>(participants_.size());
    participants_.push_back(std::make_unique<Participant>(*this, index));
    turns_.emplace_back();
    return *participants_.back();
}

uint32_t VirtualTimeline::now_ms() const {
    MutexLock hold(mutex_);
    return static_cast<uint32_t>(now_);
}

void VirtualTimeline::release(int participant) {
    if (participant != kNobody) participants_[static_cast<size_t>(participant)]->go.give();
}

void VirtualTimeline::sleep(int participant, uint32_t ms) {
    int woken;
    bool spin;
    {
        MutexLock hold(mutex_);
        if (finished_) return;
        Turn& turn = turns_[static_cast<size_t>(participant)];
        turn.wake_at = now_ + ms;
        turn.sleeping = true;
        woken = wake_next();
        spin = pace_ == 0.0 && several_processors();
    }
    // Outside the lock, so that the woken thread does not wake only to wait for it. When
    // this participant's own sleep ends first, it releases itself and runs on.
    release(woken);
    // As fast as possible, the other participant's turn is over within microseconds: a
    // short spin takes the hand-off back without the scheduler, whose wake-up across
    // processors would otherwise be most of a replay's time. On one processor the other
    // thread runs only once this one waits, so it does not spin there.
    participants_[static_cast<size_t>(participant)]->go.take(spin);
}

int VirtualTimeline::next_to_wake() const {
    int next = kNobody;
    for (size_t i = 0; i < turns_.size(); ++i) {
        if (!turns_[i].sleeping) return kNobody;  // someone runs: nobody else may
        if (next == kNobody || turns_[i].wake_at < turns_[static_cast<size_t>(next)].wake_at)
            next = static_cast<int>(i);
    }
    return next;  // the first added among equals, as the loop keeps the earlier one
}

bool VirtualTimeline::idle() const {
    for (const Turn& turn : turns_) {
        if (!turn.sleeping || unlimited_ || turn.wake_at <= limit_) return false;
    }
    return true;
}

// Called whenever a participant falls asleep or the limits change. Marks the participant
// whose turn it is awake and returns it, for the caller to release once it lets go of the
// lock; kNobody when someone runs, the limit is reached or the timeline has finished.
int VirtualTimeline::wake_next() {
    while (!finished_) {
        const int next = next_to_wake();
        if (next == kNobody) return kNobody;
        Turn& turn = turns_[static_cast<size_t>(next)];
        if (!unlimited_ && turn.wake_at > limit_) {
            now_ = limit_;
            if (step_on()) continue;
            settled_.notify_all();
            return kNobody;
        }
        if (pace_ > 0.0) {
            const RealTime due = real_time_of(turn.wake_at);
            if (std::chrono::steady_clock::now() < due) {
                // Anything may change meanwhile (pace, limit, finish): look again after.
                pace_changed_.wait_until(mutex_, due);
                continue;
            }
        }
        if (turn.wake_at > now_) now_ = turn.wake_at;
        turn.sleeping = false;
        return next;
    }
    return kNobody;
}

// At the end of a step of run_until: moves the limit on by a step unless the test holds or
// the steps are used up.
bool VirtualTimeline::step_on() {
    if (done_ == nullptr) return false;
    if ((*done_)()) {
        done_held_ = true;
        return false;
    }
    if (steps_left_ == 0) return false;
    --steps_left_;
    limit_ += step_ms_;
    return true;
}

void VirtualTimeline::run_steps(uint32_t step_ms, int steps, const std::function<bool()>* done) {
    int woken;
    {
        MutexLock hold(mutex_);
        if (finished_) return;
        anchor_pace();  // the time between runs is the caller's, not owed to the pace
        limit_ = now_ + step_ms;
        steps_left_ = steps - 1;
        step_ms_ = step_ms;
        done_ = done;
        done_held_ = false;
        pace_changed_.notify_all();
        woken = wake_next();
    }
    release(woken);
    MutexLock hold(mutex_);
    while (!finished_ && !idle()) settled_.wait(mutex_);
    done_ = nullptr;
}

void VirtualTimeline::run_for(uint32_t ms) {
    run_steps(ms, 1, nullptr);
}

bool VirtualTimeline::run_until(uint32_t step_ms, int most_steps,
                                const std::function<bool()>& done) {
    run_steps(step_ms, std::max(most_steps, 1), &done);
    MutexLock hold(mutex_);
    return done_held_;
}

void VirtualTimeline::run_freely() {
    int woken;
    {
        MutexLock hold(mutex_);
        anchor_pace();
        unlimited_ = true;
        pace_changed_.notify_all();
        woken = wake_next();
    }
    release(woken);
}

void VirtualTimeline::set_pace(double pace) {
    MutexLock hold(mutex_);
    pace_ = pace;
    anchor_pace();
    pace_changed_.notify_all();
}

void VirtualTimeline::finish() {
    std::vector<int> woken;
    {
        MutexLock hold(mutex_);
        finished_ = true;
        for (size_t i = 0; i < turns_.size(); ++i) {
            if (!turns_[i].sleeping) continue;
            turns_[i].sleeping = false;
            woken.push_back(static_cast<int>(i));
        }
        pace_changed_.notify_all();
        settled_.notify_all();
    }
    for (const int participant : woken) release(participant);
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
