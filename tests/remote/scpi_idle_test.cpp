// Connections that hold a slot without finishing a line, over real loopback sockets: a
// silent one and one that trickles a byte at a time are closed after the idle limit, a
// client that keeps talking or waits for its reply is not, and the kernel's backlog takes
// a burst of connects while the server is busy elsewhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "remote/scpi_server.h"
#include "tests/remote/fake_instrument.h"
#include "tests/remote/socket_client.h"

namespace glintdeck {
namespace {

using test::FakeInstrument;
using test::SocketClient;
using Clock = std::chrono::steady_clock;

constexpr int kIdleMs = 600;

class IdleServer : public testing::Test {
  protected:
    void SetUp() override {
        server = std::make_unique<ScpiServer>(instrument, ScpiSettings{"1.0", false},
                                              ServerLimits{.idle_limit_ms = kIdleMs});
        ASSERT_EQ(server->open(ListenAddress{}).reason(), "");
        server->start();
    }
    void TearDown() override { server->stop(); }

    FakeInstrument instrument;
    std::unique_ptr<ScpiServer> server;
};

TEST_F(IdleServer, SilentAndTricklingConnectionsCloseAfterTheLimitTalkersStay) {
    SocketClient silent(server->port());
    SocketClient trickler(server->port());
    SocketClient talker(server->port());
    const auto start = Clock::now();
    bool trickler_closed = false;
    // Two idle limits long: the trickler sends a byte every 100 ms and never a line end,
    // the talker a whole line every 100 ms.
    while (Clock::now() - start < std::chrono::milliseconds(2 * kIdleMs)) {
        trickler_closed = trickler_closed || !trickler.send("*");
        ASSERT_TRUE(talker.send("*OPC?\n"));
        ASSERT_EQ(talker.read_line(1000), "1");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(silent.closed_by_server(100));
    EXPECT_TRUE(trickler_closed || trickler.closed_by_server(100));
    EXPECT_EQ(server->connections_idle_closed(), 2u);
    ASSERT_TRUE(talker.send("*OPC?\n"));
    EXPECT_EQ(talker.read_line(), "1");
}

TEST_F(IdleServer, ASilentConnectionLastsAboutTheLimit) {
    const auto start = Clock::now();
    SocketClient silent(server->port());
    ASSERT_TRUE(silent.closed_by_server(5000));
    const auto lasted = Clock::now() - start;
    EXPECT_GE(lasted, std::chrono::milliseconds(kIdleMs));
    EXPECT_LT(lasted, std::chrono::milliseconds(kIdleMs + 1000));
}

TEST_F(IdleServer, AClientWaitingForItsKeyIsNotIdle) {
    instrument.keys_done = 0;
    server->stop();
    server = std::make_unique<ScpiServer>(
        instrument, ScpiSettings{"1.0", false},
        ServerLimits{.key_wait_limit_ms = 2 * kIdleMs, .idle_limit_ms = kIdleMs / 2});
    ASSERT_EQ(server->open(ListenAddress{}).reason(), "");
    server->start();
    SocketClient presser(server->port());
    ASSERT_TRUE(presser.send(":KEY F1\n*OPC?\n"));
    EXPECT_EQ(presser.read_line(3000), "1");  // after the key wait, not closed before it
}

// Connects without waiting: true once the kernel completed the handshake.
bool connect_started(int fd, uint16_t port) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0 ||
           errno == EINPROGRESS;
}

TEST(ServerBacklog, ABurstOfConnectsWaitsInTheKernelWhileNobodyAccepts) {
    FakeInstrument instrument;
    ScpiServer server(instrument, {});
    ASSERT_EQ(server.open(ListenAddress{}).reason(), "");  // listening, not yet accepting
    constexpr int kBurst = 100;
    std::vector<int> fds;
    for (int i = 0; i < kBurst; ++i) {
        fds.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        ASSERT_TRUE(connect_started(fds.back(), server.port()));
    }
    std::vector<pollfd> waits;
    for (int fd : fds) waits.push_back({fd, POLLOUT, 0});
    int completed = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(500);
    while (completed < kBurst && Clock::now() < deadline) {
        ::poll(waits.data(), waits.size(), 50);
        completed = 0;
        for (const pollfd& p : waits) completed += (p.revents & POLLOUT) != 0;
    }
    for (int fd : fds) ::close(fd);
    EXPECT_EQ(completed, kBurst);
    EXPECT_GE(listen_backlog(), SOMAXCONN);
}

}  // namespace
}  // namespace glintdeck
