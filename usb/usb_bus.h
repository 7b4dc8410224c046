#pragma once
// The few bus operations the device back end needs, so that its rules (which device, when
// to look, what to say, what to do when the device goes away) are the same code over
// libusb and over the scripted bus of the tests.

#include <cstdint>
#include <string>
#include <vector>

#include "usb/bulk_read_stream.h"
#include "usb/device_match.h"
#include "usb/endpoint_selection.h"

namespace glintdeck {

struct [[nodiscard]] OpenResult {
    bool ok = false;
    OpenProblem problem = OpenProblem::other;  // when not ok
    std::string detail;                        // the platform's words for it
    PipeEndpoints endpoints;                   // when ok
};

class UsbBus {
  public:
    virtual ~UsbBus() = default;
    // Handles pending bus events without waiting; true when a device arrived since the
    // last call.
    virtual bool take_arrival() = 0;
    // Lists the devices on the bus now (product strings left empty); false when the bus
    // cannot be listed at all.
    virtual bool list(std::vector<DeviceCandidate>& devices) = 0;
    // The product string of device `index` of the last listing, "" when unknown. May open
    // the device, so it is asked only when the ids do not decide.
    virtual std::string product(size_t index) = 0;
    // Opens device `index` of the last listing, finds its pipe endpoints and claims their
    // interface. At most one device is open at a time.
    virtual OpenResult open(size_t index) = 0;
    virtual void close() = 0;
    // One bulk transfer on the open device, bounded by timeout_ms (> 0).
    virtual BulkTransferResult transfer(uint8_t endpoint, uint8_t* data, int length,
                                        int timeout_ms) = 0;
};

}  // namespace glintdeck
