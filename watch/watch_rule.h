#pragma once
// One watch rule: a limit on a measurement ("FREQ CH1 < 990Hz", "VPP CH2 outside
// 0.2V..0.4V", "PWID CH1 none") or a mask ("mask", its tube kept beside it). Parsed once,
// then tested against every new waveform without allocating.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "measure/meas_kind.h"

namespace glintdeck {

class WaveformMask;

enum class LimitOp : uint8_t { less, greater, less_equal, greater_equal, outside, none };

struct MeasureLimit {
    MeasKind kind = MeasKind::frequency;
    int channel = 1;
    LimitOp op = LimitOp::less;
    double value = 0;  // less .. greater_equal
    double low = 0;    // outside
    double high = 0;   // outside
};

// True when a frame fails the limit. `shown` is false where the instrument shows no value
// for the kind: then only a `none` limit fails, and every other passes.
bool limit_fails(const MeasureLimit& limit, bool shown, double value);

// "KIND CHANNEL OP VALUE", "KIND CHANNEL outside LOW..HIGH" or "KIND CHANNEL none", words
// apart by blanks (none needed around the operator). nullopt with `error` set to one line.
std::optional<MeasureLimit> parse_measure_limit(std::string_view text, std::string& error);

// The limit written back in the rules' own words, with the value in SI units.
std::string limit_text(const MeasureLimit& limit);

struct WatchRule {
    std::string text;  // as the user wrote it; a mask: "mask " and its source
    bool enabled = true;
    std::optional<MeasureLimit> limit;         // a measurement rule
    std::shared_ptr<const WaveformMask> mask;  // or a mask rule
};

}  // namespace glintdeck
