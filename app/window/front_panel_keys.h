#pragma once
// The keys and knobs of the KR-730's front panel as the window shows them: which control
// sends which key code, where it sits on the dialog, and the keyboard shortcut that presses
// it. Plain data and arithmetic, no toolkit.

#include <cstdint>
#include <optional>
#include <span>

#include "app/output/dialog_units.h"

namespace glintdeck {

struct FrontPanelKey {
    int id;                // control id, also the widget's object name
    const char* text;      // the label
    DluRect rect;          // position and size in dialog units
    uint8_t code;          // the code a press sends
    bool multi_line;       // the label wraps at spaces and is centred
    const char* shortcut;  // QKeySequence text of the keyboard shortcut
};

// The 25 key buttons ("+" and "-" included; they repeat, see below).
std::span<const FrontPanelKey> front_panel_keys();
const FrontPanelKey* find_front_panel_key(int id);

// "+" and "-" send one code when pressed and another on every auto-repeat.
inline constexpr int kPlusKeyId = 1010;
inline constexpr int kMinusKeyId = 1014;
inline constexpr uint8_t kPlusPressCode = 18;
inline constexpr uint8_t kPlusRepeatCode = 25;
inline constexpr uint8_t kMinusPressCode = 23;
inline constexpr uint8_t kMinusRepeatCode = 26;
inline constexpr int kRepeatFirstDelayMs = 330;
inline constexpr int kRepeatPeriodMs = 100;

enum class SpinOrientation : uint8_t { vertical, horizontal };

struct FrontPanelKnob {
    int number;        // 1..7; the centre code is 32 * number + 16
    const char* role;  // what the knob sets, for tooltips (a source string to translate)
    int spin_id;       // the spin control beside the picture
    SpinOrientation orientation;
    DluRect spin_rect;
    int picture_id;  // the knob picture
    DluRect picture_rect;
};

// In the order of the picture ids 1034..1040, which is also the order of the knob angles.
std::span<const FrontPanelKnob> front_panel_knobs();

constexpr uint8_t knob_centre_code(int knob_number) {
    return static_cast<uint8_t>(32 * knob_number + 16);
}

// One knob step from a spin control's proposed position change: the step is the negated
// change clamped to -15..15, the code the centre code plus the step (mod 256).
struct KnobStep {
    int step;
    uint8_t code;
};
KnobStep knob_step(int knob_number, int delta);

}  // namespace glintdeck
