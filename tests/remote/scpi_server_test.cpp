// The server over real loopback sockets: eight clients at once and a ninth, a client that
// never reads, a line past the limit, a client gone mid-reply, and where it agrees to listen.
#include "remote/scpi_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "tests/remote/fake_instrument.h"
#include "tests/remote/socket_client.h"
#include "tests/support/param_name.h"

namespace glintdeck {
namespace {

using test::FakeInstrument;
using test::SocketClient;

// The last field is the version that start() passes in ScpiSettings. The text has no line end,
// because read_line() hands lines back without it.
constexpr const char* kIdentity = "glintdeck,KR-730,0,1.0";

// Each test prepares the instrument first, then calls start() with the limits it needs, so the
// server is built late and held by pointer.
class Server : public testing::Test {
  protected:
    // Returns void because the ASSERT_ macros need it. The clients take their port from
    // server->port(), which is known once open() has succeeded.
    void start(ServerLimits limits = {}) {
        server = std::make_unique<ScpiServer>(instrument, ScpiSettings{"1.0", false}, limits);
        ListenAddress loopback;
        ASSERT_EQ(server->open(loopback).reason(), "");
        ASSERT_NE(server->port(), 0);
        server->start();
    }
    // A test that ended before start() built a server leaves the pointer null.
    void TearDown() override {
        if (server) server->stop();
    }

    // Polls `done` for up to five seconds.
    template <typename F>
    static bool eventually(F done) {
        // 500 rounds of 10 ms make the five seconds. A condition that came true is evaluated once
        // more for the return value, so `done` must be free of side effects and stay true.
        for (int i = 0; i < 500 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }

    // Declared before the server and so destroyed after it, since the server works on this object
    // for its whole life.
    FakeInstrument instrument;
    std::unique_ptr<ScpiServer> server;
};

TEST_F(Server, EightClientsAtOnceAndTheNinthTakesTheSlotIdleLongest) {
    start();
    std::vector<std::unique_ptr<SocketClient>> clients;
    // Reading each reply before the next connect fixes the order of activity: clients[0] is idle
    // the longest and clients[7] the shortest.
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<SocketClient>(server->port()));
        ASSERT_TRUE(clients.back()->connected());
        ASSERT_TRUE(clients.back()->send("*IDN?\n"));
        ASSERT_EQ(clients.back()->read_line(), kIdentity);
    }
    EXPECT_EQ(server->clients(), 8u);
    // The first client spoke last: the second is now the one idle the longest.
    ASSERT_TRUE(clients[0]->send("*OPC?\n"));
    // The order of idleness is now 1, 2, ... 7, 0, so the ninth client must push out clients[1]
    // and no other.
    ASSERT_EQ(clients[0]->read_line(), "1");

    SocketClient ninth(server->port());
    ASSERT_TRUE(ninth.send("*OPC?\n"));
    EXPECT_EQ(ninth.read_line(), "1");
    EXPECT_TRUE(clients[1]->closed_by_server());
    // A slot taken from an idle client counts as an idle close, not as a refusal.
    EXPECT_EQ(server->connections_refused(), 0u);
    EXPECT_EQ(server->connections_idle_closed(), 1u);
    // The one that just spoke, the next in line to be pushed out, and the last to connect have all
    // kept their connections.
    for (int i : {0, 2, 7}) {
        ASSERT_TRUE(clients[i]->send("*OPC?\n"));
        EXPECT_EQ(clients[i]->read_line(), "1") << i;
    }
}

TEST_F(Server, ANewcomerIsRefusedOnlyWhenEveryClientIsBusy) {
    // No key counts as answered, so each client's *OPC? has to wait behind its own key and the
    // client stays busy.
    instrument.keys_done = 0;
    // The wait must outlast the ninth connect. Were it to run out earlier, the clients would get
    // their answers, fall idle and give up a slot.
    start({.key_wait_limit_ms = 3000});
    std::vector<std::unique_ptr<SocketClient>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<SocketClient>(server->port()));
        ASSERT_TRUE(clients.back()->send(":KEY F1\n*OPC?\n"));
    }
    // send() returns before the server has handled the line. Only when all eight keys have reached
    // the instrument is it certain that no client is idle.
    ASSERT_TRUE(eventually([&] { return instrument.keys().size() == 8; }));
    SocketClient ninth(server->port());
    EXPECT_TRUE(ninth.closed_by_server());
    EXPECT_EQ(server->connections_refused(), 1u);
    // Marks every key as answered, whatever its number, which releases the eight waiting *OPC?
    // lines.
    instrument.keys_done = UINT64_MAX;
    for (auto& c : clients) EXPECT_EQ(c->read_line(), "1");
}

