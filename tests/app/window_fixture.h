#pragma once
// A shown front-panel window on a fake backend, online unless a test says otherwise.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "fake_backend.h"

namespace glintdeck::test {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<CglintdeckDlg>(backend);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->link_mode().store(kOnline);
    }

    template <typename T = QWidget>
    T* control(int id) {
        return window->findChild<T*>(QString::number(id));
    }

    uint32_t counter() const { return backend.posting.key_counter.load(); }
    uint8_t pending() const { return backend.posting.pending_key_code.load(); }

    FakeBackend backend;
    std::unique_ptr<CglintdeckDlg> window;
};

}  // namespace glintdeck::test
