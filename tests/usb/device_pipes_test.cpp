// The device back end's rules over a scripted bus: which device it takes, what it says,
// and how it rides out unplugging and plugging in again.

#include "usb/device_pipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fake_clock.h"

namespace glintdeck {
namespace {

using test::FakeClock;

// USB sets the top bit of an endpoint address for transfers to the host: 0x82 is read from, 0x03
// written to.
constexpr PipeEndpoints kEndpoints{0, 0x03, 0x82, 512};

OpenResult opens() {
    return {true, OpenProblem::other, "", kEndpoints};
}
OpenResult fails(OpenProblem problem, std::string detail) {
    return {false, problem, std::move(detail), {}};
}

// Tests change these fields between calls to unplug a device, plug it in again or mend its open
// error; the bus reads them afresh when it is called.
struct FakeDevice {
    DeviceCandidate identity;
    OpenResult open_result = opens();
    bool plugged = true;
    std::deque<uint8_t> to_host;  // what the device will answer
    std::vector<uint8_t> from_host;
};

// Answers from the devices vector with no waiting and no clock. Two kinds of index meet here: the
// tests use positions in devices, while DevicePipes uses positions in the last listing, which
// leaves out unplugged devices. open_device holds a position in devices, and the counters let
// tests prove what was not called.
class FakeBus final : public UsbBus {
  public:
    // Reports an arrival once: the flag is cleared as it is read.
    bool take_arrival() override { return std::exchange(arrival, false); }
    bool list(std::vector<DeviceCandidate>& listed) override {
        listed.clear();
        listing_.clear();
        // With device 0 unplugged and devices 1 and 2 plugged, listing_ becomes {1, 2}, so open(0)
        // opens device 1.
        for (size_t i = 0; i < devices.size(); ++i) {
            if (!devices[i].plugged) continue;
            listing_.push_back(i);
            DeviceCandidate identity = devices[i].identity;
            identity.product.clear();  // the bus does not know it until asked
            listed.push_back(identity);
        }
        return true;
    }
    std::string product(size_t index) override {
        ++product_calls;
        return devices[listing_[index]].identity.product;
    }
    OpenResult open(size_t index) override {
        ++open_calls;
        const OpenResult result = devices[listing_[index]].open_result;
        if (result.ok) open_device = listing_[index];
        return result;
    }
    void close() override {
        ++close_calls;
        open_device.reset();
    }
    BulkTransferResult transfer(uint8_t endpoint, uint8_t* data, int length, int) override {
        // The plug is looked at on each transfer, so pulling it shows only when the next transfer
        // reports the device gone in the last field.
        if (!open_device || !devices[*open_device].plugged) return {0, false, true};
        FakeDevice& device = devices[*open_device];
        if (endpoint == kEndpoints.out_address) {
            device.from_host.insert(device.from_host.end(), data, data + length);
            return {length, true, false};
        }
        // Hands over what is waiting and returns at once. Only a filled buffer counts as complete:
        // 128 bytes waiting for a 512-byte request give {128, false, false}.
        int n = 0;
        for (; n < length && !device.to_host.empty(); ++n) {
            data[n] = device.to_host.front();
            device.to_host.pop_front();
        }
        return {n, n == length, false};
    }

    std::vector<FakeDevice> devices;
    bool arrival = false;
    std::optional<size_t> open_device;
    int product_calls = 0;
    int open_calls = 0;
    int close_calls = 0;

