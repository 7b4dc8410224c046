#pragma once
// Every text of the instrument's screen, as readable strings turned into glyph codes at
// compile time (text/text_codes.h). Text set 0 is Chinese in font_16x16 (`_zh`), text set
// 1 English in font_prop (`_en`); texts drawn the same in both sets use font_8x9. The
// Chinese characters of this file are the ones tools/make_fonts.py puts into font_16x16,
// so a new Chinese text here needs a run of the generator.
//
// English texts are centred in their soft-key box (prop_text pads them with spaces up to
// the number of codes each text has on the instrument). docs/fonts.md explains the
// choices.

#include <array>
#include <cstdint>

#include "text/text_codes.h"

namespace glintdeck {

template <size_t N>
using Glyphs = std::array<uint8_t, N>;

// ---- font_8x9 glyphs that drawers place one by one --------------------------------------

inline constexpr uint8_t glyph_digit_10 = small_code(u8"{10}");
inline constexpr uint8_t glyph_volt = small_code(u8"V");
inline constexpr uint8_t glyph_milli = small_code(u8"m");
inline constexpr uint8_t glyph_kilo_volt = small_code(u8"k");
inline constexpr uint8_t glyph_nano = small_code(u8"n");
inline constexpr uint8_t glyph_micro = small_code(u8"µ");
inline constexpr uint8_t glyph_second = small_code(u8"s");
inline constexpr uint8_t glyph_mega = small_code(u8"M");    // prefix of the highest frequency range
inline constexpr uint8_t glyph_kilo = small_code(u8"K");    // the range 1000 times smaller
inline constexpr uint8_t glyph_times = small_code(u8"x");   // probe factor, "10x"
inline constexpr uint8_t glyph_zoom_x = small_code(u8"X");  // spectrum zoom, "X2"
inline constexpr uint8_t glyph_slash = small_code(u8"/");
inline constexpr Glyphs<2> hertz_cells = small_text<2>(u8"Hz");
inline constexpr Glyphs<2> kilohertz_cells = small_text<2>(u8"{k}{Hz}");
inline constexpr Glyphs<2> megahertz_cells = small_text<2>(u8"{M}{Hz}");

// Comparison signs of the pulse-width condition, by option 0..3: less than, greater
// than, equal, not equal.
inline constexpr Glyphs<4> glyph_comparison = small_text<4>(u8"<>=≠");

// Marker pictures beside the grid (the cell's middle row points at the level).
inline constexpr uint8_t glyph_marker_pointer = 73;     // second cell, level on the window
inline constexpr uint8_t glyph_marker_arrow_up = 78;    // second cell, level above it
inline constexpr uint8_t glyph_marker_arrow_down = 81;  // second cell, level below it
inline constexpr uint8_t glyph_ch1_zero = 74;
inline constexpr uint8_t glyph_ch2_zero = 75;
inline constexpr uint8_t glyph_ch1_zero_high = 76;
inline constexpr uint8_t glyph_ch2_zero_high = 77;
inline constexpr uint8_t glyph_ch1_zero_low = 79;
inline constexpr uint8_t glyph_ch2_zero_low = 80;
inline constexpr uint8_t glyph_math_zero = 93;
inline constexpr uint8_t glyph_math_zero_low = 94;
inline constexpr uint8_t glyph_math_zero_high = 95;
inline constexpr uint8_t glyph_trigger_level = 82;
inline constexpr uint8_t glyph_trigger_level_low = 83;
inline constexpr uint8_t glyph_trigger_level_high = 84;
inline constexpr uint8_t glyph_pulse_positive = 90;
inline constexpr uint8_t glyph_pulse_negative = 91;

// Reference slot j (0..9) is shown as letter A..J: its marker and its set-0 label.
constexpr uint8_t glyph_slot_letter(int j) {
    return static_cast<uint8_t>(11 + j);
}

// ---- font_8x9 texts -----------------------------------------------------------------------

// "CH1", "CH2": the channel name of the menu pages and the top line.
constexpr Glyphs<3> channel_name(uint8_t digit) {
    return {13, 18, digit};
}

// Status line: channel label (third glyph the channel digit), volts-per-division unit.
inline constexpr Glyphs<4> text_ch1_label = small_text<4>(u8"CH1 ");
inline constexpr Glyphs<4> text_ch2_label = small_text<4>(u8"CH2 ");
constexpr Glyphs<4> text_ch_label(uint8_t digit) {
    return {text_ch1_label[0], text_ch1_label[1], digit, text_ch1_label[3]};
}
inline constexpr Glyphs<4> text_unit_volt_per_div = small_text<4>(u8"V/{di}v");
inline constexpr uint8_t text_millivolt_prefix = small_code(u8"m");

// Grid label under the grid, by display kind (the acquisition state).
inline constexpr Glyphs<4> text_grid_label_kind_1 = small_text<4>(u8"Scan");
inline constexpr Glyphs<6> text_grid_label_kind_4 = small_text<6>(u8"Single");
inline constexpr Glyphs<5> text_grid_label_kind_7 = small_text<5>(u8"Wait…");
inline constexpr Glyphs<6> text_grid_label_kind_8 = small_text<6>(u8"Trig'd");
inline constexpr Glyphs<4> text_grid_label_default = small_text<4>(u8"Stop");

// Top line.
inline constexpr PropText text_top_title = prop_text<7>(u8"2CH DSO");
inline constexpr Glyphs<2> text_top_indicator = small_text<2>(u8"TP");
inline constexpr Glyphs<5> text_top_time_label = small_text<5>(u8"Time:");
inline constexpr Glyphs<4> text_top_time_unit = small_text<4>(u8"s/{di}v");

// Spectrum scale (row 205) and the FFT spectrum vertical scale unit of the math page.
inline constexpr Glyphs<5> text_spectrum_scale_unit = small_text<5>(u8"Hz/{di}v");
inline constexpr Glyphs<5> text_math_scale_unit = small_text<5>(u8"dB/{di}v");

// Trigger sources as the trigger status block and the trigger page write them.
inline constexpr Glyphs<7> text_source_ac_line = small_text<7>(u8"AC Line");
inline constexpr Glyphs<3> text_source_ext_status = small_text<3>(u8"Ext");
inline constexpr Glyphs<3> text_source_ext_page = small_text<3>(u8"EXT");
inline constexpr Glyphs<2> text_source_div_5 = small_text<2>(u8"/5");

// Display page item 2 value, measure page source end mark, math page zoom label.
inline constexpr Glyphs<2> text_format_yt = small_text<2>(u8"YT");
inline constexpr Glyphs<2> text_format_xy = small_text<2>(u8"XY");
inline constexpr uint8_t glyph_label_mark = small_code(u8"+");
inline constexpr Glyphs<3> text_fft = small_text<3>(u8"FFT");
inline constexpr Glyphs<4> text_math_title_en = small_text<4>(u8"MATH");

// ---- Shared values ------------------------------------------------------------------------

inline constexpr Glyphs<2> text_on_zh = big_text<2>(u8"开启");
inline constexpr PropText text_on_en = prop_text<4>(u8"On");
inline constexpr Glyphs<2> text_off_zh = big_text<2>(u8"关闭");
inline constexpr PropText text_off_en = prop_text<5>(u8"Off");

// ---- Channel page -------------------------------------------------------------------------

inline constexpr Glyphs<2> text_ch_title_zh = big_text<2>(u8"通道");
inline constexpr Glyphs<2> text_ch_coupling_zh = big_text<2>(u8"耦合");
inline constexpr PropText text_ch_coupling_en = prop_text<8>(u8"Coupling");
inline constexpr Glyphs<2> text_ch_coupling_ac_zh = big_text<2>(u8"交流");
inline constexpr PropText text_ch_coupling_ac_en = prop_text<4>(u8"AC");
inline constexpr Glyphs<2> text_ch_coupling_dc_zh = big_text<2>(u8"直流");
inline constexpr PropText text_ch_coupling_dc_en = prop_text<4>(u8"DC");
inline constexpr Glyphs<2> text_ch_coupling_gnd_zh = big_text<2>(u8"接地");
inline constexpr PropText text_ch_coupling_gnd_en = prop_text<7>(u8"Ground");
inline constexpr Glyphs<2> text_ch_bandwidth_zh = big_text<2>(u8"带宽");
inline constexpr PropText text_ch_bandwidth_en = prop_text<9>(u8"Bandwidth");
inline constexpr Glyphs<2> text_ch_volts_div_zh = big_text<2>(u8"伏格");
inline constexpr PropText text_ch_volts_div_en = prop_text<9>(u8"Volts/Div");
inline constexpr Glyphs<2> text_ch_coarse_zh = big_text<2>(u8"粗调");
inline constexpr PropText text_ch_coarse_en = prop_text<7>(u8"Coarse");
inline constexpr Glyphs<2> text_ch_fine_zh = big_text<2>(u8"细调");
inline constexpr PropText text_ch_fine_en = prop_text<6>(u8"Fine");
inline constexpr Glyphs<2> text_ch_probe_zh = big_text<2>(u8"探头");
inline constexpr PropText text_ch_probe_en = prop_text<6>(u8"Atten");
inline constexpr Glyphs<2> text_ch_invert_zh = big_text<2>(u8"反相");
inline constexpr PropText text_ch_invert_en = prop_text<7>(u8"Invert");
// Item 5 values: option 0 off, option 1 on (text_off_* / text_on_*).

// ---- Math page ----------------------------------------------------------------------------

inline constexpr Glyphs<2> text_math_title_zh = big_text<2>(u8"数学");
inline constexpr Glyphs<2> text_math_show_zh = big_text<2>(u8"显示");
inline constexpr PropText text_math_show_en = prop_text<9>(u8"Display");
// Operation by math_mode & 0x0F: 0, 1, 2, 3, 4 and above; the same in both text sets.
inline constexpr std::array<PropText, 5> text_math_operation = {
    prop_text<7>(u8"CH1+CH2"), prop_text<7>(u8"CH1-CH2"), prop_text<7>(u8"CH2-CH1"),
    prop_text<7>(u8"FFT CH1"), prop_text<7>(u8"FFT CH2")};
inline constexpr Glyphs<2> text_math_window_zh = big_text<2>(u8"窗口");
inline constexpr PropText text_math_window_en = prop_text<8>(u8"{fill}{fill}Window");
// Spectrum window by fft_window: 0, 1, 2, 3 and above; the same in both text sets. Each
// names the window the spectrum applies for that index: rectangular, Hann, the five-term
// flat top and the four-term Blackman-Harris ("B-Harris": the font has no "k").
inline constexpr std::array<PropText, 4> text_math_window_value = {
    prop_text<10>(u8"Rectangle"), prop_text<8>(u8"Hanning"), prop_text<8>(u8"Flattop"),
    prop_text<9>(u8"B-Harris")};
inline constexpr Glyphs<2> text_math_zoom_zh = big_text<2>(u8"缩放");
inline constexpr PropText text_math_zoom_en = prop_text<9>(u8"{fill}FFT Span");

// ---- Trigger page -------------------------------------------------------------------------

inline constexpr Glyphs<2> text_trig_title_zh = big_text<2>(u8"触发");
inline constexpr PropText text_trig_title_en = prop_text<8>(u8"Trigger");
inline constexpr Glyphs<2> text_trig_type_zh = big_text<2>(u8"类型");
inline constexpr PropText text_trig_type_en = prop_text<5>(u8"Type");
// Trigger type values, t = 0 edge, 1 pulse width, 2 video.
inline constexpr std::array<Glyphs<2>, 3> text_trig_type_value_zh = {
    big_text<2>(u8"边沿"), big_text<2>(u8"脉宽"), big_text<2>(u8"视频")};
inline constexpr std::array<PropText, 3> text_trig_type_value_en = {
    prop_text<5>(u8"Edge"), prop_text<6>(u8"Pulse"), prop_text<6>(u8"Video")};
inline constexpr Glyphs<2> text_trig_source_zh = big_text<2>(u8"信源");
inline constexpr PropText text_trig_source_en = prop_text<7>(u8"Source");
inline constexpr Glyphs<2> text_trig_source_ac_line_zh = big_text<2>(u8"市电");
inline constexpr PropText text_trig_source_ac_line_en = prop_text<8>(u8"AC Line");
// Item 3, edge: slope rising / falling.
inline constexpr Glyphs<2> text_trig_slope_zh = big_text<2>(u8"斜率");
inline constexpr PropText text_trig_slope_en = prop_text<6>(u8"Slope");
inline constexpr Glyphs<2> text_trig_rising_zh = big_text<2>(u8"上升");
inline constexpr PropText text_trig_rising_en = prop_text<7>(u8"Rising");
inline constexpr Glyphs<2> text_trig_falling_zh = big_text<2>(u8"下降");
inline constexpr PropText text_trig_falling_en = prop_text<8>(u8"Falling");
// Item 3, pulse width and video: polarity positive / negative (video: fixed normal).
inline constexpr Glyphs<2> text_trig_polarity_zh = big_text<2>(u8"极性");
inline constexpr PropText text_trig_polarity_en = prop_text<9>(u8"Polarity");
inline constexpr Glyphs<2> text_trig_positive_zh = big_text<2>(u8"正极");
inline constexpr PropText text_trig_positive_en = prop_text<9>(u8"Positive");
inline constexpr Glyphs<2> text_trig_negative_zh = big_text<2>(u8"负极");
inline constexpr PropText text_trig_negative_en = prop_text<9>(u8"Negative");
// Item 4: mode auto / normal.
inline constexpr Glyphs<2> text_trig_mode_zh = big_text<2>(u8"方式");
inline constexpr PropText text_trig_mode_en = prop_text<5>(u8"Mode");
inline constexpr Glyphs<2> text_trig_auto_zh = big_text<2>(u8"自动");
inline constexpr PropText text_trig_auto_en = prop_text<5>(u8"Auto");
inline constexpr Glyphs<2> text_trig_normal_zh = big_text<2>(u8"正常");
inline constexpr PropText text_trig_normal_en = prop_text<7>(u8"Normal");
// Item 5, edge and video: coupling; edge option 1 relabels the item as a filter.
inline constexpr Glyphs<2> text_trig_coupling_zh = big_text<2>(u8"耦合");
inline constexpr PropText text_trig_coupling_en = prop_text<8>(u8"Coupling");
inline constexpr Glyphs<2> text_trig_filter_zh = big_text<2>(u8"抑制");
inline constexpr PropText text_trig_filter_en = prop_text<7>(u8"Filter");
inline constexpr Glyphs<2> text_trig_non_channel_zh = big_text<2>(u8"直流");
inline constexpr PropText text_trig_non_channel_en = prop_text<4>(u8"DC");
// Edge coupling by option 0..3: AC, noise filter, HF cut, LF cut.
inline constexpr std::array<Glyphs<2>, 4> text_trig_edge_coupling_zh = {
    big_text<2>(u8"交流"), big_text<2>(u8"噪声"), big_text<2>(u8"高频"), big_text<2>(u8"低频")};
inline constexpr std::array<PropText, 4> text_trig_edge_coupling_en = {
    prop_text<4>(u8"AC"), prop_text<10>(u8"Noise Cut"), prop_text<7>(u8"HF Cut"),
    prop_text<7>(u8"LF Cut")};
// Item 5, pulse width: the condition (comparison glyph and time on row 204).
inline constexpr Glyphs<2> text_trig_when_zh = big_text<2>(u8"条件");
inline constexpr PropText text_trig_when_en = prop_text<5>(u8"When");
// Item 5, video: even field / odd field.
inline constexpr std::array<Glyphs<3>, 2> text_trig_field_zh = {big_text<3>(u8"偶数场"),
                                                                big_text<3>(u8"奇数场")};
inline constexpr std::array<PropText, 2> text_trig_field_en = {prop_text<10>(u8"Even Field"),
                                                               prop_text<9>(u8"Odd Field")};

// ---- Display page -------------------------------------------------------------------------

inline constexpr Glyphs<2> text_display_title_zh = big_text<2>(u8"显示");
inline constexpr PropText text_display_title_en = prop_text<8>(u8"Display");
inline constexpr Glyphs<2> text_display_set_0_name = big_text<2>(u8"中文");
inline constexpr PropText text_display_set_1_name = prop_text<7>(u8"English");
inline constexpr Glyphs<2> text_display_format_zh = big_text<2>(u8"格式");
inline constexpr PropText text_display_format_en = prop_text<6>(u8"Format");
// Item 3 label; also the value of items 4 and 5 (the knob adjusts their brightness).
inline constexpr Glyphs<3> text_display_bright_zh = big_text<3>(u8"调亮度");
inline constexpr PropText text_display_bright_en = prop_text<8>(u8"Bright");
inline constexpr Glyphs<2> text_display_grid_zh = big_text<2>(u8"网格");
inline constexpr PropText text_display_grid_en = prop_text<8>(u8"Gridline");
inline constexpr Glyphs<2> text_display_wave_zh = big_text<2>(u8"波形");
inline constexpr PropText text_display_wave_en = prop_text<8>(u8"Waveform");
inline constexpr uint8_t big_glyph_percent = 2;  // after the item 3 number

// ---- Acquire page -------------------------------------------------------------------------

inline constexpr Glyphs<2> text_acquire_title_zh = big_text<2>(u8"获取");
inline constexpr PropText text_acquire_title_en = prop_text<7>(u8"Acquire");
inline constexpr Glyphs<2> text_acquire_peak_zh = big_text<2>(u8"峰值");
inline constexpr PropText text_acquire_peak_en = prop_text<6>(u8"Detect");
inline constexpr Glyphs<2> text_acquire_sample_zh = big_text<2>(u8"采样");
inline constexpr PropText text_acquire_sample_en = prop_text<7>(u8"Sample");
inline constexpr Glyphs<3> text_acquire_averages_zh = big_text<3>(u8"平均数");
inline constexpr PropText text_acquire_averages_en = prop_text<8>(u8"Averages");
inline constexpr Glyphs<2> text_acquire_average_zh = big_text<2>(u8"平均");
inline constexpr PropText text_acquire_average_en = prop_text<9>(u8"Average");
inline constexpr uint8_t big_glyph_peak_detect = 63;
inline constexpr uint8_t big_glyph_sample = 64;
inline constexpr uint8_t big_glyph_average = 119;

// ---- Measure page -------------------------------------------------------------------------

inline constexpr Glyphs<2> text_measure_title_zh = big_text<2>(u8"测量");
inline constexpr PropText text_measure_title_en = prop_text<7>(u8"Measure");
// Measurement types 0..2 (two glyphs in set 0) and 3..11 (three glyphs).
inline constexpr std::array<Glyphs<2>, 3> text_measure_type_short_zh = {
    big_text<2>(u8"关闭"), big_text<2>(u8"频率"), big_text<2>(u8"周期")};
inline constexpr std::array<Glyphs<3>, 9> text_measure_type_long_zh = {
    big_text<3>(u8"下降沿"), big_text<3>(u8"上升沿"), big_text<3>(u8"正脉宽"),
    big_text<3>(u8"负脉宽"), big_text<3>(u8"有效值"), big_text<3>(u8"峰峰值"),
    big_text<3>(u8"平均值"), big_text<3>(u8"最大值"), big_text<3>(u8"最小值")};
inline constexpr std::array<PropText, 12> text_measure_type_en = {
    prop_text<5>(u8"None"),      prop_text<9>(u8"Frequency"), prop_text<6>(u8"Period"),
    prop_text<9>(u8"Fall Time"), prop_text<9>(u8"Rise Time"), prop_text<9>(u8"Pos Width"),
    prop_text<9>(u8"Neg Width"), prop_text<3>(u8"RMS"),       prop_text<5>(u8"Vp-p"),
    prop_text<10>(u8"Mean"),     prop_text<3>(u8"Max"),       prop_text<3>(u8"Min")};

// ---- Reference and save/recall pages ------------------------------------------------------

inline constexpr Glyphs<2> text_ref_title_zh = big_text<2>(u8"参考");  // also item labels
inline constexpr PropText text_ref_title_en = prop_text<8>(u8"Waveform");
// Item label: these five codes, then the slot index code (prop_slot_index) as the sixth.
inline constexpr PropText text_ref_item_en = prop_text<5>(u8"Wave{nsp}");
inline constexpr Glyphs<2> text_ref_shown_zh = text_on_zh;
inline constexpr PropText text_ref_shown_en = text_on_en;
inline constexpr Glyphs<2> text_ref_hidden_zh = text_off_zh;
inline constexpr PropText text_ref_hidden_en = text_off_en;
inline constexpr Glyphs<2> text_slot_title_zh = big_text<2>(u8"设置");  // also item labels
inline constexpr PropText text_slot_title_en = prop_text<7>(u8"Setups");
// Item label; the slot number (font_8x9) is drawn over its right part.
inline constexpr PropText text_slot_item_en = prop_text<6>(u8"Set{nsp}{nsp}{nsp}");
inline constexpr Glyphs<2> text_slot_value_zh = big_text<2>(u8"调出");
inline constexpr PropText text_slot_value_en = prop_text<7>(u8"Recall");
inline constexpr Glyphs<2> text_fixed_value_zh = big_text<2>(u8"存储");
inline constexpr PropText text_fixed_value_en = prop_text<5>(u8"Store");
inline constexpr Glyphs<2> text_mark_zh = big_text<2>(u8"完成");  // then big glyph 109
inline constexpr uint8_t big_glyph_check = 109;
inline constexpr PropText text_mark_en = prop_text<7>(u8"Done");

// font_prop code of slot index n = 1..10 ("1".."10").
constexpr uint8_t prop_slot_index(int n) {
    return static_cast<uint8_t>(3 + n);
}

// `text` with `code` put at position `index` (for the slot index of a label).
constexpr PropText prop_text_with(PropText text, int index, uint8_t code) {
    text[static_cast<size_t>(index)] = code;
    return text;
}

}  // namespace glintdeck
