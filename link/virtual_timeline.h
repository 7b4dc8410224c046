#pragma once
// Time for a replayed capture. Each thread that sleeps (the link, the engine) gets its own
// Clock on one virtual timeline, and the timeline lets one of them run at a time: when all
// sleep, the one whose sleep ends first wakes (on a tie, the one added first) and virtual
// time jumps to its wake-up. The order of link steps and engine turns is then fixed by the
// capture alone, and a minute of capture replays in the CPU time it needs.
//
// Each participant waits on a hand-off of its own, so a hand-off wakes exactly the thread
// whose turn it is, and a thread whose own sleep ends first goes on without a wake-up.
//
// A thread outside the timeline (a snapshot's) decides how far it runs: run_for lets the
// participants go on until every one sleeps beyond a limit. A pace other than 0 also
// holds each wake-up back to real time divided by the pace.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "link/clock.h"
#include "link/thread_annotations.h"

namespace glintdeck {

class VirtualTimeline {
  public:
    // `pace`: virtual milliseconds per real one; 0 as fast as possible. Participants do not
    // run until run_for or run_freely lets them.
    explicit VirtualTimeline(double pace = 0.0);
    ~VirtualTimeline();
    VirtualTimeline(const VirtualTimeline&) = delete;
    VirtualTimeline& operator=(const VirtualTimeline&) = delete;

    // The clock of one thread. Every participant is added before any of their threads
    // starts, and each thread sleeps only on its own clock; the timeline waits for every
    // participant to reach its first sleep before time moves.
    Clock& add_participant() EXCLUDES(mutex_);

    // Lets the participants run until each one sleeps past `ms` more virtual milliseconds,
    // and returns then (virtual time stands at the limit).
    void run_for(uint32_t ms) EXCLUDES(mutex_);
    // Like run_for(step_ms) up to `most_steps` times over, stopping early after the first
    // step at whose end `done` holds; true then. `done` is called with every participant
    // asleep, on whichever thread fell asleep last and with the timeline locked: it may
    // look at what the participants share, not call the timeline. The steps follow one
    // another without a return to the caller in between.
    bool run_until(uint32_t step_ms, int most_steps, const std::function<bool()>& done)
        EXCLUDES(mutex_);
    // Lifts the limit for good: the participants run on at the pace.
    void run_freely() EXCLUDES(mutex_);
    void set_pace(double pace) EXCLUDES(mutex_);
    // Leaves lockstep: every sleep from now on returns at once and the participants run
    // side by side, so that their threads can be stopped and joined.
    void finish() EXCLUDES(mutex_);

    uint32_t now_ms() const EXCLUDES(mutex_);

  private:
    class Participant;
    // Where a participant stands. A participant is awake from its start until its first
    // sleep.
    struct Turn {
        bool sleeping = false;
        uint64_t wake_at = 0;
    };
    using RealTime = std::chrono::steady_clock::time_point;
    static constexpr int kNobody = -1;

    void sleep(int participant, uint32_t ms) EXCLUDES(mutex_);
    int wake_next() REQUIRES(mutex_);
    int next_to_wake() const REQUIRES(mutex_);
    bool idle() const REQUIRES(mutex_);
    bool step_on() REQUIRES(mutex_);
    void run_steps(uint32_t step_ms, int steps, const std::function<bool()>* done) EXCLUDES(mutex_);
    void release(int participant) EXCLUDES(mutex_);
    void anchor_pace() REQUIRES(mutex_);
    RealTime real_time_of(uint64_t virtual_ms) const REQUIRES(mutex_);

    mutable Mutex mutex_;
    // Wakes a wait for a paced wake-up when the pace, the limit or the end changes.
    std::condition_variable_any pace_changed_;
    // Wakes run_for's caller when every participant sleeps past the limit, or at the end.
    std::condition_variable_any settled_;
    // Fixed before the threads start; each one's hand-off is given once for every time its
    // Turn goes from sleeping to awake.
    std::vector<std::unique_ptr<Participant>> participants_;
    std::vector<Turn> turns_ GUARDED_BY(mutex_);
    uint64_t now_ GUARDED_BY(mutex_) = 0;
    uint64_t limit_ GUARDED_BY(mutex_) = 0;
    // run_until's steps still to go after the one under way, their length and its test.
    int steps_left_ GUARDED_BY(mutex_) = 0;
    uint32_t step_ms_ GUARDED_BY(mutex_) = 0;
    const std::function<bool()>* done_ GUARDED_BY(mutex_) = nullptr;
    bool done_held_ GUARDED_BY(mutex_) = false;
    bool unlimited_ GUARDED_BY(mutex_) = false;
    bool finished_ GUARDED_BY(mutex_) = false;
    double pace_ GUARDED_BY(mutex_);
    RealTime pace_anchor_real_ GUARDED_BY(mutex_);
    uint64_t pace_anchor_virtual_ GUARDED_BY(mutex_) = 0;
};

}  // namespace glintdeck
