#include "usb/libusb_bus.h"

#include <libusb.h>

#include <algorithm>
#include <fstream>

namespace glintdeck {
namespace {

constexpr int kMaxPortDepth = 7;  // USB allows at most seven tiers below the root

OpenProblem problem_of(int libusb_error) {
    switch (libusb_error) {
        case LIBUSB_ERROR_ACCESS:
            return OpenProblem::no_permission;
        case LIBUSB_ERROR_BUSY:
            return OpenProblem::busy;
        default:
            return OpenProblem::other;
    }
}

OpenResult failure(OpenProblem problem, int libusb_error) {
    OpenResult result;
    result.problem = problem;
    if (libusb_error != 0) result.detail = libusb_strerror(libusb_error);
    return result;
}

std::vector<InterfaceDescription> describe_interfaces(const libusb_config_descriptor& config) {
    std::vector<InterfaceDescription> interfaces;
    for (int i = 0; i < config.bNumInterfaces; ++i) {
        const libusb_interface& interface = config.interface[i];
        if (interface.num_altsetting < 1) continue;
        const libusb_interface_descriptor& setting = interface.altsetting[0];
        InterfaceDescription description{setting.bInterfaceNumber, {}};
        for (int e = 0; e < setting.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
            description.endpoints.push_back(
                {endpoint.bEndpointAddress, endpoint.bmAttributes, endpoint.wMaxPacketSize});
        }
        interfaces.push_back(std::move(description));
    }
    return interfaces;
}

std::optional<PipeEndpoints> find_pipe_endpoints(libusb_device* device) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 &&
        libusb_get_config_descriptor(device, 0, &config) != 0) {
        return std::nullopt;
    }
    const auto endpoints = select_pipe_endpoints(describe_interfaces(*config));
    libusb_free_config_descriptor(config);
    return endpoints;
}

// Runs on whichever thread handles libusb's events; it only raises the flag that the link
// thread looks at.
int LIBUSB_CALL on_device_arrived(libusb_context*, libusb_device*, libusb_hotplug_event,
                                  void* arrived_flag) {
    static_cast<std::atomic<bool>*>(arrived_flag)->store(true, std::memory_order_release);
    return 0;  // stay registered
}

}  // namespace

LibusbBus::LibusbBus() {
    init_context();
}

LibusbBus::~LibusbBus() {
    close();
    free_listing();
    if (hotplug_registered_) libusb_hotplug_deregister_callback(context_, hotplug_handle_);
    if (context_) libusb_exit(context_);
}

bool LibusbBus::init_context() {
    if (libusb_init(&context_) != 0) {
        context_ = nullptr;
        return false;
    }
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        hotplug_registered_ =
            libusb_hotplug_register_callback(
                context_, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, LIBUSB_HOTPLUG_NO_FLAGS,
                LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                on_device_arrived, &device_arrived_, &hotplug_handle_) == LIBUSB_SUCCESS;
    }
    return true;
}

bool LibusbBus::take_arrival() {
    if (hotplug_registered_) {
        timeval no_wait{0, 0};
        libusb_handle_events_timeout_completed(context_, &no_wait, nullptr);
    }
    return device_arrived_.exchange(false, std::memory_order_acquire);
}

void LibusbBus::free_listing() {
    if (listing_) libusb_free_device_list(listing_, 1);
    listing_ = nullptr;
    listing_size_ = 0;
}

bool LibusbBus::list(std::vector<DeviceCandidate>& devices) {
    devices.clear();
    free_listing();
    // A context that could not be made at start (no bus yet) is tried again on each look.
    if (!context_ && !init_context()) return false;
    const ssize_t count = libusb_get_device_list(context_, &listing_);
    if (count < 0) {
        listing_ = nullptr;
        return false;
    }
    listing_size_ = static_cast<size_t>(count);
    for (size_t i = 0; i < listing_size_; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(listing_[i], &descriptor) != 0) descriptor = {};
        devices.push_back({libusb_get_bus_number(listing_[i]),
                           libusb_get_device_address(listing_[i]),
                           {descriptor.idVendor, descriptor.idProduct},
                           {}});
    }
    return true;
}

