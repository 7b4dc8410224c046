/*
 * Turns a span, given in minutes or exchanges, into slot counts and bytes that fit the memory
 * limit. Minutes become exchanges at the shortest spacing, then take the same path through the
 * clamping.
 */
#include "history/history_budget.h"

#include <algorithm>
#include <cmath>

#include "history/engine_keyframe.h"
#include "history/exchange_ring.h"

namespace glintdeck {

namespace {

uint32_t keyframes_for(uint64_t exchanges) {
    // Keyframes cover the ring's span, plus one ahead of it and one being overwritten.
    return static_cast<uint32_t>(exchanges / kKeyframeInterval + 2);
}

uint64_t bytes_for(uint64_t exchanges) {
    return exchanges * exchange_slot_bytes() + keyframes_for(exchanges) * keyframe_bytes();
}

}  // namespace

uint64_t exchange_slot_bytes() {
    return sizeof(Exchange);
}

uint64_t keyframe_bytes() {
    return sizeof(EngineKeyframe);
}

HistoryBudget history_budget_for_exchanges(uint64_t exchanges) {
    HistoryBudget budget;
    exchanges = std::max<uint64_t>(exchanges, 1);
    if (bytes_for(exchanges) > kHistoryMemoryLimit) {
        budget.clamped = true;
        // bytes_for grows by at least a slot per exchange: step down from the estimate.
        const uint64_t per_exchange =
            exchange_slot_bytes() + keyframe_bytes() / kKeyframeInterval + 1;
        // Two keyframes are set aside first because keyframes_for adds 2 whatever the span. The
        // per-exchange cost is rounded up so that the estimate does not overshoot.
        exchanges = (kHistoryMemoryLimit - 2 * keyframe_bytes()) / per_exchange;
        while (exchanges > 1 && bytes_for(exchanges) > kHistoryMemoryLimit) --exchanges;
    }
    budget.exchanges = static_cast<uint32_t>(exchanges);
    budget.keyframes = keyframes_for(exchanges);
    budget.bytes = bytes_for(exchanges);
    return budget;
}

HistoryBudget history_budget_for_minutes(double minutes) {
    // Ten minutes give 600000 / 110 = 5454.5, rounded up to 5455 exchanges, which would need 5455
    // / 32 + 2 = 172 keyframes.
    const double exchanges = std::ceil(minutes * 60000.0 / kShortestExchangeMs);
    // Clamped while still a double, because converting one outside the integer's range is
    // undefined.
    return history_budget_for_exchanges(static_cast<uint64_t>(std::clamp(exchanges, 1.0, 1e9)));
}

double history_seconds(const HistoryBudget& budget) {
    return budget.exchanges * (kShortestExchangeMs / 1000.0);
}

}  // namespace glintdeck
