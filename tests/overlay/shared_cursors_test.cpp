// The cursors shared by the window thread and the SCPI server's thread: a reader never sees
// half of a change, and the version moves with every change and only then.
#include "overlay/shared_cursors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace glintdeck {
namespace {

TEST(SharedCursors, ChangesFromAnotherThreadArriveWhole) {
    SharedCursors shared;
    std::atomic<bool> done{false};
    std::thread server([&] {
        MarkerState m;
        m.x_shown = m.y_shown = true;
        for (int i = 1; i <= 20000; ++i) {
            m.x[0] = i;
            m.x[1] = -i;
            m.y[0] = 2.0 * i;
            m.y[1] = -2.0 * i;
            shared.set_markers(m);
        }
        done.store(true);
    });
    int torn = 0;
    while (!done.load()) {
        const CursorSet c = shared.get();
        torn += c.time_s[0] != -c.time_s[1] || c.volts[0] != -c.volts[1] ||
                c.volts[0] != 2 * c.time_s[0];
    }
    server.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(shared.get().time_s[0], 20000);
    EXPECT_EQ(shared.version(), 20000u);
    shared.set_markers(shared.markers());  // no change: the version stays
    EXPECT_EQ(shared.version(), 20000u);
}

}  // namespace
}  // namespace glintdeck
