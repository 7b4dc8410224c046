/*
 * Checks which endpoints are chosen to talk to the instrument, given descriptions of a device's
 * interfaces. Each description is an interface number with its endpoints, written as address,
 * transfer type and packet size. Only bulk endpoints count, and both directions must come from the
 * same interface. Within it, 0x03 and 0x82 are preferred, and otherwise the first of each
 * direction is taken.
 */
#include "usb/endpoint_selection.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace glintdeck {
namespace {

// These are the transfer type codes of a USB endpoint descriptor. The direction is in the address
// instead: bit 7 set means IN, so 0x82 is IN endpoint 2.
constexpr uint8_t kBulk = 0x02;
constexpr uint8_t kInterrupt = 0x03;

struct SelectionCase {
    std::string name;
    std::vector<InterfaceDescription> interfaces;
    std::optional<PipeEndpoints> expected;
};
void PrintTo(const SelectionCase& c, std::ostream* os) {
    *os << c.name;
}

class EndpointSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(EndpointSelection, PicksThePipesOfTheFirstQualifyingInterface) {
    const auto& c = GetParam();
    const auto chosen = select_pipe_endpoints(c.interfaces);
    // This must stop the test on a mismatch, since the expected value is dereferenced below. Cases
    // that expect no pipes end at the return after it.
    ASSERT_EQ(chosen.has_value(), c.expected.has_value());
    if (!chosen) return;
    EXPECT_EQ(chosen->interface_number, c.expected->interface_number);
    EXPECT_EQ(chosen->out_address, c.expected->out_address);
    EXPECT_EQ(chosen->in_address, c.expected->in_address);
    // The size belongs to the IN endpoint: the first case expects 512 although its OUT endpoint
    // has 64.
    EXPECT_EQ(chosen->in_packet_size, c.expected->in_packet_size);
}

// Interfaces 0 and 1 of the one-direction case offer only IN, so interface 2 wins even though
// interface 1 has the preferred 0x82. In the masking case 0x1840 is 0x1800, bits 11 and 12, plus
// the size 0x40.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndpointSelection,
    testing::Values(
        SelectionCase{
            "InstrumentEndpointsWinOverEarlierOnes",
            {{0, {{0x01, kBulk, 64}, {0x81, kBulk, 64}, {0x03, kBulk, 64}, {0x82, kBulk, 512}}}},
            PipeEndpoints{0, 0x03, 0x82, 512}},
        SelectionCase{"OtherwiseTheFirstBulkEndpointOfEachDirection",
                      {{0,
                        {{0x84, kInterrupt, 8},
                         {0x02, kBulk, 64},
                         {0x81, kBulk, 64},
                         {0x05, kBulk, 64},
                         {0x83, kBulk, 64}}}},
                      PipeEndpoints{0, 0x02, 0x81, 64}},
        // 0x82 as an interrupt endpoint is not the response pipe.
        SelectionCase{"PreferredAddressOfTheWrongTypeIsSkipped",
                      {{0, {{0x82, kInterrupt, 8}, {0x03, kBulk, 64}, {0x86, kBulk, 64}}}},
                      PipeEndpoints{0, 0x03, 0x86, 64}},
        SelectionCase{"InterfaceWithOneDirectionOnlyIsPassedOver",
                      {{0, {{0x81, kBulk, 64}}},
                       {1, {{0x82, kBulk, 64}}},
                       {2, {{0x01, kBulk, 64}, {0x81, kBulk, 64}}}},
                      PipeEndpoints{2, 0x01, 0x81, 64}},
        // Reads are sized in whole packets: a zero size would divide by zero, the
        // high-bandwidth bits are not part of the size.
        SelectionCase{"BrokenPacketSizeFallsBackTo512",
                      {{0, {{0x03, kBulk, 64}, {0x82, kBulk, 0}}}},
                      PipeEndpoints{0, 0x03, 0x82, 512}},
        SelectionCase{"HighBandwidthBitsAreMaskedOff",
                      {{0, {{0x03, kBulk, 64}, {0x82, kBulk, 0x1840}}}},
                      PipeEndpoints{0, 0x03, 0x82, 0x40}},
        SelectionCase{"NoBulkPairNoPipes",
                      {{0, {{0x81, kInterrupt, 8}, {0x01, kInterrupt, 8}}}, {1, {}}},
                      std::nullopt},
        SelectionCase{"NoInterfacesNoPipes", {}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace glintdeck