// From sysfs where it has it: reading there needs no access to the device, which the user
// may have for one device only. Else from the string descriptor.
std::string LibusbBus::product(size_t index) {
    if (index >= listing_size_) return {};
    libusb_device* device = listing_[index];
    uint8_t ports[kMaxPortDepth];
    const int depth = libusb_get_port_numbers(device, ports, kMaxPortDepth);
    if (depth == 0) return {};  // a root hub, never the instrument
    if (depth > 0) {
        const std::string name = sysfs_device_name(libusb_get_bus_number(device),
                                                   std::span(ports, static_cast<size_t>(depth)));
        std::ifstream file("/sys/bus/usb/devices/" + name + "/product");
        std::string text;
        if (file && std::getline(file, text)) return text;
    }
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != 0 || descriptor.iProduct == 0)
        return {};
    libusb_device_handle* handle = nullptr;
    if (libusb_open(device, &handle) != 0) return {};
    unsigned char text[256];
    const int n =
        libusb_get_string_descriptor_ascii(handle, descriptor.iProduct, text, sizeof text);
    libusb_close(handle);
    return n > 0 ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n))
                 : std::string();
}

OpenResult LibusbBus::open(size_t index) {
    close();
    if (index >= listing_size_) return failure(OpenProblem::other, LIBUSB_ERROR_NOT_FOUND);
    libusb_device* device = listing_[index];
    const std::optional<PipeEndpoints> endpoints = find_pipe_endpoints(device);
    if (!endpoints) return failure(OpenProblem::no_bulk_pipes, 0);

    libusb_device_handle* handle = nullptr;
    const int opened = libusb_open(device, &handle);
    if (opened != 0) return failure(problem_of(opened), opened);
    // Where the platform cannot detach a kernel driver at claim time, do it by hand;
    // releasing the interface gives the driver back.
    if (libusb_set_auto_detach_kernel_driver(handle, 1) != LIBUSB_SUCCESS &&
        libusb_kernel_driver_active(handle, endpoints->interface_number) == 1) {
        libusb_detach_kernel_driver(handle, endpoints->interface_number);
    }
    const int claimed = libusb_claim_interface(handle, endpoints->interface_number);
    if (claimed != 0) {
        libusb_close(handle);
        return failure(problem_of(claimed), claimed);
    }
    handle_ = handle;
    claimed_interface_ = endpoints->interface_number;
    OpenResult result;
    result.ok = true;
    result.endpoints = *endpoints;
    return result;
}

void LibusbBus::close() {
    if (!handle_) return;
    libusb_release_interface(handle_, claimed_interface_);
    libusb_close(handle_);
    handle_ = nullptr;
}

namespace {
// Failed rounds of event handling after which a transfer is given up.
constexpr int kMaxEventFailures = 100;
}  // namespace

// The same wait as libusb's own synchronous calls, without their allocation per call:
// libusb ends the transfer at its timeout; if event handling itself fails, cancel and keep
// handling until the cancellation lands, because the transfer must not be reused while the
// kernel still owns it.
BulkTransferResult LibusbBus::transfer(uint8_t endpoint, uint8_t* data, int length,
                                       int timeout_ms) {
    BulkTransferResult result;
    TransferSlot& slot = transfers_.current();
    if (!slot.transfer || !handle_ || length <= 0 || timeout_ms <= 0) {
        result.device_lost = !handle_;
        return result;
    }
    transfers_.prepare_bulk(handle_, endpoint, data, length, static_cast<unsigned>(timeout_ms));
    const int submitted = libusb_submit_transfer(slot.transfer);
    if (submitted != 0) {
        result.device_lost = submitted == LIBUSB_ERROR_NO_DEVICE;
        return result;
    }
    int failures = 0;
    while (!slot.done) {
        const int rc = libusb_handle_events_completed(context_, &slot.done);
        if (rc >= 0 || rc == LIBUSB_ERROR_INTERRUPTED) continue;
        libusb_cancel_transfer(slot.transfer);
        if (++failures < kMaxEventFailures) continue;
        // Event handling keeps failing and the cancellation never lands: the kernel may
        // still own the transfer, so it is given up (kept with its own flag, never reused)
        // rather than waited for without end; the link sees a lost device and backs off.
        transfers_.abandon();
        result.device_lost = true;
        return result;
    }
    libusb_transfer* transfer = slot.transfer;
    result.transferred = std::clamp(transfer->actual_length, 0, length);
    switch (transfer->status) {
        case LIBUSB_TRANSFER_COMPLETED:
            result.filled = result.transferred == length;
            break;
        case LIBUSB_TRANSFER_NO_DEVICE:
            result.device_lost = true;
            break;
        case LIBUSB_TRANSFER_STALL:
            // A halted endpoint stays halted until cleared; the link's next call retries.
            libusb_clear_halt(handle_, endpoint);
            break;
        default:  // timed out, cancelled, overflow, error: the bytes that came count
            break;
    }
    return result;
}

}  // namespace glintdeck
