#pragma once
// Reaches a setting by value the way a user would: it presses the instrument's own keys
// and knob steps, one at a time, and decides each next key from the state record the
// instrument sent back after the last one. It carries no model of the instrument's rules
// beyond the front panel's fixed facts (which key opens which page, which soft key steps
// which item, which knob turns which value, how far each knob can travel), so it drives
// the real instrument and the simulated one alike: a knob's direction, the size of its
// steps and the value each step lands on are read back, not predicted.
//
// Before the first key, a value beyond the instrument's range is refused (nothing is
// pressed) and one that already holds needs no key. A path that changes the menu page
// goes back to the page the user had, and switches a channel that opening its page
// switched on off again. Every path is bounded in keys; the caller bounds it in time.
// Plain data and no allocation: one planner per client.

#include <array>
#include <cstdint>

#include "link/state_record.h"
#include "planner/setting.h"

namespace glintdeck {

enum class PlanStart : uint8_t {
    holds,         // nothing to press
    started,       // call next() with the record now, then after each key
    out_of_range,  // beyond what the instrument offers; nothing pressed
    cannot_set,    // no key path reaches it
};

enum class PlanStepKind : uint8_t {
    press,   // press `code`, then call next() once its answer is mirrored
    wait,    // nothing to press yet: call next() again with a later record
    done,    // the setting holds, and the page is back
    failed,  // the record did not move as the path needs (a lost key, a knob at its end)
};

struct PlanStep {
    PlanStepKind kind = PlanStepKind::done;
    uint8_t code = 0;
};

inline constexpr int kMaxPlanKeys = 100;

class PathPlanner {
  public:
    PlanStart start(const Goal& goal, const StateRecord& now);
    PlanStart start(Action action, const StateRecord& now);
    PlanStep next(const StateRecord& now);
    bool active() const { return phase_count_ != 0; }
    void abandon() { phase_count_ = 0; }
    int keys_pressed() const { return keys_; }

  private:
    enum class PhaseKind : uint8_t {
        open_page,         // `key` opens the page `value` names
        cycle,             // `key` steps the goal's item until it holds
        knob,              // knob steps (centre code `key`) towards the goal's value
        press_once,        // `key`, whatever the record says
        wait_stopped,      // no key: until the grid label says stopped
        restore_channels,  // a channel that a page key switched on goes off again
        restore_page,      // back to the page the user had
    };
    struct Phase {
        PhaseKind kind = PhaseKind::press_once;
        uint8_t key = 0;
        uint8_t page = 0;
        Goal goal;
        int presses = 0;
        int max_presses = 0;
    };
    struct KnobState {
        bool have_last = false;
        double last = 0;
        int last_step = 0;  // signed knob step of the last press
        bool clockwise_increases = false;
        bool reversed = false;
        bool stepping_back = false;  // the last press went back to the nearer neighbour
        double unit = 0;             // what one step moves: learned, or the record's unit to start
    };

    void begin(const StateRecord& now);
    void add(const Phase& phase);
    void add_page_path(uint8_t page, const Goal& goal, uint8_t soft_key, int options);
    void add_knob(const Goal& goal, uint8_t centre, const StateRecord& now);
    void add_linear_knob(const Goal& goal, uint8_t centre, const StateRecord& now);
    void finish_with_restore();
    PlanStep press(uint8_t code);
    PlanStep advance(const StateRecord& now);
    // One phase's step, or done when that phase is complete.
    PlanStep phase_step(Phase& phase, const StateRecord& now);
    PlanStep knob_step(Phase& phase, const StateRecord& now);
    PlanStep restore_channels_step(Phase& phase, const StateRecord& now);

    std::array<Phase, 8> phases_{};
    int phase_count_ = 0;
    int current_ = 0;
    int keys_ = 0;
    KnobState knob_{};
    StateRecord original_{};       // the record before the first key
    uint8_t keep_channel_on_ = 0;  // a channel whose display is the goal: left as set
};

// True when the record shows the goal's value: options exactly, volts and seconds to
// within a thousandth.
bool goal_holds(const Goal& goal, const StateRecord& now);

}  // namespace glintdeck
