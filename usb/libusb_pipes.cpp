/*
 * Carries the two pipe calls as bulk transfers on one opened and claimed USB device, and looks for
 * that device whenever none is open. A pipe call passes ensure_open first, which may start a scan;
 * the scan filters the bus listing and hands candidates to open_device until one is claimed. Data
 * in both directions ends in run_transfer, which reuses a single transfer and its done flag, so
 * two calls must never overlap. A non-null handle_ is the sign of an open device, and endpoints_
 * means something only then. When a transfer reports the device lost, the handle is closed and a
 * later call starts again from the scan.
 */
#include "usb/libusb_pipes.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace glintdeck {
namespace {

constexpr int kMaxPortDepth = 7;  // USB allows at most seven tiers below the root

// Serves failed opens and failed claims alike, so both are reported in the same terms.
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

// Copies the descriptors into plain values, so the result outlives the config it came from. Only
// alternate setting 0 is described, the one in force after a claim when no other is selected.
std::vector<InterfaceDescription> describe_interfaces(const libusb_config_descriptor& config) {
    std::vector<InterfaceDescription> interfaces;
    for (int i = 0; i < config.bNumInterfaces; ++i) {
        const libusb_interface& interface = config.interface[i];
        // Without an alternate setting, altsetting[0] would read past the array.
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

// Called for every end of a submitted transfer, including timeout and cancellation. It only ends
// the wait in run_transfer, which then reads the outcome from the transfer's status.
void LIBUSB_CALL on_transfer_done(libusb_transfer* transfer) {
    *static_cast<int*>(transfer->user_data) = 1;
}

// Runs on whichever thread handles libusb's events; it only raises the flag that the link
// thread looks at.
int LIBUSB_CALL on_device_arrived(libusb_context*, libusb_device*, libusb_hotplug_event,
                                  void* arrived_flag) {
    static_cast<std::atomic<bool>*>(arrived_flag)->store(true, std::memory_order_release);
    return 0;  // stay registered
}

}  // namespace

LibusbPipes::LibusbPipes(Clock& clock, std::optional<UsbId> user_id, std::FILE* diagnostics)
    : clock_(clock), match_{kKnownInstrumentIds, user_id}, diagnostics_(diagnostics) {
    // Zero isochronous packets, since bulk transfers use none. If the allocation fails,
    // run_transfer returns an empty result.
    transfer_ = libusb_alloc_transfer(0);
    scan_for_instrument();
}

// The context goes last, because the handle and the hotplug registration both belong to it.
LibusbPipes::~LibusbPipes() {
    close_device();
    if (hotplug_registered_) libusb_hotplug_deregister_callback(context_, hotplug_handle_);
    if (transfer_) libusb_free_transfer(transfer_);
    if (context_) libusb_exit(context_);
}

int LibusbPipes::pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) {
    // A timeout of 0 means no limit to libusb, so it is turned away here rather than allowed to
    // block the caller.
    if (pipe != kWritePipe || !buffer || length <= 0 || timeout_ms <= 0) return 0;
    if (!ensure_open()) return 0;
    // libusb only reads the buffer of an OUT transfer.
    const BulkTransferResult result =
        run_transfer(endpoints_.out_address, const_cast<uint8_t*>(buffer), length, timeout_ms);
    // Bytes that went out before the loss are still returned; the next call finds no handle and
    // goes through the rescan schedule.
    if (result.device_lost) close_device();
    return result.transferred;
}

int LibusbPipes::pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) {
    if (pipe != kReadPipe || !buffer || length <= 0) return 0;
    if (!ensure_open()) return 0;
    const BulkReadStream::Result result =
        read_stream_.read(*this, clock_, endpoints_.in_packet_size, buffer, length, timeout_ms);
    if (result.device_lost) close_device();
    return result.count;
}

BulkTransferResult LibusbPipes::transfer_in(uint8_t* data, int length, int timeout_ms) {
    return run_transfer(endpoints_.in_address, data, length, timeout_ms);
}

