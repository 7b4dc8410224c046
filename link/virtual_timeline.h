#pragma once
// Time for a replayed capture. Each thread that sleeps (the link, the engine) gets its own
// Clock on one virtual timeline, and the timeline lets one of them run at a time: when all
// sleep, the one whose sleep ends first wakes (on a tie, the one added first) and virtual
// time jumps to its wake-up. The order of link steps and engine turns is then fixed by the
// capture alone, and a minute of capture replays in the CPU time it needs.
//
// A thread outside the timeline (a snapshot's) decides how far it runs: run_for lets the
// participants go on until every one sleeps beyond a limit. A pace other than 0 also
// holds each wake-up back to real time divided by the pace.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "link/clock.h"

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
    Clock& add_participant();

    // Lets the participants run until each one sleeps past `ms` more virtual milliseconds,
    // and returns then (virtual time stands at the limit).
    void run_for(uint32_t ms);
    // Lifts the limit for good: the participants run on at the pace.
    void run_freely();
    void set_pace(double pace);
    // Leaves lockstep: every sleep from now on returns at once and the participants run
    // side by side, so that their threads can be stopped and joined.
    void finish();

    uint32_t now_ms() const;

  private:
    class Participant;
    using Lock = std::unique_lock<std::mutex>;
    using RealTime = std::chrono::steady_clock::time_point;

    void sleep(Participant& sleeper, uint32_t ms);
    void wake_next(Lock& lock);
    Participant* next_to_wake() const;
    bool idle() const;
    void anchor_pace();
    RealTime real_time_of(uint64_t virtual_ms) const;

    mutable std::mutex mutex_;  // guards everything below and the participants' state
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Participant>> participants_;  // fixed before threads start
    uint64_t now_ = 0;
    uint64_t limit_ = 0;
    bool unlimited_ = false;
    bool finished_ = false;
    double pace_;
    RealTime pace_anchor_real_;
    uint64_t pace_anchor_virtual_ = 0;
};

}  // namespace glintdeck
