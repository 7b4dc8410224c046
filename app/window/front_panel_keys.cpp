/*
 * Holds the front panel as two constant tables, keys and knobs, and the arithmetic that turns a
 * spin control's movement into a key code. Callers get views of the tables or a pointer to one
 * row; these stay valid for the whole run, since the tables are static. Key rows stand in order of
 * their codes, 0 to 24, while their ids are out of order, so a key is looked up by searching. Knob
 * codes start at 33, clear of the key codes and of the repeat codes 25 and 26.
 */
#include "app/window/front_panel_keys.h"

#include <QtGlobal>
#include <algorithm>

namespace glintdeck {

namespace {

// Ids, labels, places and codes of the key buttons of dialog template 102. The shortcuts
// are ours: the soft keys on F1..F5, the channel menus on their digits, the rest on a
// letter of their name.
constexpr FrontPanelKey kKeys[] = {
    {1002, "F1", {330, 72, 30, 24}, 0, false, "F1"},
    {1003, "F2", {330, 114, 30, 24}, 1, false, "F2"},
    {1004, "F3", {330, 156, 30, 24}, 2, false, "F3"},
    {1005, "F4", {330, 198, 30, 24}, 3, false, "F4"},
    {1006, "F5", {330, 240, 30, 24}, 4, false, "F5"},
    {1018, "CH1 MENU", {414, 216, 30, 24}, 5, true, "1"},
    {1020, "MATH MENU", {444, 246, 30, 24}, 6, true, "3"},
    {1019, "CH2 MENU", {468, 216, 30, 24}, 7, true, "2"},
    {1026, "SET TO ZERO", {558, 252, 30, 24}, 8, true, "0"},
    {1025, "SHIFT GEARS", {558, 210, 30, 24}, 9, true, "G"},
    {1015, "SINGLE SEQ", {396, 114, 30, 24}, 10, true, "S"},
    {1016, "AUTO SET", {444, 114, 30, 24}, 11, true, "A"},
    {1017, "RUN STOP", {492, 114, 30, 24}, 12, true, "R"},
    {1022, "TRIG MENU", {600, 36, 36, 24}, 13, true, "T"},
    {1024, "SET TO 50%", {600, 66, 36, 24}, 14, true, "5"},
    {1007, "DISPLAY", {378, 36, 36, 24}, 15, false, "D"},
    {1008, "MEASURE", {420, 36, 35, 23}, 16, false, "M"},
    {1009, "ACQUIRE", {462, 36, 36, 24}, 17, false, "Q"},
    {1010, "+", {504, 36, 35, 24}, 18, false, "+"},
    {1021, "TRIG FORCE", {558, 36, 36, 24}, 19, true, "F"},
    {1011, "SHIFT", {378, 66, 36, 24}, 20, false, "H"},
    {1012, "WAVEFORM", {420, 66, 36, 24}, 21, false, "W"},
    {1013, "SETUP", {462, 66, 36, 24}, 22, false, "U"},
    {1014, "-", {504, 66, 36, 24}, 23, false, "-"},
    {1023, "TRIG SOURCE", {558, 66, 36, 24}, 24, true, "O"},
};

// Rows follow the picture ids, so the knob numbers run 1, 5, 2, 6, 4, 3, 7: a knob number must not
// be used as an index here. QT_TRANSLATE_NOOP only marks the role for translation; the stored text
// is the source string, to be translated where it is shown.
constexpr FrontPanelKnob kKnobs[] = {
    {1,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "CH1 垂直位置"),
     1027,
     SpinOrientation::vertical,
     {384, 174, 12, 30},
     1034,
     {402, 174, 30, 30}},
    {5,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "CH1 伏/格"),
     1028,
     SpinOrientation::vertical,
     {384, 276, 12, 30},
     1035,
     {402, 276, 30, 30}},
    {2,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "CH2 垂直位置"),
     1029,
     SpinOrientation::vertical,
     {486, 174, 12, 30},
     1036,
     {504, 174, 30, 30}},
    {6,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "CH2 伏/格"),
     1030,
     SpinOrientation::vertical,
     {486, 276, 12, 30},
     1037,
     {504, 276, 30, 30}},
    {4,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "触发电平"),
     1031,
     SpinOrientation::vertical,
     {582, 108, 12, 30},
     1038,
     {600, 108, 30, 30}},
    {3,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "水平位置"),
     1032,
     SpinOrientation::horizontal,
     {600, 174, 30, 12},
     1039,
     {600, 192, 30, 30}},
    {7,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "时基（秒/格）"),
     1033,
     SpinOrientation::horizontal,
     {600, 258, 30, 12},
     1040,
     {600, 276, 30, 30}},
};

}  // namespace

std::span<const FrontPanelKey> front_panel_keys() {
    return kKeys;
}

// Compares ids row by row and returns null for an id not in the table, so callers must check
// before use.
const FrontPanelKey* find_front_panel_key(int id) {
    const auto it = std::find_if(std::begin(kKeys), std::end(kKeys),
                                 [id](const auto& k) { return k.id == id; });
    return it == std::end(kKeys) ? nullptr : &*it;
}

std::span<const FrontPanelKnob> front_panel_knobs() {
    return kKnobs;
}

// A change of 3 on knob 1 gives step -3 and code 48 - 3 = 45; a change of -20 on knob 7 is clamped
// to step 15 and gives 240 + 15 = 255.
KnobStep knob_step(int knob_number, int delta) {
    // Negate in 64 bits: -INT_MIN does not fit an int.
    const long long negated = -static_cast<long long>(delta);
    // The limit of 15 keeps neighbouring knobs apart, as their centres are 32 codes apart: knob 1
    // covers 33..63 and knob 2 covers 65..95.
    const int step = static_cast<int>(std::clamp<long long>(negated, -15, 15));
    const int code = (knob_centre_code(knob_number) + step) & 0xFF;
    return {step, static_cast<uint8_t>(code)};
}

}  // namespace glintdeck
