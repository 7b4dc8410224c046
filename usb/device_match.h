#pragma once
// Which device on the bus is the instrument, which one to take when there are several, and
// what to tell the user when it cannot be used. Pure functions over plain data, so that the
// rules are tested without a bus.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "usb/usb_ids.h"

namespace glintdeck {

// One device as the bus listing shows it. The product string is read only when the ids
// alone do not decide (reading it may mean opening the device).
struct DeviceCandidate {
    uint8_t bus = 0;
    uint8_t address = 0;
    UsbId id;
    std::string product;
};

// What decides whether a device is the instrument. A user-given id replaces the usual
// rules: whoever names an id means that device and no other.
struct InstrumentMatch {
    std::span<const UsbId> known_ids;
    std::optional<UsbId> user_id;

    // True or false when the ids decide; nullopt when the product string must be read.
    std::optional<bool> decide_by_id(UsbId id) const;
    bool matches(const DeviceCandidate& device) const;
};

bool product_names_instrument(std::string_view product);

// Indices of the matching devices in the order they are tried: by bus, then address, so
// that the choice does not depend on the order of the bus listing. The first that opens
// is used; the others stay free for another program.
std::vector<size_t> preference_order(std::span<const DeviceCandidate> matching);

// "bus 001 address 004 (id 1a2b:3c4d)".
std::string describe_device(const DeviceCandidate& device);

// Why an open or claim failed, as the user should read it on standard error, with the fix.
enum class OpenProblem : uint8_t { no_permission, busy, no_bulk_pipes, other };
std::string describe_open_problem(const DeviceCandidate& device, OpenProblem problem,
                                  std::string_view detail);
std::string describe_choice(const DeviceCandidate& chosen, size_t matching_count);

// The name of a device under /sys/bus/usb/devices: "<bus>-<port>.<port>...", e.g. "1-2.4";
// empty for a root hub (no ports), which is never the instrument.
std::string sysfs_device_name(uint8_t bus, std::span<const uint8_t> ports);

}  // namespace glintdeck
