// The watch commands over a real socket, on a watch that has seen a demo with a glitch.

#include <gtest/gtest.h>

#include <memory>

#include "remote/scpi_server.h"
#include "socket_client.h"
#include "tests/watch/watch_session.h"
#include "watch/watch_monitor.h"
#include "watch/watch_remote.h"

namespace glintdeck {
namespace {

// Has a watch and little else: it reports a synchronised link but supplies no record, frame or
// image, so whatever the watch commands answer can only come from the watch.
class WatchedInstrument final : public RemoteInstrument {
  public:
    explicit WatchedInstrument(RemoteWatch* watch) : watch_(watch) {}
    int32_t link_mode() const override { return kSynchronised; }
    KeyPressResult press_key(uint8_t, uint64_t&) override { return KeyPressResult::offline; }
    // No line ever has to wait behind a key.
    bool key_done(uint64_t) override { return true; }
    bool state_record(StateRecord&) override { return false; }
    bool latest_frame(FrameSnapshot&) override { return false; }
    bool screen_image(ImageFormat, std::string&) override { return false; }
    ExportContext export_context() const override { return {}; }
    RemoteWatch* watch() override { return watch_; }

  private:
    // Not owned, and null when the instrument has no watch.
    RemoteWatch* watch_;
};

// serve() comes first in each test, because ask() and error_after() use the client it connects.
class ScpiWatch : public testing::Test {
  protected:
    // Built from the inside out: the instrument around the watch, the server on the instrument,
    // then the client on the port the server got.
    void serve(RemoteWatch* watch) {
        instrument = std::make_unique<WatchedInstrument>(watch);
        server = std::make_unique<ScpiServer>(*instrument, ScpiSettings{"1.0", false});
        ListenAddress loopback;
        ASSERT_EQ(server->open(loopback).reason(), "");
        server->start();
        client = std::make_unique<test::SocketClient>(server->port());
    }
    void TearDown() override {
        if (server) server->stop();
    }
    // For lines that give exactly one reply line. A missing reply turns into a text that matches
    // no expected answer, so it shows up as a plain mismatch.
    std::string ask(const std::string& line) {
        client->send(line + "\n");
        return client->read_line().value_or("(no answer)");
    }
    // For lines that give no reply, including queries that fail. If the line did reply, that reply
    // would be returned here in place of the error. Takes one error off the queue.
    std::string error_after(const std::string& line) {
        client->send(line + "\n");
        return ask(":SYST:ERR?");
    }

