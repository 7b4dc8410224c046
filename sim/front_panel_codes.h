#pragma once
// The key codes the front panel sends (one byte per press or knob step). Knob steps carry
// the knob in code / 32 and the step in code % 32 - 16.

#include <cstdint>

#include "link/state_record.h"

namespace glintdeck::sim {

enum KeyCode : uint8_t {
    kKeyF1 = 0,
    kKeyF2 = 1,
    kKeyF3 = 2,
    kKeyF4 = 3,
    kKeyF5 = 4,
    kKeyCh1Menu = 5,
    kKeyMathMenu = 6,
    kKeyCh2Menu = 7,
    kKeySetToZero = 8,
    kKeyShiftGears = 9,
    kKeySingleSeq = 10,
    kKeyAutoSet = 11,
    kKeyRunStop = 12,
    kKeyTrigMenu = 13,
    kKeySetTo50 = 14,
    kKeyDisplay = 15,
    kKeyMeasure = 16,
    kKeyAcquire = 17,
    kKeyPlus = 18,
    kKeyTrigForce = 19,
    kKeyShift = 20,
    kKeyWaveform = 21,
    kKeySetup = 22,
    kKeyMinus = 23,
    kKeyTrigSource = 24,
    kKeyPlusRepeat = 25,
    kKeyMinusRepeat = 26,
};

enum Knob : uint8_t {
    kKnobNone = 0,
    kKnobCh1Position = 1,
    kKnobCh2Position = 2,
    kKnobHorizontalPosition = 3,
    kKnobTriggerLevel = 4,
    kKnobCh1VoltsPerDiv = 5,
    kKnobCh2VoltsPerDiv = 6,
    kKnobTimePerDiv = 7,
};

struct KnobStep {
    Knob knob = kKnobNone;  // kKnobNone: the code is not a knob step
    int step = 0;           // -15..15; positive is clockwise
};

inline KnobStep decode_knob(uint8_t code) {
    const int knob = code / 32;
    const int step = code % 32 - 16;
    if (knob < 1 || step < -15 || step > 15) return {};
    return {static_cast<Knob>(knob), step};
}

inline uint8_t knob_code(Knob knob, int step) {
    return static_cast<uint8_t>((32 * knob + 16 + step) & 0xFF);
}

// Menu pages as the state record names them (the measure page has two).
inline constexpr uint8_t kPageCh1 = 5;
inline constexpr uint8_t kPageMath = 6;
inline constexpr uint8_t kPageCh2 = 7;
inline constexpr uint8_t kPageTrigger = 13;
inline constexpr uint8_t kPageDisplay = 15;
inline constexpr uint8_t kPageAcquire = 17;
inline constexpr uint8_t kPageReference = 21;
inline constexpr uint8_t kPageSaveRecall = 22;
inline constexpr uint8_t kPageMeasureTypes = kMeasureTypesPage;
inline constexpr uint8_t kPageMeasureSources = kMeasureSourcesPage;

}  // namespace glintdeck::sim
