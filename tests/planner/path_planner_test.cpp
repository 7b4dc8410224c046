// Every settable value through the path planner on the simulated instrument's model: each
// step the instrument offers is reached from the power-on settings, the values just past
// each end are refused with nothing pressed, and the user's page and channels are as they
// were afterwards.
#include "planner/path_planner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "planner/setting_values.h"
#include "sim/instrument_model.h"

namespace glintdeck {
namespace {

// When start is anything but started, end keeps its default of done and keys stays 0. A goal that
// already holds therefore passes a check on end, and a test that must tell a refusal apart has to
// look at start.
struct Outcome {
    PlanStart start = PlanStart::holds;
    PlanStepKind end = PlanStepKind::done;
    int keys = 0;
};

// Drives the model as the link would: one key, then the record it sends back.
Outcome reach(sim::InstrumentModel& model, const Goal& goal) {
    // A new planner for each call, while the model belongs to the caller: settings carry over
    // between calls on one model, but nothing held in the planner object does.
    PathPlanner planner;
    Outcome out;
    out.start = planner.start(goal, model.record());
    if (out.start != PlanStart::started) return out;
    // Each press uses up one turn, so a plan that keeps pressing fails after 200 keys instead of
    // hanging the test.
    for (int guard = 0; guard < 200; ++guard) {
        const PlanStep step = planner.next(model.record());
        if (step.kind == PlanStepKind::press) {
            model.apply_code(step.code);
            ++out.keys;
            continue;
        }
        // The model has changed by the time apply_code returns, so the planner should have nothing
        // to wait for. A wait still ends the loop and comes back as the end.
        EXPECT_NE(step.kind, PlanStepKind::wait);
        out.end = step.kind;
        return out;
    }
    ADD_FAILURE() << "the plan did not end";
    return out;
}

// Only the setting and channel of the goal are used, which is why callers pass 0 as its value. The
// result is -1 when the record gives no value for the setting.
double value_of(const sim::InstrumentModel& model, const Goal& goal) {
    return setting_value(model.record(), goal.setting, goal.channel).value_or(-1);
}

// Keys per setting, for the performance table of docs/remote.md (printed by the test).
std::map<std::string, std::vector<int>>& keys_by_setting() {
    // Built on first use and kept until the program ends, so every parameterised test adds to the
    // same map and KeyFigures can read it after the last one.
    static std::map<std::string, std::vector<int>> keys;
    return keys;
}

// One row of the table below. The channel is 0 for settings that belong to neither channel.
struct Reachable {
    const char* name;
    Setting setting;
    uint8_t channel;
    std::vector<double> values;   // each reached exactly
    std::vector<double> refused;  // just past the ends
};

std::vector<double> volts_steps() {
    std::vector<double> v;
    for (double decade = 0.001; decade < 10; decade *= 10) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double x = decade * m;
            if (x > 0.0019 && x < 5.1) v.push_back(x);
        }
    }
    return v;
}

// Takes the seconds for codes 0 to 30 from setting_value instead of listing them, so the table
// follows that conversion. Each of these codes must have a value, as the result is dereferenced
// unchecked.
std::vector<double> timebase_steps() {
    std::vector<double> v;
    for (uint8_t t = 0; t <= 30; ++t) {
        StateRecord s;
        s.timebase = t;
        v.push_back(*setting_value(s, Setting::timebase_scale, 0));
    }
    return v;
}

// Whole columns of the power-on timebase, up to the ends of the horizontal position's
// travel (125 columns before the centre, 1000 after); one column more is refused.
double power_on_column() {
    // A freshly built model stands at the power-on settings, so its record gives the column width
    // that the positions are multiplied by.
    return *seconds_per_column(sim::InstrumentModel().record());
}
std::vector<double> positions(std::initializer_list<int> columns) {
    std::vector<double> v;
    for (const int c : columns) v.push_back(c * power_on_column());
    return v;
}

class EverySetting : public testing::TestWithParam<Reachable> {};

