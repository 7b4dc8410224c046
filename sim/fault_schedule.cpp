/*
 * Turns a text list of timed faults into a sorted table, then plays it against the simulated
 * instrument. Parsing fills the table in written order and sorts it by time, which playback relies
 * on. Playback has no timer: each pipe read or write first makes the faults that have come due,
 * then passes the transfer on.
 */
#include "sim/fault_schedule.h"

#include <algorithm>
#include <charconv>

#include "sim/simulated_instrument.h"

namespace glintdeck {

namespace {

// Seconds with up to three decimals as milliseconds, at most a day.
bool parse_milliseconds(std::string_view text, uint32_t& ms) {
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    uint32_t seconds = 0;
    const auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
    // from_chars stops at the first non-digit, so the end check rejects "5x"; a number too big for
    // 32 bits fails through ec.
    if (whole.empty() || ec != std::errc() || end != whole.data() + whole.size()) return false;
    if (seconds > 86400 || fraction.size() > 3 ||
        (dot != std::string_view::npos && fraction.empty()))
        return false;
    uint32_t thousandths = 0;
    // Missing digits count as zeros: "1.5" reads 5, 0, 0, giving 500 thousandths and 1500 ms.
    for (size_t i = 0; i < 3; ++i) {
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (c < '0' || c > '9') return false;
        thousandths = thousandths * 10 + static_cast<uint32_t>(c - '0');
    }
    ms = seconds * 1000 + thousandths;
    return true;
}

}  // namespace

bool parse_fault_schedule(std::string_view text, FaultSchedule& out, std::string& error) {
    out = {};
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view item = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const size_t at = item.find('@');
        const auto fault = parse_sim_fault(item.substr(0, at));
        uint32_t ms = 0;
        // An empty item has no '@', so empty text and a trailing comma both fail here. Entries
        // parsed earlier stay in `out`, unsorted.
        if (at == std::string_view::npos || !fault ||
            !parse_milliseconds(item.substr(at + 1), ms)) {
            error = "not a fault schedule entry: \"" + std::string(item) +
                    "\" (FAULT@SECONDS, FAULT one of unplug, stall, noise, glitch, plug)";
            return false;
        }
        if (out.count == FaultSchedule::kMaxFaults) {
            error = "more than " + std::to_string(FaultSchedule::kMaxFaults) + " faults";
            return false;
        }
        out.faults[out.count++] = {*fault, ms};
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Stable, so faults set for the same time keep their written order. Only the filled part is
    // sorted; unused entries hold time 0 and would move to the front.
    std::stable_sort(
        out.faults.begin(), out.faults.begin() + static_cast<std::ptrdiff_t>(out.count),
        [](const ScheduledFault& a, const ScheduledFault& b) { return a.at_ms < b.at_ms; });
    return true;
}

FaultSchedulePipes::FaultSchedulePipes(SimulatedInstrument& instrument, Clock& clock,
                                       const FaultSchedule& schedule)
    : instrument_(instrument), clock_(clock), schedule_(schedule), start_ms_(clock.tick_ms()) {}

void FaultSchedulePipes::make_due_faults() {
    const uint32_t now = clock_.tick_ms();
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps past zero.
    // After a long gap between transfers, several faults may be made in one call.
    while (next_ < schedule_.count && schedule_.faults[next_].at_ms <= now - start_ms_)
        apply_sim_fault(instrument_, schedule_.faults[next_++].fault, now);
}

int FaultSchedulePipes::pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) {
    make_due_faults();
    return instrument_.pipe_write(pipe, buffer, length, timeout_ms);
}

int FaultSchedulePipes::pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) {
    make_due_faults();
    return instrument_.pipe_read(pipe, buffer, length, timeout_ms);
}

}  // namespace glintdeck
