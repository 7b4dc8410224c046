/*
 * Translates a state record's raw codes into the readable key and value pairs at the head of an
 * export. settings_fields runs the channel, timebase, trigger, acquisition and math helpers over
 * one record, and header_fields puts the frame's identity before that list and the stored
 * waveforms after it. The helpers append to a shared list, so the order of the calls is the order
 * of the output. A code with no known meaning is mostly written as "unknown", often with its raw
 * number, so a reader can still trace it.
 */
#include "export/header_fields.h"

#include <cstdio>
#include <ctime>

namespace glintdeck {

namespace {

constexpr uint8_t kCentreValue = 127;  // sample value of the screen's centre line

// Settings are written without decimal zeros at the end (data columns keep the digits of
// their step).
std::string fixed_text(int64_t count, int exponent, const char* unit) {
    // The value is count times ten to the power of exponent: 50 with -2 and "V" gives "0.5 V". An
    // empty unit also leaves out the space.
    std::string out;
    append_fixed_trimmed(out, count, exponent);
    if (unit[0] != '\0') out.append(" ").append(unit);
    return out;
}

std::string coupling_text(uint8_t code) {
    constexpr const char* kWords[] = {"AC", "DC", "ground"};
    return code < 3 ? kWords[code] : "unknown (" + std::to_string(code) + ")";
}

std::string probe_text(uint8_t index) {
    const int factor = probe_factor(index);
    // A factor of 0 marks an index without a known factor, so the raw index is written instead.
    return factor != 0 ? "x" + std::to_string(factor) : "unknown (" + std::to_string(index) + ")";
}

// Both channels get their fields even when switched off. Without a known scale the position is
// left out, since it can't be converted to volts, and the raw range number stands in for volts per
// division.
void add_channel(HeaderFields& f, const StateRecord& s, int channel) {
    const bool one = channel == 1;
    const std::string ch = one ? "ch1" : "ch2";
    const uint8_t* menu = one ? s.ch1_menu : s.ch2_menu;
    f.emplace_back(ch, (one ? s.ch1_on : s.ch2_on) != 0 ? "on" : "off");
    const auto scale = channel_scale(s, channel);
    if (scale) {
        const FixedDecimal vdiv = volts_per_division(*scale);
        f.emplace_back(ch + "_volts_per_div", fixed_text(vdiv.count, vdiv.exponent, "V"));
        // The zero line's height above the screen centre.
        const int units = kCentreValue - scale->zero;
        // Sample values shrink toward the top of the screen, so a zero line at 102 is 127 - 102 =
        // 25 units above the centre. A unit counts as 0.04 div, hence the factor 4 with exponent
        // -2: 25 * 4 = 100 gives "1 div".
        f.emplace_back(ch + "_position", fixed_text(units * scale->step, scale->exponent, "V") +
                                             " (" + fixed_text(int64_t{units} * 4, -2, "div") +
                                             ")");
    } else {
        f.emplace_back(
            ch + "_volts_per_div",
            "unknown (range " + std::to_string(one ? s.ch1_vdiv_range : s.ch2_vdiv_range) + ")");
    }
    f.emplace_back(ch + "_probe", probe_text(menu[3]));
    f.emplace_back(ch + "_coupling", coupling_text(menu[0]));
    // The instrument limits the bandwidth itself at its most sensitive ranges.
    const bool limited = menu[1] != 0 || (one ? s.ch1_sensitivity : s.ch2_sensitivity) < 200;
    f.emplace_back(ch + "_bandwidth_limit", limited ? "20 MHz" : "off");
}

std::string trigger_source_text(uint8_t type, uint8_t source) {
    switch (source) {
        case 0:
            return "CH1";
        case 1:
            return "CH2";
        case 2:
            return "EXT";
        case 3:
            return "EXT/5";
        case 4:
            // Source 4 is the AC line for edge triggers alone. With another type it falls through
            // and reads "unknown (4)".
            if (type == 0) return "AC line";
            [[fallthrough]];
        default:
            return "unknown (" + std::to_string(source) + ")";
    }
}

void add_trigger(HeaderFields& f, const StateRecord& s) {
    constexpr const char* kTypes[] = {"edge", "pulse width", "video"};
    const uint8_t type = s.trig_type;
    // The type indexes kTypes below, which has three entries, so a larger code has to leave here.
    // Such a record gets no other trigger fields.
    if (type > 2) {
        f.emplace_back("trigger_type", "unknown (" + std::to_string(type) + ")");
        return;
    }
    const uint8_t* p = s.trig_params[type];
    f.emplace_back("trigger_type", kTypes[type]);
    f.emplace_back("trigger_source", trigger_source_text(type, p[0]));
    // The mode is read from row 0 whatever the type is, while source, edge and polarity come from
    // the row of the active type.
    const uint8_t mode = s.trig_params[0][2];
    f.emplace_back("trigger_mode", mode == 0 ? "auto" : mode == 1 ? "normal" : "unknown");
    if (type == 0) {
        f.emplace_back("trigger_edge", p[1] == 0 ? "rising" : p[1] == 1 ? "falling" : "unknown");
    } else if (type == 1) {
        f.emplace_back("trigger_polarity", p[1] == 0   ? "positive"
                                           : p[1] == 1 ? "negative"
                                                       : "unknown");
    }
    // A channel source: the level marker sits on the trigger channel's scale.
    if (p[0] <= 1 && s.trig_channel <= 1) {
        const int channel = s.trig_channel + 1;
        const auto scale = channel_scale(s, channel);
        const uint8_t level = channel == 1 ? s.ch1_trig_level : s.ch2_trig_level;
        if (scale && !is_roll_timebase(s.timebase)) {
            // The level is a screen value like the samples, smaller toward the top, so zero minus
            // level is positive above the zero line: zero 127 and level 102 give +25 steps. Roll
            // timebases get no level field.
            f.emplace_back("trigger_level", fixed_text((int64_t{scale->zero} - level) * scale->step,
                                                       scale->exponent, "V") +
                                                " on CH" + std::to_string(channel));
        }
    }
}

std::string acquisition_text(uint8_t mode) {
    constexpr int kCounts[] = {4, 16, 64, 128};
    // Peak detect is tested first and wins when both bits are set. For averaging, the low two bits
    // pick the count, so 0x42 gives "average of 64".
    if ((mode & 0x80) != 0) return "peak detect";
    if ((mode & 0x40) != 0) return "average of " + std::to_string(kCounts[mode & 0x03]);
    return "sample";
}

std::string math_text(const StateRecord& s) {
    // The FFT modes are answered before math_operation is asked, so they get their own text
    // whatever it would return.
    if (s.math_mode == 3 || s.math_mode == 4) return "FFT spectrum (not exported)";
    const auto op = math_operation(s);
    if (!op) return "off";
    constexpr const char* kOps[] = {"CH1 + CH2", "CH1 - CH2", "CH2 - CH1"};
    // The operation's enum value is the index here, so kOps has to stay in the order of that enum.
    return kOps[static_cast<int>(*op)];
}

std::string timebase_text(uint8_t timebase, std::optional<int64_t> interval) {
    if (!interval) return "unknown (" + std::to_string(timebase) + ")";
    // The sample interval times the samples in one division gives the time per division.
    return fixed_text(*interval * kUnitsPerDivision, kTimeExponent, "s/div") +
           (is_roll_timebase(timebase) ? " (roll)" : "");
}

}  // namespace

std::string seconds_text(std::optional<int64_t> tenth_ns) {
    if (!tenth_ns) return "unknown";
    return fixed_text(*tenth_ns, kTimeExponent, "s");
}

std::string iso8601_utc(int64_t unix_us) {
    const std::time_t seconds = static_cast<std::time_t>(unix_us / 1'000'000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // The milliseconds are cut, not rounded: 1123999 microseconds end in "01.123Z". Printing
    // starts at text + n, over the terminator that strftime left, so the two parts join.
    std::snprintf(text + n, sizeof text - n, ".%03dZ",
                  static_cast<int>((unix_us % 1'000'000) / 1000));
    return text;
}

std::string frame_time_text(const FrameSnapshot& frame, const ExportContext& context) {
    if (!context.time.empty()) return context.time;
    // A wall time of 0 counts as not set and must not be shown as a date in 1970.
    return frame.wall_time_us != 0 ? iso8601_utc(frame.wall_time_us) : "unknown";
}

HeaderFields settings_fields(const StateRecord& s) {
    HeaderFields f;
    add_channel(f, s, 1);
    add_channel(f, s, 2);
    const auto interval = sample_interval_tenth_ns(s.timebase);
    f.emplace_back("timebase", timebase_text(s.timebase, interval));
    f.emplace_back(
        "sample_interval",
        seconds_text(interval) +
            (is_roll_timebase(s.timebase) ? " (roll: time 0 is the newest sample)" : ""));
    // In roll mode time 0 is the newest sample and not the trigger point, so a position relative
    // to the trigger is left out.
    if (!is_roll_timebase(s.timebase)) {
        f.emplace_back("horizontal_position", seconds_text(horizontal_position_tenth_ns(s)) +
                                                  " (time 0 is the trigger point)");
    }
    add_trigger(f, s);
    f.emplace_back("acquisition", acquisition_text(s.acquire_mode));
    f.emplace_back("math", math_text(s));
    if (s.xy_mode != 0) f.emplace_back("display", "XY");
    return f;
}

HeaderFields header_fields(const FrameSnapshot& frame, const ExportContext& context) {
    HeaderFields f;
    f.emplace_back("program", context.program);
    f.emplace_back("source", context.source);
    f.emplace_back("time", frame_time_text(frame, context));
    f.emplace_back("frame", std::to_string(frame.frame_number));
    // The temporary list lives until the loop ends, so its strings can be moved out rather than
    // copied.
    for (auto& field : settings_fields(frame.state)) f.push_back(std::move(field));
    for (int j = 0; j < kStoredSlots; ++j) {
        if (frame.state.ref_shown[j] == 0) continue;
        // An empty flag of 0 means that the slot holds this channel. A shown slot with neither
        // channel stored adds no fields at all.
        const bool ch1 = frame.stored_ch1[j][kStoredEmptyFlag] == 0;
        const bool ch2 = frame.stored_ch2[j][kStoredEmptyFlag] == 0;
        if (!ch1 && !ch2) continue;
        const StateRecord& saved = frame.stored_settings[j];
        const std::string ref = "ref" + std::to_string(j + 1);
        for (int channel = 1; channel <= 2; ++channel) {
            if (!(channel == 1 ? ch1 : ch2)) continue;
            // The scale comes from the settings saved with the waveform, because the live record
            // may have been changed since. If it is unknown, the probe is left out along with it.
            const auto scale = channel_scale(saved, channel);
            const uint8_t* menu = channel == 1 ? saved.ch1_menu : saved.ch2_menu;
            std::string text = "unknown scale";
            if (scale) {
                const FixedDecimal vdiv = volts_per_division(*scale);
                text = fixed_text(vdiv.count, vdiv.exponent, "V/div") + ", probe " +
                       probe_text(menu[3]);
            }
            f.emplace_back(ref + "_ch" + std::to_string(channel), text);
        }
        const auto interval = sample_interval_tenth_ns(saved.timebase);
        f.emplace_back(ref + "_timebase", timebase_text(saved.timebase, interval));
    }
    return f;
}

void append_header_lines(std::string& out, const HeaderFields& fields) {
    for (const auto& [key, value] : fields)
        out.append("# ").append(key).append(": ").append(value).append("\n");
}

}  // namespace glintdeck