  private:
    std::vector<size_t> listing_;  // listing index -> device
};

// With kDefaultMatch, whose id table is empty, the product string is what makes this an
// instrument.
FakeDevice instrument(uint8_t bus, uint8_t address, OpenResult result = opens()) {
    FakeDevice device;
    device.identity = {bus, address, {0x1a2b, 0x3c4d}, "KR-730 Digital Storage Oscilloscope"};
    device.open_result = std::move(result);
    return device;
}

FakeDevice keyboard() {
    FakeDevice device;
    device.identity = {1, 2, {0x046d, 0xc31c}, "USB Keyboard"};
    return device;
}

// Collects what DevicePipes says in a temporary file. Declare it before the pipes, so that the
// file is closed after they are gone.
struct Diagnostics {
    std::FILE* file = std::tmpfile();
    ~Diagnostics() { std::fclose(file); }
    std::string text() const {
        std::fflush(file);
        std::rewind(file);
        std::string all;
        for (int c; (c = std::fgetc(file)) != EOF;) all += char(c);
        // Goes back to the end, so that text() can be called midway and later messages are
        // appended; C also wants a seek between reading and writing the same stream.
        std::fseek(file, 0, SEEK_END);
        return all;
    }
    int lines() const {
        const std::string all = text();
        return int(std::count(all.begin(), all.end(), '\n'));
    }
};

// An empty table and no user id: only the product string decides.
const InstrumentMatch kDefaultMatch{std::span<const UsbId>{}, std::nullopt};

std::vector<uint8_t> bytes(int count, uint8_t first) {
    std::vector<uint8_t> v;
    for (int i = 0; i < count; ++i) v.push_back(uint8_t(first + i));
    return v;
}

std::vector<uint8_t> read(DevicePipes& pipes, int length) {
    std::vector<uint8_t> buffer(static_cast<size_t>(length));
    // A negative result is taken as 0, since as a size_t it would ask for a huge buffer. The
    // vector ends up as long as the read.
    buffer.resize(size_t(std::max(0, pipes.pipe_read(kReadPipe, buffer.data(), length, 1000))));
    return buffer;
}

int write(DevicePipes& pipes, const std::vector<uint8_t>& packet) {
    return pipes.pipe_write(kWritePipe, packet.data(), int(packet.size()), 1000);
}

TEST(DevicePipes, OpensTheInstrumentAloneAndCarriesTheCalls) {
    FakeClock clock;
    FakeBus bus;
    bus.devices = {keyboard(), instrument(1, 5)};
    Diagnostics said;
    // The constructor itself looks at the bus and opens the device, with no write or read needed.
    DevicePipes pipes(bus, clock, kDefaultMatch, said.file);
    ASSERT_TRUE(pipes.is_open());
    EXPECT_EQ(bus.open_device, 1u);
    EXPECT_EQ(bus.open_calls, 1) << "the keyboard is never opened";

    const auto packet = bytes(128, 0xE1);
    EXPECT_EQ(write(pipes, packet), 128);
    EXPECT_EQ(bus.devices[1].from_host, packet);
    bus.devices[1].to_host.assign(128, 0x4B);
    EXPECT_EQ(read(pipes, 128), std::vector<uint8_t>(128, 0x4B));
    EXPECT_EQ(said.text(), "");
}

TEST(DevicePipes, AUserIdDecidesWithoutReadingProductStrings) {
    FakeClock clock;
    FakeBus bus;
    FakeDevice bridge;
    bridge.identity = {1, 7, {0x5555, 0x0001}, "Bridge"};
    bus.devices = {keyboard(), bridge};
    // With a user id the ids settle the matter for both devices, so the bus is not asked for a
    // product string.
    DevicePipes pipes(bus, clock, InstrumentMatch{{}, UsbId{0x5555, 0x0001}}, nullptr);
    EXPECT_TRUE(pipes.is_open());
    EXPECT_EQ(bus.open_device, 1u);
    EXPECT_EQ(bus.product_calls, 0);
}

TEST(DevicePipes, OfSeveralInstrumentsTakesTheFirstByBusAndAddressAndSaysSo) {
    FakeClock clock;
    FakeBus bus;
    bus.devices = {instrument(2, 1), instrument(1, 9), instrument(1, 3)};
    Diagnostics said;
    DevicePipes pipes(bus, clock, kDefaultMatch, said.file);
    // Device 2 is at 1/3, which comes before 1/9 and 2/1 although it is listed last.
    EXPECT_EQ(bus.open_device, 2u);
    EXPECT_EQ(said.text(),
              "glintdeck: 3 instruments found; using the one on bus 001 address 003 (id "
              "1a2b:3c4d).\n");
}

struct PresenceCase {
    const char* name;
    std::vector<FakeDevice> devices;
    InstrumentPresence presence;
};

void PrintTo(const PresenceCase& c, std::ostream* os) {
    *os << c.name;
}

class PresenceTest : public ::testing::TestWithParam<PresenceCase> {};

// No call follows the constructor, so the presence comes from its first look.
TEST_P(PresenceTest, SaysWhatTheLookAtTheBusFound) {
    FakeClock clock;
    FakeBus bus;
    bus.devices = GetParam().devices;
    DevicePipes pipes(bus, clock, kDefaultMatch, nullptr);
    EXPECT_EQ(pipes.presence(), GetParam().presence);
}

// An instrument that opens outweighs one that failed before it, and a keyboard alone counts as
// nothing found. Of two failures, missing permission outweighs busy even when it comes second.
INSTANTIATE_TEST_SUITE_P(
    Buses, PresenceTest,
    ::testing::Values(
        PresenceCase{"empty", {}, InstrumentPresence::not_found},
        PresenceCase{"keyboard_only", {keyboard()}, InstrumentPresence::not_found},
        PresenceCase{"instrument", {keyboard(), instrument(1, 4)}, InstrumentPresence::open},
        PresenceCase{"no_permission",
                     {instrument(1, 4, fails(OpenProblem::no_permission, "Access denied"))},
                     InstrumentPresence::not_permitted},
        PresenceCase{"busy",
                     {instrument(1, 4, fails(OpenProblem::busy, "Resource busy"))},
                     InstrumentPresence::busy},
        PresenceCase{"no_pipes",
                     {instrument(1, 4, fails(OpenProblem::no_bulk_pipes, ""))},
                     InstrumentPresence::unusable},
        // The problem a user can mend is the one said.
        PresenceCase{"busy_and_no_permission",
                     {instrument(1, 3, fails(OpenProblem::busy, "Resource busy")),
                      instrument(1, 4, fails(OpenProblem::no_permission, "Access denied"))},
                     InstrumentPresence::not_permitted},
        PresenceCase{
            "busy_then_free",
            {instrument(1, 3, fails(OpenProblem::busy, "Resource busy")), instrument(1, 4)},
            InstrumentPresence::open}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DevicePipes, WhenTheFirstIsBusyTheNextIsTaken) {
    FakeClock clock;
    FakeBus bus;
    // The busy one is listed second but tried first, as address 3 comes before 9. Both its failure
    // and the choice made after it are said.
    bus.devices = {instrument(1, 9), instrument(1, 3, fails(OpenProblem::busy, "Resource busy"))};
    Diagnostics said;
    DevicePipes pipes(bus, clock, kDefaultMatch, said.file);
    EXPECT_EQ(bus.open_device, 0u);
    const std::string text = said.text();
    EXPECT_NE(text.find("address 003 (id 1a2b:3c4d): Resource busy. Another program"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("2 instruments found; using the one on bus 001 address 009"),
              std::string::npos)
        << text;
}

TEST(DevicePipes, APermissionProblemIsSaidOnceAndMendedWithoutARestart) {
    FakeClock clock;
    FakeBus bus;
    bus.devices = {instrument(1, 4, fails(OpenProblem::no_permission, "Access denied"))};
    Diagnostics said;
    DevicePipes pipes(bus, clock, kDefaultMatch, said.file);
    const auto packet = bytes(128, 0);
    // The constructor's look is the first. The write at i = 0 comes too soon for another, and the
    // nine that follow, each an interval later, make one each: 1 + 9 = 10 opens.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(write(pipes, packet), 0);
        clock.advance(RescanSchedule::kIntervalMs);
    }
    EXPECT_EQ(bus.open_calls, 10) << "tried on every look";
    EXPECT_EQ(pipes.presence(), InstrumentPresence::not_permitted);
    EXPECT_EQ(said.lines(), 1) << said.text();
    EXPECT_NE(said.text().find("60-glintdeck.rules"), std::string::npos);

    bus.devices[0].open_result = opens();  // the user installed the rule and replugged
    // The last turn of the loop moved the clock a whole interval on, so this write looks again,
    // opens the device and carries the packet in one call.
    EXPECT_EQ(write(pipes, packet), 128);
    EXPECT_TRUE(pipes.is_open());
    EXPECT_EQ(pipes.presence(), InstrumentPresence::open);
}

TEST(DevicePipes, UnpluggingFailsAtOnceAndPluggingInAgainReopens) {
    FakeClock clock;
    FakeBus bus;
    bus.devices = {instrument(1, 5)};
    DevicePipes pipes(bus, clock, kDefaultMatch, nullptr);
    const auto packet = bytes(128, 0xD2);
    // Half a frame read: 172 bytes of the 300 wait in the read stream.
    for (uint8_t b : bytes(300, 0)) bus.devices[0].to_host.push_back(b);
    EXPECT_EQ(read(pipes, 128), bytes(128, 0));

    bus.devices[0].plugged = false;
    const uint32_t unplugged_at = clock.tick_ms();
    // The write is what finds the device gone: it fails, closes the bus once and updates the
    // presence in the same call.
    EXPECT_EQ(write(pipes, packet), 0);
    EXPECT_FALSE(pipes.is_open());
    EXPECT_EQ(pipes.presence(), InstrumentPresence::not_found);
    EXPECT_EQ(bus.close_calls, 1);
    EXPECT_EQ(clock.tick_ms(), unplugged_at) << "no waiting";
    const uint32_t looks = pipes.scan_count();
    // The clock stands still over these ten writes, so no regular look falls due.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(write(pipes, packet), 0);
    EXPECT_EQ(pipes.scan_count(), looks) << "the bus is not looked at on every call";

    // Plugged in again, at a new address: found once udev has had its time, well before the
    // next regular look.
    bus.devices[0].plugged = true;
    // The device has to be found through a new listing, since its old address no longer holds.
    bus.devices[0].identity.address = 6;
    // assign drops whatever the device still held, so its next answer is 128 bytes of 0x4B. Had
    // the 172 old bytes stayed in the read stream, the last read would return those first.
    bus.devices[0].to_host.assign(128, 0x4B);
    bus.arrival = true;
    EXPECT_EQ(write(pipes, packet), 0) << "the arrival is noticed, the look comes later";
    // One millisecond short of the settling time the write still fails; at exactly that time it
    // succeeds, so the limit is inclusive.
    clock.advance(RescanSchedule::kArrivalSettleMs - 1);
    EXPECT_EQ(write(pipes, packet), 0);
    clock.advance(1);
    EXPECT_EQ(write(pipes, packet), 128);
    EXPECT_TRUE(pipes.is_open());
    EXPECT_EQ(read(pipes, 128), std::vector<uint8_t>(128, 0x4B))
        << "bytes from before the unplugging are not served as the new answer";
}

TEST(DevicePipes, AReadNoticesTheUnpluggingToo) {
    FakeClock clock;
    FakeBus bus;
    bus.devices = {instrument(1, 5)};
    DevicePipes pipes(bus, clock, kDefaultMatch, nullptr);
    bus.devices[0].to_host.assign(128, 1);
    EXPECT_EQ(read(pipes, 128).size(), 128u);
    bus.devices[0].plugged = false;
    // Nothing is written in this test: the read alone has to notice, close the bus and update the
    // presence.
    EXPECT_EQ(read(pipes, 128).size(), 0u);
    EXPECT_FALSE(pipes.is_open());
    EXPECT_EQ(pipes.presence(), InstrumentPresence::not_found);
    EXPECT_EQ(bus.close_calls, 1);
}

}  // namespace
}  // namespace glintdeck
