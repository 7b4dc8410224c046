// Settings by value: queries answered from the state record, and setting commands and run
// keys carried out by the path planner one key at a time, without blocking the server.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "export/waveform_table.h"
#include "link/usb_link.h"
#include "planner/setting_values.h"
#include "remote/scpi_session.h"
#include "remote/scpi_setting_replies.h"
#include "sim/state_record_encoder.h"

namespace glintdeck {

namespace {

// The operation status condition register's run bit.
constexpr int kRunBit = 8;

// The settings a setup block restores, in an order in which none undoes an earlier one:
// the probe before the scales it multiplies, the trigger source before its level.
struct SetupItem {
    Setting setting;
    uint8_t channel;
};
constexpr SetupItem kSetupOrder[] = {
    {Setting::channel_probe, 1},    {Setting::channel_probe, 2},     {Setting::channel_display, 1},
    {Setting::channel_display, 2},  {Setting::channel_scale, 1},     {Setting::channel_scale, 2},
    {Setting::channel_offset, 1},   {Setting::channel_offset, 2},    {Setting::channel_coupling, 1},
    {Setting::channel_coupling, 2}, {Setting::channel_bwlimit, 1},   {Setting::channel_bwlimit, 2},
    {Setting::channel_invert, 1},   {Setting::channel_invert, 2},    {Setting::timebase_mode, 0},
    {Setting::timebase_scale, 0},   {Setting::timebase_position, 0}, {Setting::trigger_mode, 0},
    {Setting::trigger_source, 0},   {Setting::trigger_slope, 0},     {Setting::trigger_sweep, 0},
    {Setting::trigger_level, 0},    {Setting::acquire_type, 0},
};

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of a definite-length block that is the whole of `text`; false otherwise.
bool block_body(std::string_view text, std::string_view& body) {
    if (text.size() < 2 || text[0] != '#' || text[1] < '1' || text[1] > '9') return false;
    const size_t digits = static_cast<size_t>(text[1] - '0');
    if (text.size() < 2 + digits) return false;
    size_t length = 0;
    for (size_t i = 0; i < digits; ++i) {
        const char c = text[2 + i];
        if (c < '0' || c > '9') return false;
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    if (text.size() != 2 + digits + length) return false;
    body = text.substr(2 + digits);
    return true;
}

}  // namespace

bool ScpiSession::take_state() {
    if (instrument_.state_record(state_)) return true;
    push_error(ScpiError::data_stale, "no state record yet");
    return false;
}

void ScpiSession::setting(const ScpiCommand& c, std::string& reply) {
    const bool fixed = c.header != ScpiHeader::setting;
    if (!c.query) {
        if (fixed) {
            if (const ScpiError e = check_fixed_setting(c); e != ScpiError::none) push_error(e);
            return;
        }
        Goal goal;
        if (const ScpiError e = setting_goal(c, goal); e != ScpiError::none) return push_error(e);
        return start_goal(goal);
    }
    // The instrument's fixed properties need no record.
    switch (c.header) {
        case ScpiHeader::channel_label:
            reply.append(c.channel == 2 ? "\"CH2\"" : "\"CH1\"");
            return;
        case ScpiHeader::channel_units:
            reply.append("VOLT");
            return;
        case ScpiHeader::timebase_reference:
            reply.append("CENT");
            return;
        case ScpiHeader::acquire_mode:
            reply.append("RTIM");
            return;
        default:
            break;
    }
    if (!take_state()) return;
    switch (c.header) {
        case ScpiHeader::run_state:
            reply.append(is_stopped(state_) ? "STOP" : single_armed(state_) ? "SING" : "RUN");
            return;
        case ScpiHeader::operation_condition:
            reply.push_back(is_stopped(state_) ? '0' : '0' + kRunBit);
            return;
        default:
            if (!append_setting_reply(c, state_, reply))
                push_error(ScpiError::settings_conflict, "value not shown by the instrument");
            return;
    }
}

void ScpiSession::action(const ScpiCommand& c) {
    const auto a = static_cast<Action>(c.detail);
    WaveformSource source = WaveformSource::ch1;
    if (a == Action::digitize && !c.argument.empty() &&
        (!parse_waveform_source(c.argument, source) || source == WaveformSource::math))
        return push_error(ScpiError::settings_conflict, "digitizes CHANnel1 and CHANnel2");
    start_action(a);
}

void ScpiSession::start_goal(const Goal& goal) {
    if (!take_state()) return;
    start_plan(planner_.start(goal, state_));
}

void ScpiSession::start_action(Action a) {
    if (!take_state()) return;
    start_plan(planner_.start(a, state_));
}

void ScpiSession::start_plan(PlanStart start) {
    switch (start) {
        case PlanStart::holds:
            return;
        case PlanStart::out_of_range:
            return push_error(ScpiError::data_out_of_range);
        case PlanStart::cannot_set:
            return push_error(ScpiError::settings_conflict, "no key sets it");
        case PlanStart::started:
            break;
    }
    if (instrument_.link_mode() == kOffline) {
        planner_.abandon();
        return push_error(ScpiError::execution_error, "instrument offline");
    }
    plan_deadline_ = Clock::now() + std::chrono::milliseconds(settings_.plan_time_limit_ms);
    step_plan(state_);
}

// The next key of the path, or its end, from the record as it is now.
void ScpiSession::step_plan(const StateRecord& state) {
    const PlanStep step = planner_.next(state);
    switch (step.kind) {
        case PlanStepKind::done:
            return end_plan(ScpiError::none, {});
        case PlanStepKind::failed:
            return end_plan(ScpiError::execution_error, "setting did not converge");
        case PlanStepKind::wait:
            plan_ticket_ = 0;
            return;
        case PlanStepKind::press:
            break;
    }
    uint64_t ticket = 0;
    switch (instrument_.press_key(step.code, ticket)) {
        case KeyPressResult::queued:
            ++plan_keys_total_;
            plan_ticket_ = ticket;
            plan_key_deadline_ =
                Clock::now() + std::chrono::milliseconds(settings_.plan_key_limit_ms);
            return;
        case KeyPressResult::offline:
            return end_plan(ScpiError::execution_error, "instrument offline");
        case KeyPressResult::full:
            return end_plan(ScpiError::execution_error, "key queue full");
    }
}

void ScpiSession::end_plan(ScpiError error, std::string_view detail) {
    planner_.abandon();
    plan_ticket_ = 0;
    if (error != ScpiError::none) {
        queued_count_ = queued_next_ = 0;
        return push_error(error, detail);
    }
    // A setup being restored goes on with its next setting.
    while (queued_next_ < queued_count_ && !planner_.active()) {
        const Goal goal = queued_goals_[queued_next_++];
        const size_t errors_before = errors_waiting();
        start_goal(goal);
        // One setting of the setup that cannot be reached ends the restore.
        if (errors_waiting() != errors_before) queued_count_ = queued_next_ = 0;
    }
    if (queued_next_ >= queued_count_) queued_count_ = queued_next_ = 0;
}

// True while a path is under way; steps it when the answer to its key has been mirrored.
bool ScpiSession::plan_busy() {
    if (!planner_.active()) return false;
    const Clock::time_point now = Clock::now();
    if (instrument_.link_mode() == kOffline) {
        end_plan(ScpiError::execution_error, "instrument offline");
        return false;
    }
    if (now > plan_deadline_) {
        end_plan(ScpiError::execution_error, "setting took too long");
        return false;
    }
    if (plan_ticket_ != 0 && !instrument_.key_done(plan_ticket_)) {
        if (now > plan_key_deadline_) end_plan(ScpiError::execution_error, "no answer to a key");
        return planner_.active();
    }
    if (!instrument_.state_record(state_)) {
        end_plan(ScpiError::execution_error, "no state record");
        return false;
    }
    step_plan(state_);
    return planner_.active();
}

void ScpiSession::channel_setup(int channel, std::string& reply) {
    if (!take_state()) return;
    const auto value = [&](Setting s) { return setting_value(state_, s, channel); };
    const auto range = value(Setting::channel_range);
    const auto offset = value(Setting::channel_offset);
    const auto probe = value(Setting::channel_probe);
    if (!range || !offset || !probe)
        return push_error(ScpiError::settings_conflict, "value not shown by the instrument");
    constexpr const char* kCoupling[] = {"AC", "DC", "GND"};
    const auto coupling = static_cast<size_t>(*value(Setting::channel_coupling));
    char head[16];
    std::snprintf(head, sizeof head, ":CHAN%d:RANG ", channel);
    reply.append(head);
    append_nr3(reply, *range);
    reply.append(";OFFS ");
    append_nr3(reply, *offset);
    reply.append(";COUP ").append(coupling < 3 ? kCoupling[coupling] : "NONE");
    reply.append(";DISP ").push_back(*value(Setting::channel_display) != 0 ? '1' : '0');
    reply.append(";BWL ").push_back(*value(Setting::channel_bwlimit) != 0 ? '1' : '0');
    reply.append(";INV ").push_back(*value(Setting::channel_invert) != 0 ? '1' : '0');
    reply.append(channel == 2 ? ";LAB \"CH2\"" : ";LAB \"CH1\"");
    reply.append(";UNIT VOLT;PROB ");
    append_nr3(reply, *probe);
}

void ScpiSession::timebase_setup(std::string& reply) {
    if (!take_state()) return;
    const auto range = setting_value(state_, Setting::timebase_range, 0);
    if (!range)
        return push_error(ScpiError::settings_conflict, "value not shown by the instrument");
    constexpr const char* kModes[] = {"MAIN", "ROLL", "XY"};
    const auto mode = static_cast<size_t>(*setting_value(state_, Setting::timebase_mode, 0));
    reply.append(":TIM:MODE ").append(kModes[mode % 3]).append(";REF CENT;MAIN:RANG ");
    append_nr3(reply, *range);
    reply.append(";POS ");
    append_nr3(reply, *setting_value(state_, Setting::timebase_position, 0));
}

// The setup is the state record in the instrument's own layout, as hexadecimal text inside
// a block, so that it survives a text reply and comes back as the client read it.
void ScpiSession::system_setup(const ScpiCommand& c, std::string& reply) {
    if (c.query) {
        if (!take_state()) return;
        uint8_t payload[kStateRecordSize];
        sim::encode_state_record(state_, payload);
        scratch_.clear();
        for (const uint8_t b : payload) {
            scratch_.push_back(kHexDigits[b >> 4]);
            scratch_.push_back(kHexDigits[b & 15]);
        }
        append_definite_block(reply, scratch_);
        return;
    }
    std::string_view body;
    if (!block_body(c.argument, body) || body.size() != 2 * kStateRecordSize)
        return push_error(ScpiError::illegal_parameter_value, "not a setup block");
    uint8_t payload[kStateRecordSize];
    for (size_t i = 0; i < kStateRecordSize; ++i) {
        const int high = hex_value(body[2 * i]), low = hex_value(body[2 * i + 1]);
        if (high < 0 || low < 0)
            return push_error(ScpiError::illegal_parameter_value, "not a setup block");
        payload[i] = static_cast<uint8_t>(high * 16 + low);
    }
    StateRecord saved;
    MeasChanged ignored;
    decode_state_record(saved, ignored, payload);
    restore_setup(saved);
}

// Each setting of the saved record through its own key path, one after the other.
void ScpiSession::restore_setup(const StateRecord& saved) {
    queued_count_ = queued_next_ = 0;
    for (const SetupItem& item : kSetupOrder) {
        const auto value = setting_value(saved, item.setting, item.channel);
        if (!value) continue;
        // A channel that is off keeps its other settings as they are.
        if (item.channel != 0 && item.setting != Setting::channel_display &&
            setting_value(saved, Setting::channel_display, item.channel) == 0.0)
            continue;
        if (item.setting == Setting::timebase_position && is_roll_timebase(saved.timebase))
            continue;
        if (item.setting == Setting::trigger_level &&
            saved.trig_params[std::min<int>(saved.trig_type, 2)][0] > 1)
            continue;
        queued_goals_[queued_count_++] = {item.setting, item.channel, *value};
    }
    end_plan(ScpiError::none, {});
}

void ScpiSession::waveform_points(const ScpiCommand& c, std::string& reply) {
    if (c.header == ScpiHeader::waveform_points_mode) {
        if (c.query) {
            reply.append(points_mode_raw_ ? "RAW" : "NORM");
            return;
        }
        const std::string_view a = c.argument;
        if (scpi_mnemonic_is(a, "RAW")) {
            points_mode_raw_ = true;
        } else if (scpi_mnemonic_is(a, "NORMal") || scpi_mnemonic_is(a, "MAXimum")) {
            points_mode_raw_ = false;
        } else {
            push_error(ScpiError::illegal_parameter_value);
        }
        return;
    }
    if (!c.query) {
        // Any count: the screen has the columns it has.
        double n = 0;
        const char* first = c.argument.data();
        const auto [end, ec] = std::from_chars(first, first + c.argument.size(), n);
        if (ec != std::errc() || end != first + c.argument.size() || !(n > 0))
            push_error(ScpiError::data_type_error);
        return;
    }
    char text[8];
    const int n = std::snprintf(text, sizeof text, "%d", kExportedColumns);
    reply.append(text, static_cast<size_t>(n));
}

}  // namespace glintdeck
