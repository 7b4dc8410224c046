/*
 * Draws the two channel status layers in the shared frame buffer: stored waveforms first, then the
 * label, level markers and volts-per-division text, ending with a commit. A range byte and its
 * alternative-format byte select number format, scale and unit in one place, so the printed
 * setting and the millivolt value kept in ctx.engine follow the same choice. Both layers clear the
 * shown rows first, because stored traces are ORed in and old pixels would otherwise remain.
 */
#include "wave/status_lines.h"

#include "text/glyphs.h"
#include "text/texts.h"
#include "wave/math_points.h"
#include "wave/status_markers.h"
#include "wave/trace_plot.h"

namespace glintdeck {

namespace {

constexpr uint16_t kStatusRow = 222;

// Byte columns of one channel's status line.
struct StatusColumns {
    uint16_t label;  // four cells
    uint16_t value;  // three cells
    uint16_t unit;   // prefix and four cells, or four cells
};
// With the millivolt prefix CH1 fills byte columns 1..12 (label 1..4, value 5..7, unit 8..12), so
// column 13 stays free before CH2 starts at 14.
constexpr StatusColumns kCh1Columns{1, 5, 8};
constexpr StatusColumns kCh2Columns{14, 18, 21};

enum class Format : uint8_t { none, n1_2, n2_1, n3_0 };

// What one unit of the volts-per-division number is worth in millivolts.
enum class Scale : uint8_t { hundredth, tenth, one, ten };

// How one range byte shows its value, and what the value is worth.
struct VdivFormat {
    Format format;
    Scale scale;
    bool millivolt_unit;
};

// Ranges 3, 6 and 9 are the steps where two formats meet, and a nonzero alt keeps the finer one of
// the range below. For range 9 and value 250, alt 1 gives 250 mV, while alt 0 counts in tens of
// millivolts, 2500 mV, and drops the millivolt prefix.
VdivFormat vdiv_format(uint8_t range, uint8_t alt) {
    const bool a = alt != 0;
    switch (range) {
        case 1:
        case 2:
            return {Format::n1_2, Scale::hundredth, true};
        case 3:
            return a ? VdivFormat{Format::n1_2, Scale::hundredth, true}
                     : VdivFormat{Format::n2_1, Scale::tenth, true};
        case 4:
        case 5:
            return {Format::n2_1, Scale::tenth, true};
        case 6:
            return a ? VdivFormat{Format::n2_1, Scale::tenth, true}
                     : VdivFormat{Format::n3_0, Scale::one, true};
        case 7:
        case 8:
            return {Format::n3_0, Scale::one, true};
        case 9:
            return a ? VdivFormat{Format::n3_0, Scale::one, true}
                     : VdivFormat{Format::n1_2, Scale::ten, false};
        case 10:
        case 11:
            return {Format::n1_2, Scale::ten, false};
        // Range 0 and 12..255 have no value; Format::none tells callers to draw no number and to
        // leave the millivolt value alone.
        default:
            return {Format::none, Scale::one, false};
    }
}

// v/100, v/10, v or v*10, computed as the division or product the range names.
float millivolts(uint16_t value, Scale scale) {
    const float v = static_cast<float>(value);
    switch (scale) {
        case Scale::hundredth:
            return v / 100.0f;
        case Scale::tenth:
            return v / 10.0f;
        case Scale::one:
            return v;
        case Scale::ten:
            return v * 10.0f;
    }
    return v;
}

void draw_label(FrameBuffer& fb, const StatusColumns& cols, const Glyphs<4>& label) {
    for (int i = 0; i < 4; ++i) draw_glyph(fb, label[i], kStatusRow, cols.label + i);
}

void draw_value_and_unit(FrameBuffer& fb, const StatusColumns& cols, const VdivFormat& f,
                         uint16_t value) {
    switch (f.format) {
        case Format::n1_2:
            draw_number_1_2(fb, cols.value, kStatusRow, value);
            break;
        case Format::n2_1:
            draw_number_2_1(fb, cols.value, kStatusRow, value);
            break;
        case Format::n3_0:
            draw_number_3_0(fb, cols.value, kStatusRow, value);
            break;
        case Format::none:
            // Returning here also skips the unit, so no unit appears without a number.
            return;
    }
    uint16_t col = cols.unit;
    // The prefix moves the four unit cells right by one: for CH1 they take 9..12 with it and 8..11
    // without it.
    if (f.millivolt_unit) draw_glyph(fb, text_millivolt_prefix, kStatusRow, col++);
    for (int i = 0; i < 4; ++i) draw_glyph(fb, text_unit_volt_per_div[i], kStatusRow, col + i);
}

// Value, unit and the millivolt value of one channel's volts-per-division setting.
void draw_vdiv(TurnContext& ctx, const StatusColumns& cols, uint8_t range, uint16_t value,
               uint8_t alt, float& mv) {
    const VdivFormat f = vdiv_format(range, alt);
    draw_value_and_unit(ctx.fb, cols, f, value);
    // The result is not needed here: for a range without a value nothing was drawn and mv keeps
    // its earlier value.
    vdiv_millivolts(range, value, alt, mv);
}

bool trigger_marker_allowed(const StateRecord& s) {
    return s.xy_mode == 0 && s.timebase <= 21;
}

}  // namespace

bool vdiv_millivolts(uint8_t range, uint16_t value, uint8_t alt, float& mv) {
    const VdivFormat f = vdiv_format(range, alt);
    if (f.format == Format::none) return false;
    mv = millivolts(value, f.scale);
    return true;
}

void draw_stored_traces(TurnContext& ctx, ChannelId channel) {
    const auto& records = channel == ChannelId::ch1 ? ctx.data.stored_ch1 : ctx.data.stored_ch2;
    const uint8_t* shown = ctx.state().ref_shown;
    // One ref_shown flag per slot index governs both channels, while the empty flag is read from
    // the chosen channel's own record.
    auto visible = [&](int j) { return shown[j] != 0 && records[j][kStoredEmptyFlag] == 0; };
    for (int j = 0; j < kStoredSlots; ++j)
        if (visible(j)) draw_slot_marker(ctx.fb, j, records[j][kStoredMarkerByte]);
    for (int j = 0; j < kStoredSlots; ++j)
        if (visible(j)) draw_trace(ctx.fb, records[j], kStoredRowSize);
}

void draw_ch1_status(TurnContext& ctx) {
    const StateRecord& s = ctx.state();
    const bool spectrum = ctx.engine.fft_mode != 0;
    clear_shown_rows(ctx.fb);
    draw_stored_traces(ctx, ChannelId::ch1);
    draw_label(ctx.fb, kCh1Columns, text_ch1_label);
    if (s.ch1_on != 0 && !spectrum)
        draw_marker(ctx.fb, kCh1ZeroMarker, s.ch1_position, kLeftMarkerColumn);
    // Runs even with the channel off, so ch1_vdiv_mv follows the setting regardless of ch1_on.
    draw_vdiv(ctx, kCh1Columns, s.ch1_vdiv_range, s.ch1_vdiv_value, s.ch1_vdiv_alt,
              ctx.engine.ch1_vdiv_mv);
    // The spectrum marker takes the left column that the zero marker leaves free. This path skips
    // the math and trigger markers and so needs its own commit.
    if (spectrum) {
        draw_marker(ctx.fb, kMathMarker, s.fft_vpos, kLeftMarkerColumn);
        ctx.commit(0);
        return;
    }
    // The math trace's zero line lies where the math point of the two zero levels falls.
    const uint8_t op = math_operation(s.math_mode);
    if (is_math_trace(op)) {
        draw_marker(ctx.fb, kMathMarker, math_point(s.ch1_position, s.ch2_position, op),
                    kLeftMarkerColumn);
    }
    if (trigger_marker_allowed(s) && s.trig_channel == 0 && s.ch1_on == 1)
        draw_marker(ctx.fb, kTriggerMarker, s.ch1_trig_level, kTriggerMarkerColumn);
    ctx.commit(0);
}

// Same sequence as CH1, but the math and spectrum markers are drawn on the CH1 layer alone, so
// spectrum mode only suppresses markers here and needs no separate exit.
void draw_ch2_status(TurnContext& ctx) {
    const StateRecord& s = ctx.state();
    const bool spectrum = ctx.engine.fft_mode != 0;
    clear_shown_rows(ctx.fb);
    draw_stored_traces(ctx, ChannelId::ch2);
    draw_label(ctx.fb, kCh2Columns, text_ch2_label);
    if (s.ch2_on != 0 && !spectrum)
        draw_marker(ctx.fb, kCh2ZeroMarker, s.ch2_position, kLeftMarkerColumn);
    draw_vdiv(ctx, kCh2Columns, s.ch2_vdiv_range, s.ch2_vdiv_value, s.ch2_vdiv_alt,
              ctx.engine.ch2_vdiv_mv);
    if (!spectrum && trigger_marker_allowed(s) && s.trig_channel == 1 && s.ch2_on == 1)
        draw_marker(ctx.fb, kTriggerMarker, s.ch2_trig_level, kTriggerMarkerColumn);
    ctx.commit(5);
}

}  // namespace glintdeck
