// A few seconds of everything that holds slots at once, over real loopback sockets: eight
// silent clients, a client that never reads its replies, churn (connects that ask and go,
// connects that go at once), and beside them one client whose answers must keep coming.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

constexpr auto kSoak = std::chrono::milliseconds(3000);
constexpr int kMaxChurn = 3000;  // connects, whatever the machine's speed

TEST(ServerSoak, AnActiveClientKeepsItsAnswersWhileOthersHoldAndChurn) {
    FakeInstrument instrument;
    instrument.png = std::string(256 * 1024, 'p');
    ScpiServer server(instrument, ScpiSettings{"1.0"},
                      ServerLimits{.stall_limit_ms = 1000, .idle_limit_ms = 1000});
    ASSERT_EQ(server.open(ListenAddress{}).reason(), "");
    server.start();

    std::vector<std::unique_ptr<SocketClient>> silent;
    for (int i = 0; i < 8; ++i) silent.push_back(std::make_unique<SocketClient>(server.port()));
    SocketClient never_reads(server.port(), 4096);
    std::string requests;
    for (int i = 0; i < 200; ++i) requests += ":DISP:DATA?\n";
    ASSERT_TRUE(never_reads.send(requests));

    const auto end = Clock::now() + kSoak;
    std::atomic<int> churned{0};
    std::thread churn([&] {
        for (int i = 0; i < kMaxChurn && Clock::now() < end; ++i) {
            SocketClient c(server.port());
            if (i % 2 == 0 && c.send("*IDN?\n")) c.read_line(1000);
            churned.fetch_add(1);
        }
    });

    SocketClient active(server.port());
    int answers = 0;
    auto slowest = Clock::duration::zero();
    while (Clock::now() < end) {
        const auto asked = Clock::now();
        ASSERT_TRUE(active.send("*OPC?\n"));
        ASSERT_EQ(active.read_line(1000), "1") << "after " << answers << " answers";
        slowest = std::max(slowest, Clock::now() - asked);
        ++answers;
    }
    churn.join();
    RecordProperty("answers", answers);
    RecordProperty(
        "slowest_us",
        static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(slowest).count()));
    RecordProperty("churned", churned.load());
    RecordProperty("idle_closed", static_cast<int>(server.connections_idle_closed()));

    EXPECT_GT(answers, 100);
    EXPECT_LT(slowest, std::chrono::milliseconds(500));
    EXPECT_GT(churned.load(), 50);
    // While the server still runs: the silent clients went, to idling or to newcomers, and
    // so did the one that never reads.
    for (auto& c : silent) EXPECT_TRUE(c->closed_by_server(100));
    EXPECT_TRUE(never_reads.closed_by_server(100));
    EXPECT_LT(instrument.screen_images(), 20);  // one reply at a time, never queued up
    EXPECT_EQ(server.clients(), 1u);            // the active client alone
    server.stop();
}

}  // namespace
}  // namespace glintdeck
