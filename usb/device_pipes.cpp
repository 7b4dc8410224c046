/*
 * Serves pipe calls from a device that may be absent at first or vanish later. Each call with
 * usable arguments passes through ensure_open(), which may scan the bus; a successful scan sets
 * the endpoints that transfers then use and empties the read stream. A transfer that reports the
 * device lost closes it, which sends the next call back to ensure_open().
 */
#include "usb/device_pipes.h"

#include <algorithm>
#include <vector>

namespace glintdeck {

namespace {

// The most telling of the problems of the devices tried: a missing permission is what a
// user can mend, so it wins.
InstrumentPresence worst_of(InstrumentPresence a, OpenProblem problem) {
    const InstrumentPresence b = problem == OpenProblem::no_permission
                                     ? InstrumentPresence::not_permitted
                                 : problem == OpenProblem::busy ? InstrumentPresence::busy
                                                                : InstrumentPresence::unusable;
    // not_found is only the starting value, so the first real problem replaces it. After that the
    // lower enumerator value wins, which makes the order of InstrumentPresence's values part of
    // this rule.
    if (a == InstrumentPresence::not_found) return b;
    return static_cast<uint8_t>(a) < static_cast<uint8_t>(b) ? a : b;
}

}  // namespace

// The match is copied, but its known_ids is a span, so the ids behind it must outlive this object,
// as must the bus and the clock.
DevicePipes::DevicePipes(UsbBus& bus, Clock& clock, InstrumentMatch match, std::FILE* diagnostics)
    : bus_(bus), clock_(clock), match_(match), diagnostics_(diagnostics) {
    scan_for_instrument();
}

DevicePipes::~DevicePipes() {
    close_device();
}

int DevicePipes::pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) {
    if (pipe != kWritePipe || !buffer || length <= 0 || timeout_ms <= 0) return 0;
    if (!ensure_open()) return 0;
    // The bus only reads the buffer of an OUT transfer.
    const BulkTransferResult result =
        bus_.transfer(endpoints_.out_address, const_cast<uint8_t*>(buffer), length, timeout_ms);
    // The count is still returned, so bytes moved before the loss are reported.
    if (result.device_lost) close_device();
    return result.transferred;
}

int DevicePipes::pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) {
    if (pipe != kReadPipe || !buffer || length <= 0) return 0;
    if (!ensure_open()) return 0;
    // The stream fetches its data through transfer_in() on this object.
    const BulkReadStream::Result result =
        read_stream_.read(*this, clock_, endpoints_.in_packet_size, buffer, length, timeout_ms);
    if (result.device_lost) close_device();
    return result.count;
}

BulkTransferResult DevicePipes::transfer_in(uint8_t* data, int length, int timeout_ms) {
    return bus_.transfer(endpoints_.in_address, data, length, timeout_ms);
}

bool DevicePipes::ensure_open() {
    if (open_) return true;
    // The arrival is passed on before due() is asked, so it can count in this same call.
    if (bus_.take_arrival()) rescan_.arrival(clock_.tick_ms());
    if (!rescan_.due(clock_.tick_ms())) return false;
    scan_for_instrument();
    return open_;
}

void DevicePipes::scan_for_instrument() {
    ++scan_count_;
    // Noted before the listing, so a failed listing counts as a scan too.
    rescan_.scanned(clock_.tick_ms());
    std::vector<DeviceCandidate> listed;
    if (!bus_.list(listed))
        return presence_.store(InstrumentPresence::not_found, std::memory_order_release);
    std::vector<DeviceCandidate> matching;
    std::vector<size_t> bus_index;
    for (size_t i = 0; i < listed.size(); ++i) {
        DeviceCandidate& device = listed[i];
        const std::optional<bool> by_id = match_.decide_by_id(device.id);
        // An empty optional does not equal false, so an undecided device gets past this line; the
        // next test asks whether there is an answer, not what it is.
        if (by_id == false) continue;
        if (!by_id) {
            device.product = bus_.product(i);
            if (!product_names_instrument(device.product)) continue;
        }
        matching.push_back(std::move(device));
        // The bus knows devices by their place in the listing, which skipped devices shift: with
        // matches at 1 and 3, bus_index is {1, 3} and m = 1 opens device 3.
        bus_index.push_back(i);
    }
    InstrumentPresence found = InstrumentPresence::not_found;
    for (size_t m : preference_order(matching)) {
        OpenResult opened = bus_.open(bus_index[m]);
        if (!opened.ok) {
            report_once(describe_open_problem(matching[m], opened.problem, opened.detail));
            found = worst_of(found, opened.problem);
            continue;
        }
        open_ = true;
        presence_.store(InstrumentPresence::open, std::memory_order_release);
        endpoints_ = opened.endpoints;
        read_stream_.clear();
        said_.clear();  // a later problem deserves a new word
        // Sent after the clearing, so the choice is announced at every opening. The number
        // includes devices that failed to open.
        if (matching.size() > 1) report_once(describe_choice(matching[m], matching.size()));
        return;
    }
    presence_.store(found, std::memory_order_release);
}

void DevicePipes::close_device() {
    // Lets the destructor call this whether or not a device was ever opened.
    if (!open_) return;
    bus_.close();
    open_ = false;
    presence_.store(InstrumentPresence::not_found, std::memory_order_release);
    read_stream_.clear();
}

void DevicePipes::report_once(const std::string& message) {
    // Compares the whole text, so the same problem at another address or with another detail is
    // said again.
    if (std::find(said_.begin(), said_.end(), message) != said_.end()) return;
    said_.push_back(message);
    if (diagnostics_) {
        std::fprintf(diagnostics_, "%s\n", message.c_str());
        std::fflush(diagnostics_);
    }
}

}  // namespace glintdeck
