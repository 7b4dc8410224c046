// The watch dialog on a watched demo and in the window, and the desktop notification of a catch
// over a real session bus (dbus-daemon) to a real notification listener.

#include "app/views/watch_dialog.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QAction>
#include <QDBusConnection>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include "app/views/catch_notifier.h"
#include "app/views/history_window.h"
#include "app/window/main_window.h"
#include "app/wiring/instrument_session.h"
#include "app/wiring/session_watch.h"
#include "fake_backend.h"
#include "tests/watch/watch_session.h"

namespace glintdeck {
namespace {

// Checks the watch dialog against a monitor fed by a simulated session, then inside a main window
// on the demo source, and last the desktop notification of a catch. WatchedDemo puts its monitor
// on the session's hub, so each run_for passes frames to it, and a scheduled amplitude glitch on
// CH2 is what a rule catches. A catch leads back to the history by its tick, which the dialog's
// callback turns into a frame. The notification test sends a hand-made record over a bus of its
// own to a listener process and reads back what arrived.
struct WatchedDemo {
    WatchedDemo() {
        session.hub().add_sink(&monitor);
        session.run_for(2000);
    }
    // Members go in reverse order, monitor before session, so the hub must drop its pointer to the
    // monitor here while both still exist.
    ~WatchedDemo() { session.hub().remove_sink(&monitor); }
    void glitch() {
        // The glitch starts at the current tick, so it falls into the run that follows and not
        // into the frames before it.
        session.sim().schedule_glitch(
            {.at_ms = session.clock().tick_ms(), .kind = sim::GlitchKind::amplitude, .channel = 2});
        session.run_for(1000);
    }
    test::WatchSession session{0.5};
    // Must stay declared after session: its initializer takes the address of that session's
    // history.
    WatchMonitor monitor{{}, &session.history(), {}};
};

TEST(WatchDialog, RulesCountersCatchesAndStatisticsOpenTheHistoryAtTheirFrame) {
    WatchedDemo demo;
    LayerStore live;
    HistoryWindow history(demo.session.history(), live, {});
    uint64_t opened = 0;
    // Stands in for the window: it maps the tick to a history frame, and answers false without
    // touching opened when the history has none for it.
    WatchDialog dialog(demo.monitor, [&](uint32_t tick) {
        uint64_t frame = 0;
        if (!demo.session.history().frame_at_tick(tick, frame)) return false;
        history.show_frame(frame);
        opened = frame;
        return true;
    });
    dialog.show();
    EXPECT_TRUE(dialog.add_rule("VPP CH2 > 0.36V"));
    // A refused rule must not be listed: the count below is 2, for the two accepted ones.
    EXPECT_FALSE(dialog.add_rule("VPP CH3 > 1V"));
    EXPECT_NE(dialog.last_message().indexOf("CH1 or CH2"), -1);
    EXPECT_TRUE(dialog.add_rule("FREQ CH1 < 1Hz"));
    ASSERT_EQ(dialog.rule_list()->count(), 2);
    // The check box has to reach the monitor's own rule; list row 1 is rules()[1].
    dialog.rule_list()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(demo.monitor.rules()[1].enabled);
    // Leaves only the VPP rule, so the single glitch below gives exactly one row.
    dialog.remove_rule(1);
    EXPECT_EQ(demo.monitor.rules().size(), 1u);

    demo.glitch();
    // Called directly because the test does not run the event loop between the glitch and the
    // checks.
    dialog.refresh();
    ASSERT_EQ(dialog.catch_table()->rowCount(), 1);
    EXPECT_EQ(dialog.catch_table()->item(0, 2)->text(), "VPP CH2 > 0.36V");
    EXPECT_NE(dialog.counters_label()->text().indexOf("1"), -1);
    ASSERT_TRUE(dialog.open_catch(0));
    EXPECT_EQ(opened, demo.monitor.catches()[0].history_frame);
    EXPECT_EQ(history.shown_frame(), opened);

    // The maximum of CH2's VPP is the glitch's frame.
    const int vpp_ch2 = kMeasKindCount + kind_code(MeasKind::peak_to_peak) - 1;
    // CH1's kinds fill the first kMeasKindCount rows and CH2's follow; the 1 taken off turns the
    // kind's code into a place counted from 0.
    EXPECT_TRUE(dialog.statistics_table()->item(vpp_ch2, 0)->text().startsWith("VPP CH2"));
    // Column 3 is the maximum, which belongs to one frame; column 4, the mean, belongs to none and
    // must be refused.
    ASSERT_TRUE(dialog.open_statistic(vpp_ch2, 3));
    EXPECT_EQ(opened, demo.monitor.catches()[0].history_frame);
    EXPECT_FALSE(dialog.open_statistic(vpp_ch2, 4)) << "the mean has no frame";
    dialog.grab().save("/tmp/glintdeck-watch-dialog.png");
}

TEST(WatchDialog, AFrameNoLongerKeptIsSaid) {
    WatchedDemo demo;
    WatchDialog dialog(demo.monitor, [](uint32_t) { return false; });
    dialog.add_rule("VPP CH2 > 0.36V");
    demo.glitch();
    // The catch itself is still listed; only its frame is gone. The callback's false comes back as
    // the result, with a message for the user.
    EXPECT_FALSE(dialog.open_catch(0));
    EXPECT_NE(dialog.last_message(), "");
}

// The window's "监视…" on the program's real session: the catch of the demo is listed, and
// a double click's handler opens the history window at its frame.
TEST(WatchWindow, TheWatchActionOpensTheDialogAndACatchOpensTheHistory) {
    SessionOptions options;
    options.source = PipeSource::demo;
    std::string error;
    auto session = InstrumentSession::open(options, error);
    ASSERT_NE(session, nullptr) << error;
    WatchOptions watch_options;
    // The demo's ordinary signal meets this rule, so no glitch is needed. Staying true counts as
    // one catch, which the row count of 1 below relies on.
    watch_options.rules = {"FREQ CH1 > 1Hz"};
    auto watch = SessionWatch::open(*session, watch_options, error);
    ASSERT_NE(watch, nullptr) << error;
    // The watch is given to the session before the window is built on it; without one the action
    // is disabled, as the next test shows.
    session->set_watch(watch.get());
    watch->attach();
    MainWindow window(*session);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch->monitor().catches().empty(); }, 5000));
    ASSERT_NE(window.watch_action(), nullptr);
    ASSERT_TRUE(window.watch_action()->isEnabled());
    window.watch_action()->trigger();
    WatchDialog* dialog = window.watch_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->refresh();
    ASSERT_EQ(dialog->catch_table()->rowCount(), 1);
    // The history's follower takes its keyframes on its own thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->open_catch(0); }, 3000));
    ASSERT_NE(window.history_window(), nullptr);
    EXPECT_TRUE(window.history_window()->isVisible());
    EXPECT_EQ(window.history_window()->shown_frame(), watch->monitor().catches()[0].history_frame);
    dialog->grab().save("/tmp/glintdeck-watch-window-dialog.png");
    // Ends the watch while everything it works with still exists; the locals then go in the order
    // window, watch, session.
    watch->finish();
}

