#pragma once
// How much past the history keeps, and what that costs in memory. Everything is reserved
// at start from these figures, so the ring never grows while the session runs.

#include <cstdint>

namespace glintdeck {

inline constexpr int kDefaultHistoryMinutes = 10;
// The ring and its keyframes never take more than this, whatever --history asks for.
inline constexpr uint64_t kHistoryMemoryLimit = uint64_t{256} << 20;
// The link sleeps 80 ms before each read and 30 ms after each response, so no two accepted
// frames come closer than this: the ring sized by it holds at least the time asked for.
inline constexpr uint32_t kShortestExchangeMs = 110;
// Exchanges between two keyframes. A redraw replays at most this many exchanges after its
// keyframe (about 3.5 s of instrument time).
inline constexpr uint32_t kKeyframeInterval = 32;

struct HistoryBudget {
    uint32_t exchanges = 0;  // slots of the ring
    uint32_t keyframes = 0;  // keyframe slots: the ring's span plus one being filled
    uint64_t bytes = 0;      // both together
    bool clamped = false;    // the time asked for did not fit kHistoryMemoryLimit
};

// The memory one ring slot and one keyframe take.
uint64_t exchange_slot_bytes();
uint64_t keyframe_bytes();

// For `exchanges` slots (at least one), cut down to the memory limit.
HistoryBudget history_budget_for_exchanges(uint64_t exchanges);
// For `minutes` of instrument time (above 0).
HistoryBudget history_budget_for_minutes(double minutes);
// The time a full ring of `budget` holds at the fastest exchange rate, in seconds.
double history_seconds(const HistoryBudget& budget);

}  // namespace glintdeck
