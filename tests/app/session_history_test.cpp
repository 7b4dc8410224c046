// A session keeps a history in the window always, headless only when a reader asks for
// one; a headless history is followed while the link runs, as the window's is.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>

#include "app/wiring/instrument_session.h"
#include "link/usb_link.h"

namespace glintdeck {
namespace {

std::unique_ptr<InstrumentSession> demo_session(bool headless, bool history_without_window) {
    SessionOptions options;
    options.source = PipeSource::demo;
    options.headless = headless;
    options.history_without_window = history_without_window;
    std::string error;
    auto session = InstrumentSession::open(options, error);
    EXPECT_NE(session, nullptr) << error;
    return session;
}

TEST(SessionHistory, HeadlessKeepsOneOnlyWhenAReaderNeedsIt) {
    struct Case {
        bool headless, history_without_window, kept;
    };
    for (const Case c :
         {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        auto session = demo_session(c.headless, c.history_without_window);
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->history() != nullptr, c.kept)
            << "headless " << c.headless << ", history_without_window " << c.history_without_window;
    }
}

TEST(SessionHistory, AHeadlessHistoryFollowsTheLink) {
    auto session = demo_session(true, true);
    ASSERT_NE(session, nullptr);
    std::atomic<int32_t> link_mode{kOffline};
    session->start_display_engine();
    session->start_link(&link_mode);
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->history()->followed() >= 5; }, 5000))
        << "followed " << session->history()->followed();
    session->stop_link();
    session->stop_display_engine();
}

}  // namespace
}  // namespace glintdeck
