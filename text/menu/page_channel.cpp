// Channel page: coupling, bandwidth limit, volts-per-division knob mode, probe
// attenuation and invert, from the channel's five menu bytes.
#include "text/glyphs.h"
#include "text/menu/page_drawers.h"
#include "text/menu/page_grid.h"

namespace glintdeck {
namespace {

// Paints the soft-key page of one input channel. draw_channel_page picks that channel's menu bytes
// and sensitivity out of the state record, then goes down the five items, drawing the label and
// after it the value its byte selects. Coupling, knob mode and invert look their values up in text
// tables that hold both text sets; the title digit, bandwidth and probe factor are built from
// small glyph cells by the local helpers. Nothing is kept between calls.
constexpr MenuText kTitle = menu_text(text_ch_title_zh, PropText{});
constexpr MenuText kCoupling = menu_text(text_ch_coupling_zh, text_ch_coupling_en);
constexpr MenuText kCouplingValue[3] = {
    menu_text(text_ch_coupling_ac_zh, text_ch_coupling_ac_en),
    menu_text(text_ch_coupling_dc_zh, text_ch_coupling_dc_en),
    menu_text(text_ch_coupling_gnd_zh, text_ch_coupling_gnd_en)};
constexpr MenuText kBandwidth = menu_text(text_ch_bandwidth_zh, text_ch_bandwidth_en);
constexpr MenuText kVoltsDiv = menu_text(text_ch_volts_div_zh, text_ch_volts_div_en);
constexpr MenuText kVoltsDivValue[2] = {menu_text(text_ch_coarse_zh, text_ch_coarse_en),
                                        menu_text(text_ch_fine_zh, text_ch_fine_en)};
constexpr MenuText kProbe = menu_text(text_ch_probe_zh, text_ch_probe_en);
constexpr MenuText kInvert = menu_text(text_ch_invert_zh, text_ch_invert_en);
constexpr MenuText kInvertValue[2] = {menu_text(text_off_zh, text_off_en),
                                      menu_text(text_on_zh, text_on_en)};

// Value lines of items 2 and 4 for small cells, the same in both text sets. value_row gives 80 or
// 82 for item 2 and 160 or 162 for item 4, so these cells sit 4 or 2 rows lower.
constexpr uint16_t kBandwidthRow = 84;
constexpr uint16_t kProbeRow = 164;
// Below this sensitivity the front end is limited to 20 MHz whatever the option says.
constexpr uint16_t kFullBandwidthSensitivity = 200;

void draw_title_of(FrameBuffer& fb, TextSet set, uint8_t digit) {
    if (set == TextSet::chinese) {
        draw_big_text(fb, kTitle, title_row(set));
        // Column 38 is also where a third 16 x 16 glyph would start, so a three-glyph title would
        // collide with the digit.
        draw_glyph(fb, digit, 7, 38);
    } else {
        // kTitle has an empty proportional string, so set 1 takes its title from channel_name.
        draw_cells(fb, channel_name(digit), title_row(set), 35);
    }
}

// "20M", "40M" ... "100M" on row 84.
void draw_bandwidth_value(FrameBuffer& fb, uint8_t option, uint16_t sensitivity,
                          uint8_t bandwidth) {
    static constexpr Glyphs<3> k20M = small_text<3>(u8"20M");
    // The sensitivity test wins over the option: at 199 even option 0 shows 20M, while at 200
    // option 0 goes on to the switch.
    if (sensitivity < kFullBandwidthSensitivity || option == 1) {
        draw_cells(fb, k20M, kBandwidthRow, kPageColumn);
        return;
    }
    if (option != 0) return;
    switch (bandwidth) {
        case 40:
            return draw_cells(fb, small_text<3>(u8"40M"), kBandwidthRow, kPageColumn);
        case 50:
            return draw_cells(fb, small_text<3>(u8"50M"), kBandwidthRow, kPageColumn);
        case 60:
            return draw_cells(fb, small_text<3>(u8"60M"), kBandwidthRow, kPageColumn);
        case 100:
            return draw_cells(fb, small_text<4>(u8"100M"), kBandwidthRow, kPageColumn);
        default:
            return draw_cells(fb, small_text<3>(u8"25M"), kBandwidthRow, kPageColumn);
    }
}

// Probe factor 1, 10, 100 or 1000 followed by "x", right-aligned as the instrument does.
void draw_probe_value(FrameBuffer& fb, uint8_t option) {
    // Columns taken: "1x" 35 to 36, "10x" 35 to 37, "100x" 34 to 37, "1000x" 34 to 38.
    switch (option) {
        case 0:
            return draw_cells(fb, small_text<2>(u8"1x"), kProbeRow, 35);
        case 1:
            return draw_cells(fb, small_text<3>(u8"10x"), kProbeRow, 35);
        case 2:
            return draw_cells(fb, small_text<4>(u8"100x"), kProbeRow, 34);
        case 3:
            return draw_cells(fb, small_text<5>(u8"1000x"), kProbeRow, 34);
        default:
            return;
    }
}

}  // namespace

void draw_channel_page(FrameBuffer& fb, const StateRecord& state, uint8_t channel) {
    const TextSet set = text_set_of(state.text_set);
    const bool first = channel == 1;
    const uint8_t* m = first ? state.ch1_menu : state.ch2_menu;
    const uint16_t sensitivity = first ? state.ch1_sensitivity : state.ch2_sensitivity;

    // The digit follows the same test as the bytes, so a channel of 0 or 7 shows 2 above channel
    // 2's settings.
    draw_title_of(fb, set, first ? 1 : 2);

    draw_label(fb, set, 1, kCoupling);
    // The byte is a raw table index; 3 or more would read past the array, so the value is skipped
    // and the label stands alone.
    if (m[0] < 3) draw_value(fb, set, 1, kCouplingValue[m[0]]);

    draw_label(fb, set, 2, kBandwidth);
    draw_bandwidth_value(fb, m[1], sensitivity, state.bandwidth);

    draw_label(fb, set, 3, kVoltsDiv);
    if (m[2] < 2) draw_value(fb, set, 3, kVoltsDivValue[m[2]]);

    draw_label(fb, set, 4, kProbe);
    draw_probe_value(fb, m[3]);

    draw_label(fb, set, 5, kInvert);
    if (m[4] < 2) draw_value(fb, set, 5, kInvertValue[m[4]]);
}

}  // namespace glintdeck