// One bulk transfer through the transfer made at construction: the same wait as libusb's own
// synchronous calls, without their allocation per call.
BulkTransferResult LibusbPipes::run_transfer(uint8_t endpoint, uint8_t* data, int length,
                                             int timeout_ms) {
    BulkTransferResult result;
    if (!transfer_) return result;
    // Must be cleared before submitting: a 1 left from the previous transfer would end the wait
    // while this one is still in flight.
    transfer_done_ = 0;
    libusb_fill_bulk_transfer(transfer_, handle_, endpoint, data, length, on_transfer_done,
                              &transfer_done_, static_cast<unsigned>(timeout_ms));
    const int submitted = libusb_submit_transfer(transfer_);
    // A refused submission brings no callback, so waiting would never end. Only a missing device
    // counts as lost; after other errors the handle stays open for the next call.
    if (submitted != 0) {
        result.device_lost = submitted == LIBUSB_ERROR_NO_DEVICE;
        return result;
    }
    // As libusb's own synchronous calls wait: libusb ends the transfer at its timeout; if
    // event handling itself fails, cancel and keep handling until the cancellation lands,
    // because the transfer must not be reused while the kernel still owns it.
    while (!transfer_done_) {
        // Given the flag, libusb checks it again under its own lock, so a completion handled on
        // another thread does not leave this call blocked.
        const int rc = libusb_handle_events_completed(context_, &transfer_done_);
        if (rc < 0 && rc != LIBUSB_ERROR_INTERRUPTED) libusb_cancel_transfer(transfer_);
    }
    result.transferred = std::clamp(transfer_->actual_length, 0, length);
    switch (transfer_->status) {
        case LIBUSB_TRANSFER_COMPLETED:
            // A short packet also completes a transfer: asking for 512 bytes and getting 100 gives
            // transferred 100 and filled false.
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

// Hotplug events are polled before the schedule is asked, so an arrival can bring the scan
// forward. With the last scan at tick 5000 and an arrival noticed at 5300, a call at 5600 scans
// instead of waiting until 6000.
bool LibusbPipes::ensure_open() {
    if (handle_) return true;
    poll_hotplug_events();
    if (!rescan_.due(clock_.tick_ms())) return false;
    scan_for_instrument();
    return handle_ != nullptr;
}

bool LibusbPipes::init_context() {
    if (libusb_init(&context_) != 0) {
        context_ = nullptr;
        return false;
    }
    // Hotplug is optional: without it, or if registration fails, the context is still good and
    // scans follow the interval alone. Devices already plugged in raise no event here and are
    // found by the scan.
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        hotplug_registered_ =
            libusb_hotplug_register_callback(
                context_, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, LIBUSB_HOTPLUG_NO_FLAGS,
                LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                on_device_arrived, &device_arrived_, &hotplug_handle_) == LIBUSB_SUCCESS;
    }
    return true;
}

void LibusbPipes::poll_hotplug_events() {
    if (hotplug_registered_) {
        timeval no_wait{0, 0};
        libusb_handle_events_timeout_completed(context_, &no_wait, nullptr);
    }
    // Reading and clearing in one step loses no arrival raised in between; several arrivals before
    // a poll merge into one. The settling time runs from this poll, not from the moment of
    // plugging in.
    if (device_arrived_.exchange(false, std::memory_order_acquire)) {
        rescan_.arrival(clock_.tick_ms());
    }
}

// Call only while no device is open, because a successful open_device overwrites handle_.
void LibusbPipes::scan_for_instrument() {
    ++scan_count_;
    // Noted before any work, so a scan that fails early also waits for its next turn. This also
    // clears a pending arrival.
    rescan_.scanned(clock_.tick_ms());
    if (!context_ && !init_context()) return;

    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &list);
    if (count < 0) return;
    std::vector<DeviceCandidate> candidates;
    // Parallel to candidates: one index serves both. The pointers are borrowed from the listing
    // and must not be used after it is freed.
    std::vector<libusb_device*> devices;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0) continue;
        DeviceCandidate candidate{libusb_get_bus_number(list[i]),
                                  libusb_get_device_address(list[i]),
                                  {descriptor.idVendor, descriptor.idProduct},
                                  {}};
        // Three outcomes: false drops the device, true takes it without reading its product
        // string, and no value leaves the decision to that string.
        const std::optional<bool> by_id = match_.decide_by_id(candidate.id);
        if (by_id == false) continue;
        if (!by_id) {
            candidate.product = read_product_string(list[i]);
            if (!product_names_instrument(candidate.product)) continue;
        }
        candidates.push_back(std::move(candidate));
        devices.push_back(list[i]);
    }
    // A candidate that fails to open or claim does not end the search; the next in order is tried.
    for (size_t index : preference_order(candidates)) {
        if (!open_device(devices[index], candidates[index])) continue;
        // Said after the open, which clears last_report_, so the choice is announced again on each
        // reopening.
        if (candidates.size() > 1)
            report_once(describe_choice(candidates[index], candidates.size()));
        break;
    }
    // The 1 also drops the listing's reference to each device; an open handle holds its own.
    libusb_free_device_list(list, 1);
}

