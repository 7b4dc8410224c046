// :MARKer over a session whose cursors are the large screen's shared cursors: modes,
// positions with the family's suffixes, deltas, the source, and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "overlay/shared_cursors.h"
#include "remote/scpi_session.h"

namespace glintdeck {
namespace {

// Stands in for a program with a large screen: marker commands go through the session to markers
// and set_markers, which read and write a real SharedCursors. A test can therefore send a line and
// then inspect the cursors directly, without trusting the query replies alone.
class CursorInstrument final : public RemoteInstrument {
  public:
    int32_t link_mode() const override { return 0; }
    KeyPressResult press_key(uint8_t, uint64_t&) override { return KeyPressResult::offline; }
    bool key_done(uint64_t) override { return true; }
    bool state_record(StateRecord&) override { return false; }
    bool latest_frame(FrameSnapshot&) override { return false; }
    bool screen_image(ImageFormat, std::string&) override { return false; }
    ExportContext export_context() const override { return {}; }
    bool markers(MarkerState& out) override {
        // The false return is what the session reports as "no cursors", for a query as for a
        // setting.
        if (!has_cursors) return false;
        out = cursors.markers();
        return true;
    }
    bool set_markers(const MarkerState& state) override {
        if (!has_cursors) return false;
        cursors.set_markers(state);
        return true;
    }

    SharedCursors cursors;
    bool has_cursors = true;
};

// Members are built in this order because the session is made from the instrument and the
// settings. Each Client starts with its own cursors and an empty error queue.
struct Client {
    CursorInstrument instrument;
    ScpiSettings settings{"1.0", false};
    ScpiSession session{instrument, settings};

    std::string ask(const std::string& line) {
        std::string reply;
        session.execute(line, reply);
        return reply;
    }
};

TEST(ScpiMarker, PositionsModesAndDeltasReachTheCursors) {
    Client client;
    EXPECT_EQ(client.ask(":MARK:MODE?"), "OFF\n");
    client.ask(":MARKer:X1Position 1.5E-3");
    client.ask(":mark:x2p -200us");
    // Placing only time cursors moves the mode from OFF to XONL; adding the voltage cursors below
    // makes it MAN.
    EXPECT_EQ(client.ask(":MARK:MODE?"), "XONL\n");
    client.ask(":MARK:Y1P 250mV");
    client.ask(":MARKER:Y2POSITION -1.5");
    EXPECT_EQ(client.ask(":MARK:MODE?"), "MAN\n");
    EXPECT_EQ(client.ask(":MARK:X1P?"), "0.0015\n");
    // Deltas are second minus first: -0.0002 - 0.0015 = -0.0017 s, and -1.5 - 0.25 = -1.75 V.
    EXPECT_EQ(client.ask(":MARK:XDEL?"), "-0.0017\n");
    EXPECT_EQ(client.ask(":MARK:YDELta?"), "-1.75\n");
    const CursorSet c = client.instrument.cursors.get();
    EXPECT_DOUBLE_EQ(c.time_s[1], -200e-6);
    EXPECT_DOUBLE_EQ(c.volts[0], 0.25);
    EXPECT_TRUE(c.is_shown(CursorId::t2) && c.is_shown(CursorId::v1));

    client.ask(":MARK:X2Y2source CHANnel2");
    // Set through the second pair and read through the first: both share one channel.
    EXPECT_EQ(client.ask(":MARK:X1Y1source?"), "CHAN2\n");
    EXPECT_EQ(client.instrument.cursors.get().channel, 2);
    // Hides the time cursors only. Placing them again in the compound line below brings the mode
    // back to MAN, since the voltage cursors are still shown.
    client.ask(":MARK:MODE YONLy");
    EXPECT_EQ(client.ask(":MARK:MODE?"), "YONL\n");
    EXPECT_FALSE(client.instrument.cursors.get().is_shown(CursorId::t1));
    // Compound lines continue the header path: X2P after :MARK:X1P is :MARK:X2P.
    EXPECT_EQ(client.ask(":MARK:X1P 1e-3;X2P 3e-3;XDEL?;:MARK:MODE?"), "0.002;MAN\n");
    client.ask(":MARK:MODE OFF");
    EXPECT_EQ(client.ask(":MARK:MODE?"), "OFF\n");
    // Checked once at the end, so a refusal of any line above would surface here.
    EXPECT_EQ(client.ask(":SYST:ERR?"), "+0,\"No error\"\n");
}

TEST(ScpiMarker, RefusesBadParametersAndAProgramWithoutCursors) {
    struct Case {
        const char* line;
        const char* error;
    };
    // XDEL can only be queried, so giving it a value is an undefined header (-113), while a value
    // after a query that takes none is -108.
    const Case cases[] = {{":MARK:MODE WAVeform", "-224"}, {":MARK:X1P", "-109"},
                          {":MARK:X1P 1Q", "-224"},        {":MARK:X1P nan", "-224"},
                          {":MARK:XDEL 1", "-113"},        {":MARK:X1Y1 MATH", "-224"},
                          {":MARK:MODE? OFF", "-108"},     {":MARK:X1Y1 CHAN3", "-224"}};
    for (const Case& c : cases) {
        // A new client for each row keeps one row's error out of the next row's queue.
        Client client;
        EXPECT_EQ(client.ask(c.line), "") << c.line;
        // Four characters hold the sign and the three-digit code, so the message text is left
        // free.
        EXPECT_EQ(client.ask(":SYST:ERR?").substr(0, 4), c.error) << c.line;
    }
    Client client;
    client.instrument.has_cursors = false;
    EXPECT_EQ(client.ask(":MARK:X1P?"), "");
    EXPECT_EQ(client.ask(":SYST:ERR?"), "-221,\"Settings conflict;no cursors\"\n");
}

}  // namespace
}  // namespace glintdeck