TEST_F(Server, LinesEndInNewlineOrCrLfAndQueueInOrder) {
    start();
    SocketClient c(server->port());
    // Three lines in one send: one ended by CR LF, one by a newline and one left open.
    ASSERT_TRUE(c.send("*IDN?\r\n:WAV:POIN?\n*OPC?"));
    EXPECT_EQ(c.read_line(), kIdentity);
    EXPECT_EQ(c.read_line(), "248");
    EXPECT_EQ(c.read_line(300), std::nullopt);  // the last line is not ended yet
    ASSERT_TRUE(c.send("\n"));
    EXPECT_EQ(c.read_line(), "1");
}

TEST_F(Server, GarbageQueuesErrorsAndKeepsTheConnection) {
    start();
    SocketClient c(server->port());
    // The explicit length of 6 keeps the zero byte, at which a plain C string would end. The
    // garbage and HELLO? give no reply of their own, so the first line read is already the answer
    // to the first :SYST:ERR?.
    ASSERT_TRUE(c.send(std::string("\x01\xff\x00zz\n", 6) + "HELLO?\n:SYST:ERR?\n:SYST:ERR?\n"));
    EXPECT_EQ(c.read_line(), "-102,\"Syntax error\"");
    EXPECT_EQ(c.read_line(), "-113,\"Undefined header\"");
}

TEST_F(Server, ALinePastTheLimitEndsOnlyItsOwnConnection) {
    start();
    // Connected before the long lines are sent, to show afterwards that a bystander is untouched.
    SocketClient other(server->port());
    SocketClient at_limit(server->port());
    // 4096 bytes before "\r\n" is still a line.
    ASSERT_TRUE(at_limit.send("*IDN?" + std::string(4091, ' ') + "\r\n"));
    EXPECT_EQ(at_limit.read_line(), kIdentity);
    // One byte more, with a line end inside the buffer and without one.
    for (const std::string& line :
         {"*IDN?" + std::string(4092, ' ') + "\n", std::string(10000, 'A')}) {
        SocketClient long_line(server->port());
        ASSERT_TRUE(long_line.send(line));
        EXPECT_TRUE(long_line.closed_by_server());
    }
    // One drop for the line of 4097 bytes (5 + 4092) and one for the 10000 bytes that never reach
    // a line end.
    EXPECT_EQ(server->connections_dropped(), 2u);
    ASSERT_TRUE(other.send("*IDN?\n"));
    EXPECT_EQ(other.read_line(), kIdentity);
    ASSERT_TRUE(at_limit.send("*OPC?\n"));
    EXPECT_EQ(at_limit.read_line(), "1");
}

TEST_F(Server, AClientThatNeverReadsHoldsUpNobodyAndIsDropped) {
    // Each reply is 256 KiB, so the thousand requests below, only 12000 bytes of input, ask for
    // 250 MiB of output.
    instrument.png = std::string(256 * 1024, 'p');
    start({.stall_limit_ms = 1000});
    SocketClient stuck(server->port(), 4096);
    std::string requests;
    for (int i = 0; i < 1000; ++i) requests += ":DISP:DATA?\n";
    ASSERT_TRUE(stuck.send(requests));

    SocketClient other(server->port());
    // These run while the first client's reply is stuck, so a server that blocked on that write
    // would fail here.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(other.send("*IDN?\n"));
        ASSERT_EQ(other.read_line(1000), kIdentity) << i;
    }
    // One reply at a time: the lines behind a reply nobody takes wait unread.
    EXPECT_LT(instrument.screen_images(), 100);
    // The stall limit of one second fits well inside the five seconds of polling.
    EXPECT_TRUE(eventually([&] { return server->connections_dropped() == 1; }));
    ASSERT_TRUE(other.send("*IDN?\n"));
    EXPECT_EQ(other.read_line(), kIdentity);
}

TEST_F(Server, AClientGoneMidReplyLosesOnlyItsConnection) {
    // Large enough that most of the reply is still unsent when the client leaves after its first
    // 1000 bytes.
    instrument.png = std::string(4 * 1024 * 1024, 'p');
    start();
    {
        // The scope closes the socket in the middle of the reply.
        SocketClient gone(server->port());
        ASSERT_TRUE(gone.send(":DISP:DATA?\n"));
        ASSERT_TRUE(gone.read_bytes(1000).has_value());
    }
    EXPECT_TRUE(eventually([&] { return server->connections_dropped() == 1; }));
    EXPECT_TRUE(eventually([&] { return server->clients() == 0; }));
    SocketClient next(server->port());
    ASSERT_TRUE(next.send(":DISP:DATA? BMP\n"));
    // The block header is '#', the digit 8 and an eight-digit length: 00000010 for the ten bytes
    // of "BM picture".
    EXPECT_EQ(next.read_line(), "#800000010BM picture");
}