    std::unique_ptr<WatchedInstrument> instrument;
    std::unique_ptr<ScpiServer> server;
    std::unique_ptr<test::SocketClient> client;
};

TEST_F(ScpiWatch, RulesCountersCatchesAndStatistics) {
    test::WatchSession session(0.2);
    WatchMonitor monitor({}, &session.history(), {});
    WatchRemote remote(monitor);
    serve(&remote);
    ASSERT_TRUE(client->connected());

    // Long and short headers, either case and both kinds of quotes are accepted; the rule list
    // gives the texts back in double quotes.
    EXPECT_EQ(error_after(":WATCh:RULE:ADD \"VPP CH2 > 0.36V\""), "+0,\"No error\"");
    EXPECT_EQ(error_after(":watch:rule:add 'FREQ CH1 < 990Hz'"), "+0,\"No error\"");
    EXPECT_EQ(ask(":WATC:RULE?"), "\"VPP CH2 > 0.36V\",\"FREQ CH1 < 990Hz\"");
    EXPECT_EQ(error_after(":WATC:RULE:ADD \"FREQ CH3 < 1\""), "-224,\"Illegal parameter value\"");
    EXPECT_EQ(error_after(":WATC:RULE:DEL 3"), "-224,\"Illegal parameter value\"");
    // With the second rule off, only the CH2 rule can produce the single catch expected below.
    EXPECT_EQ(error_after(":WATC:RULE:ENAB 2,OFF"), "+0,\"No error\"");
    EXPECT_EQ(error_after(":WATC:RULE:ADD"), "-109,\"Missing parameter\"");
    EXPECT_EQ(error_after(":WATC:RES 1"), "-108,\"Parameter not allowed\"");

    // Attached only after the rules are set, so every frame the monitor counts was seen with them
    // in place.
    session.hub().add_sink(&monitor);
    session.run_for(2000);
    // Starts at the present tick, between two runs of 2000 ms, so there are ordinary frames on
    // both sides of it.
    session.sim().schedule_glitch(
        {.at_ms = session.clock().tick_ms(), .kind = sim::GlitchKind::amplitude, .channel = 2});
    session.run_for(2000);
    // Stops the flow of frames. The counters stand still from here on, so values read from the
    // monitor can be compared with replies that come later.
    session.hub().remove_sink(&monitor);

    const WatchCounters c = monitor.counters();
    EXPECT_EQ(ask(":WATCh:COUNt?"),
              std::to_string(c.frames_tested) + "," + std::to_string(c.frames_passed) + ",1,1,0");
    EXPECT_EQ(ask(":WATC:CATC:COUN?"), "1");
    const std::string entry = ask(":WATC:CATC? 1");
    // The entry holds the rule's text followed by the value that broke it, 0.4-something against a
    // limit of 0.36.
    EXPECT_NE(entry.find(",\"VPP CH2 > 0.36V\",0.4"), std::string::npos) << entry;
    EXPECT_EQ(error_after(":WATC:CATC? 2"), "-224,\"Illegal parameter value\"");

    const RunningStats vpp = monitor.statistics(2, MeasKind::peak_to_peak);
    ASSERT_GT(vpp.count, 20u);
    const std::string stats = ask(":MEASure:STATistics? VPP,CH2");
    EXPECT_TRUE(stats.starts_with(std::to_string(vpp.count) + ",")) << stats;
    double count = 0, min = 0, max = 0, mean = 0, stddev = 0;
    // Reads the five leading numbers; the quoted times after them are left to the check on the end
    // of the reply.
    ASSERT_EQ(std::sscanf(stats.c_str(), "%lf,%lf,%lf,%lf,%lf", &count, &min, &max, &mean, &stddev),
              5);
    // The extremes must survive the trip through text exactly, while the deviation is allowed a
    // small rounding difference.
    EXPECT_DOUBLE_EQ(max, vpp.max);
    EXPECT_DOUBLE_EQ(min, vpp.min);
    EXPECT_NEAR(stddev, vpp.stddev(), 1e-9);
    // The maximum is the glitch's frame: its time is the catch's.
    EXPECT_TRUE(stats.ends_with(",\"" + monitor.catches()[0].time + "\"")) << stats;
    EXPECT_EQ(error_after(":MEAS:STAT? VPP"), "-109,\"Missing parameter\"");
    EXPECT_EQ(error_after(":MEAS:STAT? VPX,CH1"), "-224,\"Illegal parameter value\"");

    // Neither reset replies, so both go out in one send and the next line read belongs to the
    // query below.
    client->send(":MEAS:STAT:RES\n:WATC:RES\n");
    // Without samples the count is 0, the four values are not-a-number and both times are empty.
    EXPECT_EQ(ask(":MEAS:STAT? frequency,CHANNEL1"), "0,9.9E37,9.9E37,9.9E37,9.9E37,\"\",\"\"");
    EXPECT_EQ(ask(":WATC:COUN?"), "0,0,0,0,0");
    EXPECT_EQ(ask(":WATC:CATC:COUN?"), "0");
    client->send(":WATC:RULE:CLE\n");
    // An empty list still answers with an empty line; no reply at all would give "(no answer)".
    EXPECT_EQ(ask(":WATC:RULE?"), "");
    EXPECT_EQ(ask("*IDN?"), "glintdeck,KR-730,0,1.0");  // the other commands are untouched
}

TEST_F(ScpiWatch, ASessionWithoutAWatchSaysSo) {
    // With no watch behind the instrument, a watch query gives an execution error, not an
    // undefined header.
    serve(nullptr);
    EXPECT_EQ(error_after(":WATC:COUN?"), "-200,\"Execution error\"");
}

}  // namespace
}  // namespace glintdeck
