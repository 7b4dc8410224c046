// A --record capture that stopped short is said in the window once, without stopping the
// panel.
#include <QMessageBox>

#include "window_fixture.h"

namespace glintdeck::test {
namespace {

TEST_F(WindowTest, ARecordingThatStoppedShortIsSaidOnceAndThePanelGoesOn) {
    window->on_refresh_timer();
    EXPECT_TRUE(window->findChildren<QMessageBox*>("recording_stopped").isEmpty());

    backend.recording_problem_text = "/full/c.pcap: cannot write the capture: No space left";
    window->on_refresh_timer();
    window->on_refresh_timer();
    const auto boxes = window->findChildren<QMessageBox*>("recording_stopped");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front()->isVisible());
    EXPECT_EQ(boxes.front()->windowModality(), Qt::NonModal);
    EXPECT_TRUE(boxes.front()->text().contains("No space left"))
        << boxes.front()->text().toStdString();

    QTest::mouseClick(control(1004), Qt::LeftButton);  // F3 still works
    EXPECT_EQ(pending(), 2);
}

}  // namespace
}  // namespace glintdeck::test