TEST_P(EverySetting, ReachesEachStepAndRefusesPastTheEnds) {
    const Reachable& c = GetParam();
    for (const double value : c.values) {
        // A new model for each value, so every path starts at power-on and one failed value cannot
        // disturb the next.
        sim::InstrumentModel model;
        const StateRecord before = model.record();
        const Goal goal{c.setting, c.channel, value};
        const Outcome out = reach(model, goal);
        // Rules out both refusals, leaving holds or started. Without these two checks a refused
        // goal would pass the check on end, which is done by default.
        ASSERT_NE(out.start, PlanStart::out_of_range) << c.name << " " << value;
        ASSERT_NE(out.start, PlanStart::cannot_set) << c.name << " " << value;
        EXPECT_EQ(out.end, PlanStepKind::done) << c.name << " " << value;
        EXPECT_TRUE(goal_holds(goal, model.record()))
            << c.name << " " << value << " read back " << value_of(model, goal);
        // The planner may open other menu pages on its way, but the page the user had must be
        // showing again at the end.
        EXPECT_EQ(model.record().menu_id, before.menu_id) << c.name << " " << value;
        // For channel_display, switching a channel is the goal itself, so only the other settings
        // must leave both channels on or off as they were.
        if (c.setting != Setting::channel_display) {
            EXPECT_EQ(model.record().ch1_on, before.ch1_on) << c.name << " " << value;
            EXPECT_EQ(model.record().ch2_on, before.ch2_on) << c.name << " " << value;
        }
        // A value that already held counts as 0 keys and is part of the printed figures.
        keys_by_setting()[c.name].push_back(out.keys);
    }
    for (const double value : c.refused) {
        sim::InstrumentModel model;
        const StateRecord before = model.record();
        const Outcome out = reach(model, {c.setting, c.channel, value});
        EXPECT_EQ(out.start, PlanStart::out_of_range) << c.name << " " << value;
        EXPECT_EQ(out.keys, 0);
        // Compares the whole record, so a refusal that changed some other setting would show up as
        // well.
        EXPECT_EQ(model.record(), before);
    }
}

// The demo's power-on settings: CH1 100 mV/div with its zero one division up, CH2 off.
INSTANTIATE_TEST_SUITE_P(
    Table, EverySetting,
    testing::Values(
        Reachable{"CHAN1:SCAL", Setting::channel_scale, 1, volts_steps(), {0.001, 10}},
        Reachable{"CHAN2:SCAL", Setting::channel_scale, 2, volts_steps(), {0.0019, 5.1}},
        Reachable{"CHAN1:RANG", Setting::channel_range, 1, {0.016, 0.8, 40}, {0.008, 80}},
        Reachable{"CHAN1:OFFS",
                  Setting::channel_offset,
                  1,
                  {-0.5, -0.1, 0, 0.02, 0.3, 0.5},
                  {-0.5041, 0.5041}},
        Reachable{"CHAN1:COUP", Setting::channel_coupling, 1, {0, 1, 2}, {3, -1, 0.5}},
        Reachable{"CHAN2:COUP", Setting::channel_coupling, 2, {0, 1, 2}, {3}},
        Reachable{"CHAN1:PROB", Setting::channel_probe, 1, {1, 10, 100, 1000}, {0.5, 2000}},
        Reachable{"CHAN2:DISP", Setting::channel_display, 2, {0, 1}, {2}},
        Reachable{"CHAN1:DISP", Setting::channel_display, 1, {0, 1}, {-1}},
        Reachable{"CHAN1:BWL", Setting::channel_bwlimit, 1, {0, 1}, {2}},
        Reachable{"CHAN2:INV", Setting::channel_invert, 2, {0, 1}, {2}},
        Reachable{"TIM:SCAL", Setting::timebase_scale, 0, timebase_steps(), {4e-9, 60}},
        Reachable{"TIM:RANG", Setting::timebase_range, 0, {4e-6, 1e-2}, {4e-8, 600}},
        Reachable{"TIM:POS", Setting::timebase_position, 0, positions({-125, -1, 0, 7, 400, 1000}),
                  positions({-126, 1001})},
        Reachable{"TIM:MODE", Setting::timebase_mode, 0, {0, 1, 2}, {3}},
        Reachable{"TRIG:MODE", Setting::trigger_mode, 0, {0, 1, 2}, {3}},
        Reachable{"TRIG:SOUR", Setting::trigger_source, 0, {0, 1, 2, 3, 4}, {5}},
        Reachable{
            "TRIG:LEV", Setting::trigger_level, 0, {-0.4, 0, 0.1, 0.2, 0.3}, {-0.5041, 0.5041}},
        Reachable{"TRIG:SLOP", Setting::trigger_slope, 0, {0, 1}, {2}},
        Reachable{"TRIG:SWE", Setting::trigger_sweep, 0, {0, 1}, {2}},
        Reachable{"ACQ:TYPE", Setting::acquire_type, 0, {0, 1, 2}, {3}}),
    [](const testing::TestParamInfo<Reachable>& info) {
        // Test names cannot contain a colon, so "CHAN1:SCAL" becomes "CHAN1_SCAL". The names must
        // also stay distinct within the suite.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ':', '_');
        return name;
    });