TEST_F(Server, AQueryAfterAKeyWaitsForItsAnswerWithoutHoldingUpOthers) {
    instrument.keys_done = 0;
    start({.key_wait_limit_ms = 1500});
    SocketClient presser(server->port());
    SocketClient other(server->port());
    ASSERT_TRUE(presser.send(":KEY DISPLAY\n*OPC?\n"));
    EXPECT_EQ(presser.read_line(200), std::nullopt);
    ASSERT_TRUE(other.send("*OPC?\n"));
    EXPECT_EQ(other.read_line(), "1");
    // Answers the first key only. The F1 pressed below is the second, so it stays unanswered to
    // the end of the test.
    instrument.keys_done = 1;
    EXPECT_EQ(presser.read_line(), "1");
    // A key the link never answers holds its client for the limit only.
    const auto start_time = std::chrono::steady_clock::now();
    ASSERT_TRUE(presser.send(":KEY F1\n*IDN?\n"));
    EXPECT_EQ(presser.read_line(), kIdentity);
    // 100 ms below the limit of 1500, as a margin for timing. An *IDN? that did not wait would
    // come back far sooner.
    EXPECT_GE(std::chrono::steady_clock::now() - start_time, std::chrono::milliseconds(1400));
    // DISPLAY is key 15 and F1 key 0. Each was pressed once, so waiting and giving up did not
    // repeat a key.
    EXPECT_EQ(instrument.keys(), (std::vector<uint8_t>{15, 0}));
}

TEST_F(Server, AClientThatEndsItsInputStillGetsItsReplies) {
    start();
    SocketClient c(server->port());
    // Both lines are sent before the sending side is shut down, so the server meets the end of
    // input with replies still to give.
    ASSERT_TRUE(c.send("*IDN?\n*OPC?\n"));
    ::shutdown(c.fd(), SHUT_WR);
    EXPECT_EQ(c.read_line(), kIdentity);
    EXPECT_EQ(c.read_line(), "1");
    EXPECT_TRUE(c.closed_by_server());
    // A client that finished its input and took its replies is closed in the normal way and not
    // counted as dropped.
    EXPECT_EQ(server->connections_dropped(), 0u);
}

TEST(ServerAddress, ANonLoopbackAddressMustBeNamed) {
    FakeInstrument instrument;
    ScpiServer unnamed(instrument, {});
    // The last member says whether the address was named explicitly. Port 0 lets the system pick a
    // free port, so the three servers cannot clash.
    EXPECT_NE(unnamed.open({"0.0.0.0", 0, false}).reason().find("refusing"), std::string::npos);
    ScpiServer named(instrument, {});
    EXPECT_EQ(named.open({"0.0.0.0", 0, true}).reason(), "");
    ScpiServer loopback(instrument, {});
    EXPECT_EQ(loopback.open({"127.0.0.2", 0, false}).reason(), "");
}

struct AddressCase {
    const char* text;
    bool valid;
    ListenAddress address;
};

class ListenAddresses : public testing::TestWithParam<AddressCase> {};

TEST_P(ListenAddresses, BarePortIsLoopback) {
    const AddressCase& c = GetParam();
    std::string error;
    const auto address = parse_listen_address(c.text, error);
    // Must stop the test on a mismatch, because the branch below dereferences the address.
    ASSERT_EQ(address.has_value(), c.valid) << c.text;
    if (c.valid) {
        EXPECT_EQ(*address, c.address) << c.text;
    } else {
        EXPECT_NE(error, "") << c.text;
    }
}

// The ports cover both ends of the range, 0 and 65535, and the first value past it. A host has to
// be a numeric address: "localhost" is turned down.
INSTANTIATE_TEST_SUITE_P(
    Texts, ListenAddresses,
    testing::Values(AddressCase{"5025", true, {"127.0.0.1", 5025, false}},
                    AddressCase{"0", true, {"127.0.0.1", 0, false}},
                    AddressCase{"127.0.0.1:5025", true, {"127.0.0.1", 5025, true}},
                    AddressCase{"0.0.0.0:5025", true, {"0.0.0.0", 5025, true}},
                    AddressCase{"192.168.1.20:65535", true, {"192.168.1.20", 65535, true}},
                    AddressCase{"65536", false, {}}, AddressCase{"", false, {}},
                    AddressCase{":5025", false, {}}, AddressCase{"localhost:5025", false, {}},
                    AddressCase{"1.2.3.4:", false, {}}, AddressCase{"50x", false, {}},
                    AddressCase{"-1", false, {}}),
    [](const auto& info) { return test::param_name(info.index, info.param.text); });

}  // namespace
}  // namespace glintdeck
