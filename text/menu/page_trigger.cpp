// Trigger page. Each trigger type (0 edge, 1 pulse width, 2 video) has its own group of
// four bytes (source, then three options); items 3 and 5 change meaning with the type,
// while item 4 (the trigger mode) always reads the edge group.
#include "text/glyphs.h"
#include "text/menu/page_drawers.h"
#include "text/menu/page_grid.h"

namespace glintdeck {
namespace {

// Paints the five trigger items from the byte group of the trigger type in force.
// draw_trigger_page selects the group once and passes its bytes to the helpers, which decide by
// type what to draw for source, item 3 and item 5. For a pulse trigger item 5 goes on to
// draw_trigger_time, which turns the range and value in the state record into a number with its
// unit. An unknown type still gets the title, the first two labels and the trigger mode, but
// nothing for items 3 and 5.
constexpr MenuText kTitle = menu_text(text_trig_title_zh, text_trig_title_en);
constexpr MenuText kType = menu_text(text_trig_type_zh, text_trig_type_en);
constexpr MenuText kTypeValue[3] = {
    menu_text(text_trig_type_value_zh[0], text_trig_type_value_en[0]),
    menu_text(text_trig_type_value_zh[1], text_trig_type_value_en[1]),
    menu_text(text_trig_type_value_zh[2], text_trig_type_value_en[2])};
constexpr MenuText kSource = menu_text(text_trig_source_zh, text_trig_source_en);
constexpr MenuText kAcLine = menu_text(text_trig_source_ac_line_zh, text_trig_source_ac_line_en);
constexpr MenuText kSlope = menu_text(text_trig_slope_zh, text_trig_slope_en);
constexpr MenuText kSlopeValue[2] = {menu_text(text_trig_rising_zh, text_trig_rising_en),
                                     menu_text(text_trig_falling_zh, text_trig_falling_en)};
constexpr MenuText kPolarity = menu_text(text_trig_polarity_zh, text_trig_polarity_en);
constexpr MenuText kPolarityValue[2] = {menu_text(text_trig_positive_zh, text_trig_positive_en),
                                        menu_text(text_trig_negative_zh, text_trig_negative_en)};
constexpr MenuText kMode = menu_text(text_trig_mode_zh, text_trig_mode_en);
constexpr MenuText kModeValue[2] = {menu_text(text_trig_auto_zh, text_trig_auto_en),
                                    menu_text(text_trig_normal_zh, text_trig_normal_en)};
// Video triggers have a fixed polarity, shown as the text of the normal trigger mode.
constexpr MenuText kVideoPolarity = kModeValue[1];
constexpr MenuText kCoupling = menu_text(text_trig_coupling_zh, text_trig_coupling_en);
constexpr MenuText kFilter = menu_text(text_trig_filter_zh, text_trig_filter_en);
constexpr MenuText kNonChannel = menu_text(text_trig_non_channel_zh, text_trig_non_channel_en);
constexpr MenuText kEdgeCoupling[4] = {
    menu_text(text_trig_edge_coupling_zh[0], text_trig_edge_coupling_en[0]),
    menu_text(text_trig_edge_coupling_zh[1], text_trig_edge_coupling_en[1]),
    menu_text(text_trig_edge_coupling_zh[2], text_trig_edge_coupling_en[2]),
    menu_text(text_trig_edge_coupling_zh[3], text_trig_edge_coupling_en[3])};
// The one edge option that also changes the label of item 5, from coupling to filter.
constexpr uint8_t kFilterOption = 1;
constexpr MenuText kWhen = menu_text(text_trig_when_zh, text_trig_when_en);
constexpr MenuText kField[2] = {menu_text(text_trig_field_zh[0], text_trig_field_en[0]),
                                menu_text(text_trig_field_zh[1], text_trig_field_en[1])};

// The option byte of item 5 indexes glyph_comparison directly, so the order of the table decides
// which sign an option shows. The check stops the build if that order or the codes change.
static_assert(glyph_comparison[0] == 40 && glyph_comparison[1] == 41 && glyph_comparison[2] == 38 &&
              glyph_comparison[3] == 39);

// Value lines of items 2 and 5 for small cells in both text sets, slightly below the grid's 80 or
// 82 and 200 or 202.
constexpr uint16_t kSourceRow = 84;
constexpr uint16_t kTimeRow = 204;
// These numbers also index trig_params and kTypeValue, so they must keep matching the order of
// both.
constexpr uint8_t kEdge = 0, kPulse = 1, kVideo = 2;
constexpr uint8_t kSourceExt = 2, kSourceExtDiv5 = 3, kSourceAcLine = 4;

void draw_source(FrameBuffer& fb, TextSet set, uint8_t type, uint8_t source) {
    if (type > kVideo) return;
    // Sources count from 0 and channel names from 1: source 1 shows the name of channel 2.
    if (source < 2) {
        draw_cells(fb, channel_name(static_cast<uint8_t>(source + 1)), kSourceRow, 35);
    } else if (source == kSourceExt) {
        draw_cells(fb, text_source_ext_page, kSourceRow, 35);
    } else if (source == kSourceExtDiv5) {
        // The name starts at 34 instead of 35 here to make room for the suffix at 37.
        draw_cells(fb, text_source_ext_page, kSourceRow, 34);
        draw_cells(fb, text_source_div_5, kSourceRow, 37);
    } else if (source == kSourceAcLine && type == kEdge) {
        // This source is a menu text and not a run of small cells, so it needs a row for each set:
        // 80 and 82, the value rows of item 2.
        draw_menu_text(fb, set, kAcLine, 80, 82);
    }
}

void draw_item_3(FrameBuffer& fb, TextSet set, uint8_t type, uint8_t option) {
    switch (type) {
        case kEdge:
            draw_label(fb, set, 3, kSlope);
            if (option < 2) draw_value(fb, set, 3, kSlopeValue[option]);
            break;
        case kPulse:
            draw_label(fb, set, 3, kPolarity);
            if (option < 2) draw_value(fb, set, 3, kPolarityValue[option]);
            break;
        case kVideo:
            draw_label(fb, set, 3, kPolarity);
            // The option byte plays no part for video, so the value appears even when that byte is
            // out of range.
            draw_value(fb, set, 3, kVideoPolarity);
            break;
        default:
            break;
    }
}

void draw_edge_coupling(FrameBuffer& fb, TextSet set, const uint8_t* p) {
    draw_label(fb, set, 5, kCoupling);
    // Sources 0 and 1 are the channels. For the others the coupling option is not looked at and a
    // fixed text takes its place.
    if (p[0] > 1) {
        draw_value(fb, set, 5, kNonChannel);
        return;
    }
    // Goes over the coupling label drawn above at the same place, so it has to come second.
    if (p[3] == kFilterOption) draw_label(fb, set, 5, kFilter);
    if (p[3] < 4) draw_value(fb, set, 5, kEdgeCoupling[p[3]]);
}

void draw_item_5(FrameBuffer& fb, const StateRecord& state, TextSet set, uint8_t type,
                 const uint8_t* p) {
    switch (type) {
        case kEdge:
            draw_edge_coupling(fb, set, p);
            break;
        case kPulse:
            draw_label(fb, set, 5, kWhen);
            // The sign sits in column 33, just left of the number that starts at 34. An option of
            // 4 or more drops the sign, but the time is still drawn.
            if (p[3] < 4) draw_glyph(fb, glyph_comparison[p[3]], kTimeRow, 33);
            draw_trigger_time(fb, state);
            break;
        case kVideo:
            draw_label(fb, set, 5, kCoupling);
            if (p[3] < 2) draw_value(fb, set, 5, kField[p[3]]);
            break;
        default:
            break;
    }
}

}  // namespace

void draw_trigger_page(FrameBuffer& fb, const StateRecord& state) {
    const TextSet set = text_set_of(state.text_set);
    const uint8_t type = state.trig_type;
    // The group of the type in force; types without a group read none of it.
    const uint8_t* p = state.trig_params[type <= kVideo ? type : 0];

    // The group pointer falls back to the edge group for an unknown type, so reading p[0] and p[1]
    // stays within the array; the helpers then check the type before they use the byte. Type 7,
    // for instance, passes edge bytes that end up undrawn.
    draw_source(fb, set, type, p[0]);
    draw_title(fb, set, kTitle);

    draw_label(fb, set, 1, kType);
    if (type <= kVideo) draw_value(fb, set, 1, kTypeValue[type]);

    draw_label(fb, set, 2, kSource);

    draw_item_3(fb, set, type, p[1]);

    draw_label(fb, set, 4, kMode);
    // Byte 2 of the pulse and video groups is not shown on this page.
    const uint8_t mode = state.trig_params[kEdge][2];
    if (mode < 2) draw_value(fb, set, 4, kModeValue[mode]);

    draw_item_5(fb, state, set, type, p);
}

// Does not look at the trigger type, so a caller outside the page has to make sure that a pulse
// trigger is in force; otherwise the time lands on the value line of another item 5.
void draw_trigger_time(FrameBuffer& fb, const StateRecord& state) {
    using Number = NumberFormat;
    // Number layout plus the two cells behind it. Seconds have no prefix, so the unit moves to
    // column 37 and a blank fills 38, which also clears a unit left there by an earlier range.
    struct TimeFormat {
        Number number;
        uint8_t col37;
        uint8_t col38;
    };
    // By trig_time_range 1..8: nanoseconds, three microsecond ranges, three millisecond
    // ranges, seconds.
    static constexpr TimeFormat kFormats[8] = {
        {Number::n3_0, glyph_nano, glyph_second},  {Number::n1_2, glyph_micro, glyph_second},
        {Number::n2_1, glyph_micro, glyph_second}, {Number::n3_0, glyph_micro, glyph_second},
        {Number::n1_2, glyph_milli, glyph_second}, {Number::n2_1, glyph_milli, glyph_second},
        {Number::n3_0, glyph_milli, glyph_second}, {Number::n1_2, glyph_second, glyph_blank}};
    static_assert(glyph_nano == 59 && glyph_micro == 66 && glyph_milli == 58 && glyph_second == 64);

    const uint8_t range = state.trig_time_range;
    // Ranges count from 1 and the table from 0: range 3 takes entry 2, the n2_1 layout in
    // microseconds. Range 0 or 9 returns before drawing, so the cells keep what they held.
    if (range < 1 || range > 8) return;
    const TimeFormat& f = kFormats[range - 1];
    draw_number(fb, f.number, kPageColumn, kTimeRow, state.trig_time_value);
    draw_glyph(fb, f.col37, kTimeRow, 37);
    draw_glyph(fb, f.col38, kTimeRow, 38);
}

}  // namespace glintdeck