// 0.3 lies 0.1 from 0.2 and 0.2 from 0.5, so it lands on 0.2; 0.4 is nearer to 0.5. The second
// goal starts from the 0.2 that the first one left.
TEST(PathPlanner, TakesTheNearestStepForAValueBetweenSteps) {
    sim::InstrumentModel model;
    EXPECT_EQ(reach(model, {Setting::channel_scale, 1, 0.3}).end, PlanStepKind::done);
    EXPECT_NEAR(value_of(model, {Setting::channel_scale, 1, 0}), 0.2, 1e-9);
    EXPECT_EQ(reach(model, {Setting::channel_scale, 1, 0.4}).end, PlanStepKind::done);
    EXPECT_NEAR(value_of(model, {Setting::channel_scale, 1, 0}), 0.5, 1e-9);
    EXPECT_EQ(reach(model, {Setting::timebase_scale, 0, 1.2e-3}).end, PlanStepKind::done);
    EXPECT_NEAR(value_of(model, {Setting::timebase_scale, 0, 0}), 1e-3, 1e-12);
}

// The first two goals press nothing, so the third still starts at the power-on scale and its count
// covers exactly the step from 0.1 to 0.2.
TEST(PathPlanner, PressesNothingForWhatHoldsAndOneKeyForOneStep) {
    sim::InstrumentModel model;
    const double scale = value_of(model, {Setting::channel_scale, 1, 0});
    EXPECT_EQ(reach(model, {Setting::channel_scale, 1, scale}).start, PlanStart::holds);
    EXPECT_EQ(reach(model, {Setting::channel_coupling, 1, 1}).start, PlanStart::holds);
    // One 1-2-5 step larger: one knob step, guessed the right way round.
    EXPECT_EQ(reach(model, {Setting::channel_scale, 1, scale * 2}).keys, 1);
}

TEST(PathPlanner, FineStepsGiveWayToCoarseOnesAndComeBack) {
    sim::InstrumentModel model;
    // The planner does not take the fine switch as a goal, so the test presses the key itself and
    // checks that it took effect before going on.
    ASSERT_EQ(reach(model, {Setting::channel_fine, 1, 1}).start, PlanStart::cannot_set);
    model.apply_code(2);  // F3 on the CH1 page: Fine
    ASSERT_EQ(model.record().ch1_menu[2], 1);
    const Outcome out = reach(model, {Setting::channel_scale, 1, 2.0});
    EXPECT_EQ(out.end, PlanStepKind::done);
    EXPECT_NEAR(value_of(model, {Setting::channel_scale, 1, 0}), 2.0, 1e-9);
    EXPECT_EQ(model.record().ch1_menu[2], 1);
    // From 0.1 to 2.0 there are four coarse steps (0.2, 0.5, 1, 2), which leaves at most four keys
    // for everything else, including switching Fine off and on again.
    EXPECT_LE(out.keys, 8);
}

TEST(PathPlanner, LearnsLargerKnobStepsAndStopsAtTheNearest) {
    sim::InstrumentModel model;
    model.apply_code(9);  // SHIFT GEARS: five units a step, which the record does not say
    const double unit = *volts_per_unit(model.record(), 1);
    // The targets run in sequence on one model, each from where the last ended, and each with a
    // new planner that has to find out the step size again.
    for (const double target : {0.3, -0.25, 0.0}) {
        const Outcome out = reach(model, {Setting::channel_offset, 1, target});
        EXPECT_EQ(out.end, PlanStepKind::done) << target;
        // With five units a step, reachable positions lie five units apart, so the nearest is at
        // most 2.5 units from the target. The small addition only absorbs rounding.
        EXPECT_LE(std::abs(value_of(model, {Setting::channel_offset, 1, 0}) - target),
                  2.5 * unit + 1e-12)
            << target;
        EXPECT_LE(out.keys, 16) << target;
    }
    // The gear the user had is in again: one knob step still moves five units.
    const int before = model.record().ch1_position;
    model.apply_code(49);  // CH1 POSITION, one step clockwise
    EXPECT_EQ(std::abs(model.record().ch1_position - before), 5);
}

