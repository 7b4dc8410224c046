#include "planner/path_planner.h"

#include <algorithm>
#include <cmath>

#include "export/waveform_scales.h"
#include "planner/setting_values.h"

namespace glintdeck {

namespace {

// Key codes of the front panel.
constexpr uint8_t kSoftKey1 = 0;  // F1; F2..F5 follow
constexpr uint8_t kCh1Menu = 5, kMathMenu = 6, kCh2Menu = 7;
constexpr uint8_t kSingleSeq = 10, kAutoSet = 11, kRunStop = 12, kTrigMenu = 13;
constexpr uint8_t kDisplayKey = 15, kMeasureKey = 16, kAcquireKey = 17;
constexpr uint8_t kShiftGears = 9;
constexpr uint8_t kWaveformKey = 21, kSetupKey = 22;
// Knob centre codes: a step of a (-15..15) is the code centre + a.
constexpr uint8_t kCh1Position = 48, kCh2Position = 80, kHorizontalPosition = 112;
constexpr uint8_t kTriggerLevel = 144, kCh1VoltsPerDiv = 176, kCh2VoltsPerDiv = 208;
constexpr uint8_t kTimePerDiv = 240;
constexpr int kLargestKnobStep = 15;

// The menu page identifiers equal the keys that open them; every id without a page of its
// own shows the trigger page, which TRIG MENU opens.
constexpr uint8_t kTriggerPage = kTrigMenu;

// The front panel's fixed travel: volts per division 2 mV to 5 V (times the probe), a
// channel's zero level and the trigger level five divisions either side of the centre and
// of the zero level, the horizontal position from the trigger point on the right edge
// (125 columns before the centre) to 1000 columns after it, timebases 0..30.
constexpr double kSmallestVoltsPerDiv = 0.002;
constexpr double kLargestVoltsPerDiv = 5.0;
constexpr int kTravelUnits = 125;
constexpr int kEarliestColumn = -125, kLatestColumn = 1000;
constexpr uint8_t kSlowestTimebase = 30;
constexpr int kProbeFactors[] = {1, 10, 100, 1000};

constexpr double kRelativeTolerance = 1e-3;
// Beyond this many units a linear knob goes the most of the way with SHIFT GEARS toggled
// (five times the step; the record does not say which gear is in, so the path toggles it
// twice and learns each step's size from the move).
constexpr double kGearedDistanceUnits = 60;
constexpr double kFarAway = 1e6;  // a target no knob reaches: turn until a mode changes

bool has_own_page(uint8_t id) {
    switch (id) {
        case kCh1Menu:
        case kMathMenu:
        case kCh2Menu:
        case kDisplayKey:
        case kAcquireKey:
        case kWaveformKey:
        case kSetupKey:
        case kMeasureTypesPage:
        case kMeasureSourcesPage:
            return true;
        default:
            return false;
    }
}

bool on_page(const StateRecord& s, uint8_t page) {
    if (page == kTriggerPage) return !has_own_page(s.menu_id);
    return s.menu_id == page;
}

uint8_t key_of_page(uint8_t id) {
    if (is_measure_page(id)) return kMeasureKey;
    return has_own_page(id) ? id : kTrigMenu;
}

bool is_logarithmic(Setting s) {
    return s == Setting::channel_scale || s == Setting::channel_range ||
           s == Setting::timebase_scale || s == Setting::timebase_range;
}

bool is_option(Setting s) {
    return !is_logarithmic(s) && s != Setting::channel_offset && s != Setting::timebase_position &&
           s != Setting::trigger_level;
}

int trigger_channel(const StateRecord& s) {
    return s.trig_channel == 0 ? 1 : 2;
}

// Value of one knob step of a setting that moves linearly; nullopt when unknown.
std::optional<double> linear_unit(const Goal& goal, const StateRecord& s) {
    switch (goal.setting) {
        case Setting::channel_offset:
            return volts_per_unit(s, goal.channel);
        case Setting::trigger_level:
            return volts_per_unit(s, trigger_channel(s));
        case Setting::timebase_position:
            return seconds_per_column(s);
        default:
            return std::nullopt;
    }
}

// Inside [low, high], give or take the rounding of a decimal number sent as text.
bool within(double value, double low, double high) {
    constexpr double kSlack = 1e-9;
    return value >= low - std::abs(low) * kSlack - 1e-15 &&
           value <= high + std::abs(high) * kSlack + 1e-15;
}

double seconds_per_division_of(uint8_t timebase) {
    StateRecord s;
    s.timebase = timebase;
    return setting_value(s, Setting::timebase_scale, 0).value_or(0);
}

bool timebase_mode_is(const StateRecord& s, uint8_t mode) {
    return setting_value(s, Setting::timebase_mode, 0) == static_cast<double>(mode);
}

}  // namespace

bool goal_holds(const Goal& goal, const StateRecord& now) {
    const auto value = setting_value(now, goal.setting, goal.channel);
    if (!value) return false;
    if (is_option(goal.setting)) return *value == std::round(goal.value);
    if (is_logarithmic(goal.setting))
        return goal.value > 0 && std::abs(*value / goal.value - 1) < kRelativeTolerance;
    const auto unit = linear_unit(goal, now);
    return unit && std::abs(*value - goal.value) <= *unit / 2 * (1 + 1e-9);
}

void PathPlanner::begin(const StateRecord& now) {
    phase_count_ = 0;
    current_ = 0;
    keys_ = 0;
    knob_ = {};
    original_ = now;
    keep_channel_on_ = 0;
}

void PathPlanner::add(const Phase& phase) {
    if (phase_count_ < static_cast<int>(phases_.size())) phases_[phase_count_++] = phase;
}

void PathPlanner::add_page_path(uint8_t page, const Goal& goal, uint8_t soft_key, int options) {
    add({PhaseKind::open_page, key_of_page(page), page, {}, 0, 2});
    add({PhaseKind::cycle, soft_key, page, goal, 0, options});
}

void PathPlanner::add_knob(const Goal& goal, uint8_t centre, const StateRecord& now) {
    add({PhaseKind::knob, centre, 0, goal, 0, kMaxPlanKeys});
    // Guess the sense of the knobs as the front panel labels them (clockwise: traces and
    // level up, smaller volts and time per division, trigger point to the left); the
    // first step that moves the wrong way turns it round.
    knob_.clockwise_increases =
        !(goal.setting == Setting::channel_scale || goal.setting == Setting::channel_range ||
          goal.setting == Setting::timebase_scale || goal.setting == Setting::timebase_range ||
          goal.setting == Setting::timebase_mode || goal.setting == Setting::channel_offset);
    knob_.unit = linear_unit(goal, now).value_or(0);
}

void PathPlanner::add_linear_knob(const Goal& goal, uint8_t centre, const StateRecord& now) {
    const auto unit = linear_unit(goal, now);
    const auto value = setting_value(now, goal.setting, goal.channel);
    const bool far =
        unit && value && *unit > 0 && std::abs(goal.value - *value) / *unit > kGearedDistanceUnits;
    if (far) {
        add({PhaseKind::press_once, kShiftGears, 0, {}, 0, 1});
        add_knob(goal, centre, now);
        add({PhaseKind::press_once, kShiftGears, 0, {}, 0, 1});
    }
    add_knob(goal, centre, now);
}

void PathPlanner::finish_with_restore() {
    add({PhaseKind::restore_channels, 0, 0, {}, 0, 3});
    add({PhaseKind::restore_page, key_of_page(original_.menu_id), original_.menu_id, {}, 0, 3});
    add({PhaseKind::restore_channels, 0, 0, {}, 0, 3});
}

PlanStart PathPlanner::start(const Goal& wanted, const StateRecord& now) {
    begin(now);
    Goal goal = wanted;
    const int ch = goal.channel == 2 ? 2 : 1;
    const uint8_t* menu = ch == 1 ? now.ch1_menu : now.ch2_menu;
    const uint8_t channel_page = ch == 1 ? kCh1Menu : kCh2Menu;
    const double v = goal.value;
    if (!std::isfinite(v)) return PlanStart::out_of_range;
    const int option = static_cast<int>(std::lround(std::clamp(v, -1.0, 1e6)));
    switch (goal.setting) {
        case Setting::channel_scale:
        case Setting::channel_range: {
            const int factor = probe_factor(menu[3]);
            const double per_division = goal.setting == Setting::channel_range ? v / 8 : v;
            if (factor == 0) return PlanStart::cannot_set;
            if (!within(per_division, kSmallestVoltsPerDiv * factor, kLargestVoltsPerDiv * factor))
                return PlanStart::out_of_range;
            // With Fine on, the knob moves one unit of the readout per step: the coarse
            // 1-2-5 steps get there in a few keys, and Fine goes back on afterwards.
            const bool fine = menu[2] != 0;
            if (fine && !goal_holds(goal, now))
                add_page_path(channel_page, {Setting::channel_fine, goal.channel, 0}, kSoftKey1 + 2,
                              2);
            add_knob(goal, ch == 1 ? kCh1VoltsPerDiv : kCh2VoltsPerDiv, now);
            if (fine && !goal_holds(goal, now))
                add({PhaseKind::cycle,
                     kSoftKey1 + 2,
                     channel_page,
                     {Setting::channel_fine, goal.channel, 1},
                     0,
                     2});
            break;
        }
        case Setting::channel_offset: {
            const auto unit = volts_per_unit(now, ch);
            if (!unit) return PlanStart::cannot_set;
            if (!within(v / *unit, -kTravelUnits, kTravelUnits)) return PlanStart::out_of_range;
            add_linear_knob(goal, ch == 1 ? kCh1Position : kCh2Position, now);
            break;
        }
        case Setting::channel_coupling:
            if (option < 0 || option > 2 || option != v) return PlanStart::out_of_range;
            add_page_path(channel_page, goal, kSoftKey1, 3);
            break;
        case Setting::channel_probe: {
            if (!within(v, 1, 1000)) return PlanStart::out_of_range;
            // The nearest of the four factors, as the probe item offers them.
            double best = kProbeFactors[0];
            for (const int f : kProbeFactors) {
                if (std::abs(std::log(f / v)) < std::abs(std::log(best / v))) best = f;
            }
            goal.value = best;
            add_page_path(channel_page, goal, kSoftKey1 + 3, 4);
            break;
        }
        case Setting::channel_display:
            if (option < 0 || option > 1 || option != v) return PlanStart::out_of_range;
            // The channel's menu key opens its page, switching it on, and on its own page
            // switches it off and on.
            keep_channel_on_ = static_cast<uint8_t>(ch);
            add({PhaseKind::cycle, channel_page, channel_page, goal, 0, 3});
            break;
        case Setting::channel_bwlimit:
        case Setting::channel_invert:
            if (option < 0 || option > 1 || option != v) return PlanStart::out_of_range;
            add_page_path(channel_page, goal,
                          goal.setting == Setting::channel_bwlimit ? kSoftKey1 + 1 : kSoftKey1 + 4,
                          2);
            break;
        case Setting::timebase_scale:
        case Setting::timebase_range: {
            const double per_division = goal.setting == Setting::timebase_range ? v / 10 : v;
            if (!within(per_division, seconds_per_division_of(0),
                        seconds_per_division_of(kSlowestTimebase)))
                return PlanStart::out_of_range;
            add_knob(goal, kTimePerDiv, now);
            break;
        }
        case Setting::timebase_position: {
            const auto column = seconds_per_column(now);
            if (!column || is_roll_timebase(now.timebase) || shows_spectrum(now.math_mode))
                return PlanStart::cannot_set;
            if (!within(v / *column, kEarliestColumn, kLatestColumn))
                return PlanStart::out_of_range;
            add_linear_knob(goal, kHorizontalPosition, now);
            break;
        }
        case Setting::timebase_mode: {
            if (option < 0 || option > 2 || option != v) return PlanStart::out_of_range;
            const bool want_xy = option == kTimebaseModeXy;
            if ((now.xy_mode != 0) != want_xy) {
                // The XY item toggles: the goal of this phase is the XY state alone (XY or
                // not), whatever the timebase.
                const Goal xy{Setting::timebase_mode, 0,
                              static_cast<double>(want_xy ? kTimebaseModeXy : kTimebaseModeMain)};
                add({PhaseKind::open_page, kDisplayKey, kDisplayKey, {}, 0, 2});
                add({PhaseKind::cycle, kSoftKey1 + 1, kDisplayKey, xy, 0, 2});
            }
            if (!want_xy && is_roll_timebase(now.timebase) != (option == kTimebaseModeRoll)) {
                // Roll is the slow end of the timebase knob: turn until the mode changes.
                Goal turn{Setting::timebase_mode, 0, v};
                add_knob(turn, kTimePerDiv, now);
            }
            break;
        }
        case Setting::trigger_mode:
            if (option < 0 || option > 2 || option != v) return PlanStart::out_of_range;
            add_page_path(kTriggerPage, goal, kSoftKey1, 3);
            break;
        case Setting::trigger_source: {
            const int sources = now.trig_type == 0 ? 5 : 4;
            if (option < 0 || option > 4 || option != v) return PlanStart::out_of_range;
            if (option >= sources) return PlanStart::cannot_set;
            add_page_path(kTriggerPage, goal, kSoftKey1 + 1, sources);
            break;
        }
        case Setting::trigger_level: {
            const int source = now.trig_params[std::min<int>(now.trig_type, 2)][0];
            const int tc = trigger_channel(now);
            const auto unit = volts_per_unit(now, tc);
            if (source > 1 || !unit) return PlanStart::cannot_set;
            const int zero = tc == 1 ? now.ch1_position : now.ch2_position;
            const double units = v / *unit;
            // The level must also lie where the record's marker byte can show it.
            if (!within(units, -kTravelUnits, kTravelUnits) || !within(zero - units, 1, 255))
                return PlanStart::out_of_range;
            add_linear_knob(goal, kTriggerLevel, now);
            break;
        }
        case Setting::trigger_slope:
            if (option < 0 || option > 1 || option != v) return PlanStart::out_of_range;
            if (now.trig_type != 0) return PlanStart::cannot_set;
            add_page_path(kTriggerPage, goal, kSoftKey1 + 2, 2);
            break;
        case Setting::trigger_sweep:
            if (option < 0 || option > 1 || option != v) return PlanStart::out_of_range;
            add_page_path(kTriggerPage, goal, kSoftKey1 + 3, 2);
            break;
        case Setting::channel_fine:
            return PlanStart::cannot_set;
        case Setting::acquire_type: {
            if (option < 0 || option > 2 || option != v) return PlanStart::out_of_range;
            // The acquire page's items: peak detect, sample, the count, averaging on/off.
            constexpr uint8_t kKeys[] = {kSoftKey1 + 1, kSoftKey1, kSoftKey1 + 3};
            add_page_path(kAcquireKey, goal, kKeys[option], 2);
            break;
        }
    }
    const bool already =
        goal.setting == Setting::timebase_mode ? phase_count_ == 0 : goal_holds(goal, now);
    if (already) {
        phase_count_ = 0;
        return PlanStart::holds;
    }
    finish_with_restore();
    return PlanStart::started;
}

PlanStart PathPlanner::start(Action action, const StateRecord& now) {
    begin(now);
    switch (action) {
        case Action::run:
            if (!is_stopped(now) && !single_armed(now)) return PlanStart::holds;
            add({PhaseKind::cycle, kRunStop, 0, {}, 0, 3});
            break;
        case Action::stop:
            if (is_stopped(now)) return PlanStart::holds;
            add({PhaseKind::cycle, kRunStop, 0, {}, 0, 3});
            break;
        case Action::single:
            if (single_armed(now)) return PlanStart::holds;
            add({PhaseKind::press_once, kSingleSeq, 0, {}, 0, 1});
            break;
        case Action::autoscale:
            add({PhaseKind::press_once, kAutoSet, 0, {}, 0, 1});
            break;
        case Action::digitize:
            if (!single_armed(now)) add({PhaseKind::press_once, kSingleSeq, 0, {}, 0, 1});
            add({PhaseKind::wait_stopped, 0, 0, {}, 0, 0});
            break;
    }
    // The run keys change no page; the goal of their cycle is the grid label.
    phases_[0].goal.value = static_cast<double>(action);
    return PlanStart::started;
}

PlanStep PathPlanner::press(uint8_t code) {
    if (keys_ >= kMaxPlanKeys) return {PlanStepKind::failed};
    ++keys_;
    return {PlanStepKind::press, code};
}

PlanStep PathPlanner::next(const StateRecord& now) {
    const PlanStep step = advance(now);
    if (step.kind == PlanStepKind::done || step.kind == PlanStepKind::failed) phase_count_ = 0;
    return step;
}

PlanStep PathPlanner::advance(const StateRecord& now) {
    while (current_ < phase_count_) {
        const PlanStep step = phase_step(phases_[current_], now);
        if (step.kind != PlanStepKind::done) return step;
        ++current_;
        // A knob phase starts afresh but for the knob's sense, which stays learned.
        knob_.have_last = knob_.reversed = knob_.stepping_back = false;
        if (current_ < phase_count_)
            knob_.unit = linear_unit(phases_[current_].goal, now).value_or(0);
    }
    return {PlanStepKind::done};
}

PlanStep PathPlanner::phase_step(Phase& p, const StateRecord& now) {
    const auto again = [&]() -> PlanStep {
        if (p.presses >= p.max_presses) return {PlanStepKind::failed};
        ++p.presses;
        return press(p.key);
    };
    switch (p.kind) {
        case PhaseKind::open_page:
            if (on_page(now, p.page)) return {PlanStepKind::done};
            return again();
        case PhaseKind::cycle: {
            bool holds = false;
            if (p.key == kRunStop) {
                const bool stopped = is_stopped(now);
                holds = p.goal.value == static_cast<double>(Action::stop)
                            ? stopped
                            : !stopped && !single_armed(now);
            } else if (p.goal.setting == Setting::timebase_mode) {
                holds = (now.xy_mode != 0) == (p.goal.value == kTimebaseModeXy);
            } else {
                holds = goal_holds(p.goal, now);
                // The display goal also needs its page: the key's first press opens it.
                if (p.goal.setting == Setting::channel_display)
                    holds = holds && on_page(now, p.page);
            }
            if (holds) return {PlanStepKind::done};
            return again();
        }
        case PhaseKind::knob:
            return knob_step(p, now);
        case PhaseKind::press_once:
            if (p.presses > 0) return {PlanStepKind::done};
            return again();
        case PhaseKind::wait_stopped:
            return is_stopped(now) ? PlanStep{PlanStepKind::done} : PlanStep{PlanStepKind::wait};
        case PhaseKind::restore_channels:
            return restore_channels_step(p, now);
        case PhaseKind::restore_page:
            if (on_page(now, p.page)) return {PlanStepKind::done};
            return again();
    }
    return {PlanStepKind::failed};
}

// A channel that was off before the path and is on now was switched on by its page key;
// on its own page the same key switches it off again.
PlanStep PathPlanner::restore_channels_step(Phase& p, const StateRecord& now) {
    for (int ch = 1; ch <= 2; ++ch) {
        if (ch == keep_channel_on_) continue;
        const bool was_on = (ch == 1 ? original_.ch1_on : original_.ch2_on) != 0;
        const bool is_on = (ch == 1 ? now.ch1_on : now.ch2_on) != 0;
        if (was_on || !is_on) continue;
        if (p.presses >= p.max_presses) return {PlanStepKind::failed};
        ++p.presses;
        return press(ch == 1 ? kCh1Menu : kCh2Menu);
    }
    p.presses = 0;
    return {PlanStepKind::done};
}

// Logarithmic knobs (volts and time per division) go one step at a time and, once a step
// passes the value, keep the nearer of the two steps either side of it. Linear knobs
// (positions, level) jump by as many steps as the distance needs, with the step size
// learned from each move, until they are within half a step.
PlanStep PathPlanner::knob_step(Phase& p, const StateRecord& now) {
    KnobState& k = knob_;
    const Goal& goal = p.goal;
    const bool mode_goal = goal.setting == Setting::timebase_mode;
    const Setting reader = mode_goal ? Setting::timebase_scale : goal.setting;
    const auto read = setting_value(now, reader, goal.channel);
    if (!read) return {PlanStepKind::failed};
    const double v = *read;
    if (mode_goal ? timebase_mode_is(now, static_cast<uint8_t>(goal.value)) : goal_holds(goal, now))
        return {PlanStepKind::done};
    if (k.stepping_back) return {PlanStepKind::done};
    const bool logarithmic = mode_goal || is_logarithmic(reader);
    const double target =
        mode_goal ? (goal.value == kTimebaseModeRoll ? kFarAway : 1 / kFarAway) : goal.value;
    if (logarithmic && (v <= 0 || target <= 0)) return {PlanStepKind::failed};
    const auto distance = [&](double x) { return logarithmic ? std::log(x / target) : x - target; };
    const double now_distance = distance(v);
    if (k.have_last) {
        const double last_distance = distance(k.last);
        if (v == k.last) return {PlanStepKind::failed};  // the knob is at its end
        const bool moved_up = v > k.last;
        // A move away from the value: the knob turns the other way round.
        if ((moved_up == (k.last_step > 0)) != k.clockwise_increases) {
            k.clockwise_increases = !k.clockwise_increases;
            if (k.reversed) return {PlanStepKind::failed};
            k.reversed = true;
        }
        // What one step moves: volts or seconds on a linear knob, the ratio's logarithm on
        // a logarithmic one.
        if (k.last_step != 0)
            k.unit = (logarithmic ? std::abs(std::log(v / k.last)) : std::abs(v - k.last)) /
                     std::abs(k.last_step);
        // Knob steps larger than the record's unit (SHIFT GEARS, which the record does not
        // show): within half of one such step is the nearest the knob reaches.
        if (!logarithmic && std::abs(now_distance) <= k.unit / 2) return {PlanStepKind::done};
        if (logarithmic && (now_distance > 0) != (last_distance > 0)) {
            // Passed the value. After one step: keep the nearer of the two. After a jump,
            // one step back, and look again.
            const bool single = std::abs(k.last_step) == 1;
            if (single && (std::abs(last_distance) >= std::abs(now_distance) || mode_goal))
                return {PlanStepKind::done};
            k.stepping_back = single;
            k.last_step = k.last_step > 0 ? -1 : 1;
            k.last = v;
            return press(static_cast<uint8_t>(p.key + k.last_step));
        }
    }
    const bool increase = now_distance < 0;
    int steps = 1;
    if (k.unit > 0 && !mode_goal) {
        // A linear knob jumps the whole distance; a logarithmic one the whole steps short
        // of it, so that the nearer neighbour is chosen one step at a time.
        const double whole = std::abs(now_distance) / k.unit;
        const long n =
            logarithmic ? static_cast<long>(std::floor(whole + 1e-6)) : std::lround(whole);
        steps = static_cast<int>(std::clamp(n, 1L, static_cast<long>(kLargestKnobStep)));
    }
    k.last_step = increase == k.clockwise_increases ? steps : -steps;
    k.last = v;
    k.have_last = true;
    return press(static_cast<uint8_t>(p.key + k.last_step));
}

}  // namespace glintdeck
