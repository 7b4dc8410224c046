/*
 * Checks how a USB device is recognised as the instrument and how it is named to the user. An id
 * the user gives is parsed from text and then decides alone; without one, a table of ids and then
 * the product string decide. The other tests cover the order in which candidates are tried, the
 * messages about a device, and the names sysfs gives to devices. They work on plain values and
 * touch no bus.
 */
#include "usb/device_match.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/param_name.h"

namespace glintdeck {
namespace {

struct IdText {
    std::string text;
    std::optional<UsbId> expected;
};
// gtest finds this through the namespace of the type; the quotes make an empty text or a leading
// space visible in a failure.
void PrintTo(const IdText& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class UsbIdParsing : public testing::TestWithParam<IdText> {};

TEST_P(UsbIdParsing, AcceptsOnlyHexPairs) {
    const auto parsed = parse_usb_id(GetParam().text);
    // Stops here on a mismatch, so that the expected value is read below only when both hold one.
    ASSERT_EQ(parsed.has_value(), GetParam().expected.has_value()) << GetParam().text;
    if (parsed) {
        EXPECT_EQ(*parsed, *GetParam().expected);
    }
}

// Each side takes one to four hex digits in either case; a fifth digit, a 0x prefix, a sign, a
// space or a third part is refused. The texts hold characters gtest does not allow in test names,
// hence param_name.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsbIdParsing,
    testing::Values(IdText{"1a2b:3C4D", UsbId{0x1a2b, 0x3c4d}},
                    IdText{"1:f", UsbId{0x0001, 0x000f}},
                    IdText{"ffff:0000", UsbId{0xffff, 0x0000}}, IdText{"", std::nullopt},
                    IdText{"1a2b", std::nullopt}, IdText{"1a2b:", std::nullopt},
                    IdText{":3c4d", std::nullopt}, IdText{"12345:1", std::nullopt},
                    IdText{"0x12:34", std::nullopt}, IdText{"-1:2", std::nullopt},
                    IdText{" 1:2", std::nullopt}, IdText{"1:2:3", std::nullopt},
                    IdText{"1g:2", std::nullopt}),
    [](const auto& info) { return test::param_name(info.index, info.param.text); });

TEST(UsbIdFormatting, PrintsAsLsusbDoesAndParsesBack) {
    // The half 0x00f3 shows the padding: it is printed with four digits.
    const UsbId id{0x04b4, 0x00f3};
    EXPECT_EQ(format_usb_id(id), "04b4:00f3");
    EXPECT_EQ(parse_usb_id(format_usb_id(id)), id);
}

constexpr std::array<UsbId, 2> kTestIds{UsbId{0x1111, 0x0001}, UsbId{0x1111, 0x0002}};

struct MatchCase {
    std::string name;
    std::optional<UsbId> user_id;
    UsbId device_id;
    std::string product;
    bool expected;
};
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class InstrumentMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(InstrumentMatching, DecidesByIdsThenProductString) {
    const auto& c = GetParam();
    const InstrumentMatch match{kTestIds, c.user_id};
    // Bus 1 and address 2 are fillers; the outcome is to rest on the id and the product string.
    EXPECT_EQ(match.matches({1, 2, c.device_id, c.product}), c.expected);
}

// The device 2222:0001 shares only its second half with a table entry, so without a user id it is
// accepted by its product string or not at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstrumentMatching,
    testing::Values(
        MatchCase{"KnownId", std::nullopt, {0x1111, 0x0002}, "", true},
        MatchCase{
            "ProductString", std::nullopt, {0x2222, 0x0001}, "Kr Instruments KR-730 DSO", true},
        MatchCase{"UnrelatedDevice", std::nullopt, {0x2222, 0x0001}, "USB Keyboard", false},
        MatchCase{"ProductStringIsCaseSensitive", std::nullopt, {0x2222, 0x1}, "kr-730", false},
        MatchCase{"UserIdTakesAnyDeviceWithIt",
                  UsbId{0x3333, 0x0004},
                  {0x3333, 0x0004},
                  "Some bridge",
                  true},
        // Whoever names an id means that device: a KR-730 under other ids is left alone.
        MatchCase{
            "UserIdExcludesProductMatch", UsbId{0x3333, 0x0004}, {0x2222, 0x0001}, "KR-730", false},
        MatchCase{"UserIdExcludesKnownIds", UsbId{0x3333, 0x0004}, {0x1111, 0x0001}, "", false}),
    [](const auto& info) { return info.param.name; });

TEST(InstrumentMatching, IdsDecideWithoutTheProductStringWhereTheyCan) {
    const InstrumentMatch by_table{kTestIds, std::nullopt};
    // The answer has three values: true, false, or nullopt when only the product string can tell.
    // EXPECT_EQ keeps them apart, where an optional that holds false would itself test as true.
    EXPECT_EQ(by_table.decide_by_id({0x1111, 0x0001}), true);
    EXPECT_EQ(by_table.decide_by_id({0x2222, 0x0001}), std::nullopt);
    const InstrumentMatch by_user{kTestIds, UsbId{0x3333, 0x0004}};
    EXPECT_EQ(by_user.decide_by_id({0x2222, 0x0001}), false);
}

TEST(DeviceChoice, TriesDevicesByBusThenAddressWhateverTheListingOrder) {
    const std::vector<DeviceCandidate> listed{
        {2, 1, {}, ""}, {1, 9, {}, ""}, {1, 3, {}, ""}, {3, 2, {}, ""}};
    // The result holds indices into the list, not devices: 1/3 is at index 2, 1/9 at 1, 2/1 at 0
    // and 3/2 at 3.
    EXPECT_EQ(preference_order(listed), (std::vector<size_t>{2, 1, 0, 3}));
    EXPECT_TRUE(preference_order({}).empty());
}

TEST(DeviceMessages, NameTheDeviceAndTheFix) {
    const DeviceCandidate device{1, 4, {0x1a2b, 0x3c4d}, "KR-730"};
    const std::string denied =
        describe_open_problem(device, OpenProblem::no_permission, "Access denied");
    EXPECT_NE(denied.find("bus 001 address 004 (id 1a2b:3c4d)"), std::string::npos) << denied;
    EXPECT_NE(denied.find("Access denied"), std::string::npos) << denied;
    EXPECT_NE(denied.find("60-glintdeck.rules"), std::string::npos) << denied;
    const std::string busy = describe_open_problem(device, OpenProblem::busy, "");
    EXPECT_NE(busy.find("Another program"), std::string::npos) << busy;
    // A device in use is no matter of permissions, so the udev advice must not appear.
    EXPECT_EQ(busy.find("udev"), std::string::npos) << busy;
    const std::string choice = describe_choice(device, 3);
    EXPECT_NE(choice.find("3 instruments"), std::string::npos) << choice;
    EXPECT_NE(choice.find("bus 001 address 004"), std::string::npos) << choice;
}

TEST(SysfsNames, FollowTheKernelsPortPath) {
    const std::array<uint8_t, 1> one{2};
    const std::array<uint8_t, 3> hub_chain{1, 4, 2};
    // The name is the bus, a dash, then the ports joined by dots; with no ports there is no name.
    EXPECT_EQ(sysfs_device_name(1, one), "1-2");
    EXPECT_EQ(sysfs_device_name(3, hub_chain), "3-1.4.2");
    EXPECT_EQ(sysfs_device_name(1, {}), "");
}

}  // namespace
}  // namespace glintdeck
