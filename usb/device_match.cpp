/*
 * Settles whether a listed device is the instrument, in which order several are tried, and how the
 * outcome is worded. The id is asked first and the product string decides only when the id leaves
 * it open; DevicePipes runs these two steps itself so that it can fetch the string late, while
 * matches() expects it filled in. Nothing here keeps state between calls.
 */
#include "usb/device_match.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <tuple>

namespace glintdeck {

std::optional<bool> InstrumentMatch::decide_by_id(UsbId id) const {
    // With a user id set the answer is always yes or no, so neither the known ids nor the product
    // string is consulted.
    if (user_id) return id == *user_id;
    if (is_known_instrument_id(id, known_ids)) return true;
    return std::nullopt;
}

bool InstrumentMatch::matches(const DeviceCandidate& device) const {
    if (auto by_id = decide_by_id(device.id)) return *by_id;
    return product_names_instrument(device.product);
}

bool product_names_instrument(std::string_view product) {
    return product.find(kInstrumentProductName) != std::string_view::npos;
}

std::vector<size_t> preference_order(std::span<const DeviceCandidate> matching) {
    // Sorts indices instead of candidates, so the caller can still look up data it keeps in
    // parallel. Devices at bus/address 2/1, 1/7 and 1/3 give the order 2, 1, 0.
    std::vector<size_t> order(matching.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(matching[a].bus, matching[a].address) <
               std::tie(matching[b].bus, matching[b].address);
    });
    return order;
}

std::string describe_device(const DeviceCandidate& device) {
    char text[64];
    std::snprintf(text, sizeof text, "bus %03u address %03u (id %s)", device.bus, device.address,
                  format_usb_id(device.id).c_str());
    return text;
}

std::string describe_open_problem(const DeviceCandidate& device, OpenProblem problem,
                                  std::string_view detail) {
    std::string text = "glintdeck: cannot use the KR-730 on " + describe_device(device);
    // The detail should come without a closing full stop, since each case below begins with one.
    if (!detail.empty()) text += ": " + std::string(detail);
    switch (problem) {
        case OpenProblem::no_permission:
            text +=
                ". You have no access to the device: install glintdeck's udev rule "
                "(packaging/60-glintdeck.rules) into /etc/udev/rules.d, run "
                "'sudo udevadm control --reload', then unplug the instrument and plug it in "
                "again.";
            break;
        case OpenProblem::busy:
            text +=
                ". Another program holds the device; close it, or unplug the instrument and "
                "plug it in again.";
            break;
        case OpenProblem::no_bulk_pipes:
            text +=
                ". The device offers no interface with a bulk IN and a bulk OUT endpoint; it "
                "may not be a KR-730 (choose another with --usb VID:PID).";
            break;
        case OpenProblem::other:
            text += ".";
            break;
    }
    return text;
}

std::string describe_choice(const DeviceCandidate& chosen, size_t matching_count) {
    return "glintdeck: " + std::to_string(matching_count) +
           " instruments found; using the one on " + describe_device(chosen) + ".";
}

std::string sysfs_device_name(uint8_t bus, std::span<const uint8_t> ports) {
    if (ports.empty()) return {};
    // to_string writes the uint8_t as a number; appending it directly would add a character with
    // that code.
    std::string name = std::to_string(bus) + "-";
    for (size_t i = 0; i < ports.size(); ++i) {
        if (i > 0) name += '.';
        name += std::to_string(ports[i]);
    }
    return name;
}

}  // namespace glintdeck