// The product string without opening the device where sysfs has it (opening needs access
// that the user may have to only one device), else from the string descriptor.
std::string LibusbPipes::read_product_string(libusb_device* device) {
    uint8_t ports[kMaxPortDepth];
    const int depth = libusb_get_port_numbers(device, ports, kMaxPortDepth);
    if (depth == 0) return {};  // a root hub, never the instrument
    if (depth > 0) {
        // Linux names devices in sysfs by bus and port path, such as 3-1.4 for port 1, then port
        // 4, on bus 3. A file that is missing or holds nothing falls through to the descriptor.
        const std::string name = sysfs_device_name(libusb_get_bus_number(device),
                                                   std::span(ports, static_cast<size_t>(depth)));
        std::ifstream file("/sys/bus/usb/devices/" + name + "/product");
        std::string product;
        if (file && std::getline(file, product)) return product;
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

// Members are set only once every step has succeeded, so each failure just closes the local handle
// and leaves the object as it was.
bool LibusbPipes::open_device(libusb_device* device, const DeviceCandidate& candidate) {
    libusb_device_handle* handle = nullptr;
    const int opened = libusb_open(device, &handle);
    if (opened != 0) {
        report_once(describe_open_problem(candidate, problem_of(opened), libusb_strerror(opened)));
        return false;
    }
    libusb_config_descriptor* config = nullptr;
    // A device may have no active configuration, for instance when unconfigured; its first one is
    // then read instead.
    if (libusb_get_active_config_descriptor(device, &config) != 0 &&
        libusb_get_config_descriptor(device, 0, &config) != 0) {
        config = nullptr;
    }
    std::optional<PipeEndpoints> endpoints;
    if (config) {
        endpoints = select_pipe_endpoints(describe_interfaces(*config));
        libusb_free_config_descriptor(config);
    }
    if (!endpoints) {
        report_once(describe_open_problem(candidate, OpenProblem::no_bulk_pipes, {}));
        libusb_close(handle);
        return false;
    }
    // Where the platform cannot detach a kernel driver automatically, do it by hand.
    if (libusb_set_auto_detach_kernel_driver(handle, 1) != LIBUSB_SUCCESS &&
        libusb_kernel_driver_active(handle, endpoints->interface_number) == 1) {
        libusb_detach_kernel_driver(handle, endpoints->interface_number);
    }
    // Comes after the driver is detached, since a claim fails while a kernel driver holds the
    // interface.
    const int claimed = libusb_claim_interface(handle, endpoints->interface_number);
    if (claimed != 0) {
        report_once(
            describe_open_problem(candidate, problem_of(claimed), libusb_strerror(claimed)));
        libusb_close(handle);
        return false;
    }
    handle_ = handle;
    endpoints_ = *endpoints;
    // Keeps data of an earlier connection from being read as this one's.
    read_stream_.clear();
    last_report_.clear();  // a later problem deserves a new word
    return true;
}

// Harmless when nothing is open. The interface is released before the handle closes, which is also
// when libusb's automatic detaching gives the kernel driver back.
void LibusbPipes::close_device() {
    if (!handle_) return;
    libusb_release_interface(handle_, endpoints_.interface_number);
    libusb_close(handle_);
    handle_ = nullptr;
    read_stream_.clear();
}

// Compares with the last message only: A, A, B, A prints A, B, A. This keeps a device that fails
// the same way at every scan from repeating its line.
void LibusbPipes::report_once(const std::string& message) {
    if (message == last_report_) return;
    last_report_ = message;
    if (diagnostics_) {
        std::fprintf(diagnostics_, "%s\n", message.c_str());
        std::fflush(diagnostics_);
    }
}

}  // namespace glintdeck