TEST(WatchWindow, TheActionIsDisabledWithoutAWatch) {
    test::FakeBackend backend;
    MainWindow window(backend);
    window.show();
    ASSERT_NE(window.watch_action(), nullptr);
    EXPECT_FALSE(window.watch_action()->isEnabled());
}

// dbus-daemon --session of the test's own, and the listener on it.
struct SessionBus {
    SessionBus() {
        // With --nofork the daemon stays this QProcess's own child, so kill() reaches it;
        // --print-address=1 writes its address to standard output, read below.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000)) return;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the listener at this bus instead of the one of the user's desktop.
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        listener.setProcessEnvironment(env);
        listener.start("/usr/bin/python3",
                       {GLINTDECK_SOURCE_DIR "/tests/app/notification_listener.py"});
        // The listener prints "ready" first; waiting for it keeps a notification from being sent
        // before anyone listens.
        ready = listener.waitForReadyRead(10000) && listener.readLine().trimmed() == "ready";
    }
    ~SessionBus() {
        listener.kill();
        listener.waitForFinished();
        daemon.kill();
        daemon.waitForFinished();
    }
    QProcess daemon, listener;
    QString address;
    bool ready = false;
};

TEST(CatchNotification, ReachesTheListenerOnTheSessionBus) {
    SessionBus bus;
    ASSERT_TRUE(bus.ready)
        << "dbus-daemon or the listener (python3-dbus, python3-gi) did not start: "
        << bus.listener.readAllStandardError().toStdString();
    // A connection under its own name to the test's bus; the same name closes it at the end.
    CatchNotifier notifier(nullptr, QDBusConnection::connectToBus(bus.address, "watch-test"));
    CatchRecord record;
    record.number = 7;
    record.rule = "VPP CH2 > 0.36V";
    record.value = "0.464";
    record.folder = "/tmp/catches/catch-0007";
    notifier.catch_done(record);  // as the export thread calls it: queued to this thread
    // The listener's first line after "ready" is the notification; a blank line before it,
    // seen once under load, is no notification.
    QString line;
    // qWaitFor runs the event loop, without which the queued call would not be delivered.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // canReadLine holds back a line that has arrived only in part.
            while (line.isEmpty() && bus.listener.canReadLine())
                line = QString::fromUtf8(bus.listener.readLine()).trimmed();
            return !line.isEmpty();
        },
        5000));
    EXPECT_TRUE(line.startsWith("glintdeck|glintdeck")) << line.toStdString();
    // The title ends in the catch number 7, then come rule, value and folder. The line break of
    // the body is expected as a backslash and an n, so the notification stays one line.
    EXPECT_NE(line.indexOf("7|VPP CH2 > 0.36V (0.464)\\n/tmp/catches/catch-0007"), -1)
        << line.toStdString();
    EXPECT_EQ(notifier.sent(), 1);
    QDBusConnection::disconnectFromBus("watch-test");
}

}  // namespace
}  // namespace glintdeck
