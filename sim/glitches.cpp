#include "sim/glitches.h"

#include <algorithm>
#include <cmath>

#include "sim/acquisition.h"

namespace glintdeck::sim {

namespace {

constexpr double kRuntHeight = 0.4;

// Columns [first, end) of one pulse above the middle of the row's swing (smaller sample
// values are higher voltages), wholly inside the row and off the trigger column so that
// the picture still triggers where it did. The first such pulse from the newest column
// on; end == first when the row has none.
struct Pulse {
    int first = 0;
    int end = 0;
};

Pulse find_pulse(const uint8_t* row, uint8_t mid) {
    Pulse found;
    int column = 0;
    while (column < kStoredRowSize && row[column] < mid) ++column;  // skip a cut-off pulse
    while (column < kStoredRowSize) {
        while (column < kStoredRowSize && row[column] >= mid) ++column;
        const int first = column;
        while (column < kStoredRowSize && row[column] < mid) ++column;
        if (column >= kStoredRowSize) break;  // cut off by the row's end
        const bool on_trigger = first <= kTriggerColumn && kTriggerColumn < column;
        if (!on_trigger) return {first, column};
        if (found.end == found.first) found = {first, column};
    }
    return found;
}

uint8_t clip(double value) {
    return static_cast<uint8_t>(std::clamp(std::round(value), 1.0, 255.0));
}

void reshape_pulse(const Glitch& glitch, uint8_t* record) {
    const uint8_t* row = record;
    const auto [lo, hi] = std::minmax_element(row, row + kStoredRowSize);
    // The pulse's top is the smallest value, its base the largest.
    const uint8_t top = *lo, base = *hi;
    if (base - top < 4) return;  // no swing to speak of
    const Pulse pulse = find_pulse(row, static_cast<uint8_t>((top + base) / 2));
    for (int r = 0; r < 2; ++r) {
        uint8_t* values = record + r * kSampleRowSize;
        for (int c = pulse.first; c < pulse.end; ++c) {
            const double height = glitch.kind == GlitchKind::runt_pulse ? kRuntHeight : 0.0;
            values[c] = clip(base - (base - values[c]) * height);
        }
    }
}

void scale_amplitude(double factor, uint8_t* record, uint8_t zero) {
    for (int i = 0; i < kSampleRecordSize; ++i) {
        if (record[i] == 0) continue;  // no sample
        record[i] = clip(zero + (record[i] - zero) * factor);
    }
}

}  // namespace

void apply_glitch(const Glitch& glitch, uint8_t* record, uint8_t zero) {
    if (glitch.kind == GlitchKind::amplitude)
        return scale_amplitude(glitch.amplitude_factor, record, zero);
    reshape_pulse(glitch, record);
}

bool GlitchSchedule::add(const Glitch& glitch) {
    if (count_ == kCapacity || (glitch.channel != 1 && glitch.channel != 2)) return false;
    pending_[count_++] = glitch;
    return true;
}

int GlitchSchedule::apply_due(uint32_t now_ms, uint8_t* ch1, uint8_t* ch2, const uint8_t zero[2]) {
    int done = 0;
    for (int i = 0; i < count_;) {
        const Glitch& glitch = pending_[i];
        // Due: the moment has come, on a clock that may wrap.
        if (static_cast<int32_t>(now_ms - glitch.at_ms) < 0) {
            ++i;
            continue;
        }
        const int c = glitch.channel - 1;
        apply_glitch(glitch, c == 0 ? ch1 : ch2, zero[c]);
        pending_[i] = pending_[--count_];
        ++done;
    }
    applied_ += static_cast<uint32_t>(done);
    return done;
}

}  // namespace glintdeck::sim
