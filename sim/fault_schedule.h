#pragma once
// A schedule of faults for the simulated instrument (--demo-fault): "stall@5,plug@12"
// stalls it 5 s after the start and plugs it back in at 12 s. FaultSchedulePipes sits
// between the link and the simulator and makes each fault when its time has come, on the
// link thread, by the link's own clock (so a faster or virtual clock keeps the schedule).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/clock.h"
#include "link/usb_pipes.h"
#include "sim/sim_fault.h"

namespace glintdeck {

struct ScheduledFault {
    SimFault fault = SimFault::plug;
    uint32_t at_ms = 0;  // after the start
};

struct FaultSchedule {
    static constexpr size_t kMaxFaults = 32;
    std::array<ScheduledFault, kMaxFaults> faults{};
    size_t count = 0;  // in order of time
};

// "FAULT@SECONDS[,FAULT@SECONDS...]", seconds with up to three decimals, in any order
// (sorted here). False with `error` set to one line otherwise.
bool parse_fault_schedule(std::string_view text, FaultSchedule& out, std::string& error);

class FaultSchedulePipes final : public UsbPipes {
  public:
    // The schedule starts now, by `clock`.
    FaultSchedulePipes(SimulatedInstrument& instrument, Clock& clock,
                       const FaultSchedule& schedule);

    int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) override;
    int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) override;

    size_t faults_made() const { return next_; }

  private:
    void make_due_faults();

    SimulatedInstrument& instrument_;
    Clock& clock_;
    const FaultSchedule schedule_;
    const uint32_t start_ms_;
    size_t next_ = 0;  // link thread only
};

}  // namespace glintdeck