TEST(PathPlanner, GoesFarWithLargerStepsAndLeavesTheGearAsItWas) {
    sim::InstrumentModel model;
    const Outcome out = reach(model, {Setting::channel_offset, 1, 0.5});
    EXPECT_EQ(out.end, PlanStepKind::done);
    EXPECT_LE(out.keys, 6);
    // Read after the plan has ended, so the difference below comes from the single knob step
    // alone. It must be one unit, the gear at power-on, even if the plan used larger steps.
    const int before = model.record().ch1_position;
    model.apply_code(49);
    EXPECT_EQ(std::abs(model.record().ch1_position - before), 1);
}

// The model starts out running, so run holds at once and stop needs one key. A second stop then
// finds the record already stopped and presses nothing more.
TEST(PathPlanner, RunKeysAreIdempotent) {
    sim::InstrumentModel model;
    PathPlanner planner;
    EXPECT_EQ(planner.start(Action::run, model.record()), PlanStart::holds);
    EXPECT_EQ(planner.start(Action::stop, model.record()), PlanStart::started);
    const PlanStep step = planner.next(model.record());
    ASSERT_EQ(step.kind, PlanStepKind::press);
    model.apply_code(step.code);
    EXPECT_EQ(planner.next(model.record()).kind, PlanStepKind::done);
    EXPECT_TRUE(is_stopped(model.record()));
    EXPECT_EQ(planner.start(Action::stop, model.record()), PlanStart::holds);
}

TEST(PathPlanner, RefusesWhatNoKeyReaches) {
    sim::InstrumentModel model;
    PathPlanner planner;
    EXPECT_EQ(planner.start({Setting::trigger_mode, 0, 1}, model.record()), PlanStart::started);
    // Only this copy has the other trigger type; the model stays as it was. The table reaches the
    // same slope and source from power-on, so it is the type in the record that makes start refuse
    // them.
    StateRecord pulse = model.record();
    pulse.trig_type = 1;
    EXPECT_EQ(planner.start({Setting::trigger_slope, 0, 1}, pulse), PlanStart::cannot_set);
    EXPECT_EQ(planner.start({Setting::trigger_source, 0, 4}, pulse), PlanStart::cannot_set);
}

TEST(PathPlanner, FailsWhenTheRecordDoesNotMove) {
    // An instrument that ignores every key: the path gives up within its bound.
    sim::InstrumentModel model;
    PathPlanner planner;
    // This plan is driven by hand instead of through reach, because the keys must not be passed to
    // apply_code: every call of next then sees the same record.
    ASSERT_EQ(planner.start({Setting::channel_scale, 1, 2.0}, model.record()), PlanStart::started);
    int keys = 0;
    PlanStep step;
    while ((step = planner.next(model.record())).kind == PlanStepKind::press) ++keys;
    // The path must end as failed, not done, and leave the planner inactive once it has given up.
    EXPECT_EQ(step.kind, PlanStepKind::failed);
    EXPECT_LE(keys, 2);
    EXPECT_FALSE(planner.active());
}

class KeyFigures : public testing::Environment {
  public:
    // Runs once after all tests, when the map is complete. An entry exists only once a count has
    // been added to it, so sorted is never empty here.
    void TearDown() override {
        for (const auto& [name, keys] : keys_by_setting()) {
            std::vector<int> sorted = keys;
            std::sort(sorted.begin(), sorted.end());
            // With an even number of values this takes the upper of the two middle ones: for
            // counts 0 and 4 it prints 4.
            std::printf("keys per setting %-12s median %d worst %d (%zu values)\n", name.c_str(),
                        sorted[sorted.size() / 2], sorted.back(), sorted.size());
        }
    }
};
// The initialiser registers the environment before main runs, as it has to be known before the
// tests start. GoogleTest owns the object and deletes it, so nothing here may.
const auto* const kFigures = testing::AddGlobalTestEnvironment(new KeyFigures);

}  // namespace
}  // namespace glintdeck
