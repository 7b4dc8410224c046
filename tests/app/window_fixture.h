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

    uint32_t counter() const { return backend.posting.key_counter(); }
    // The code posted last (nothing drains the fake backend's queue), 0 when none.
    uint8_t pending() const {
        const std::vector<uint8_t> codes = backend.posting.waiting_codes();
        return codes.empty() ? 0 : codes.back();
    }

    FakeBackend backend;
    std::unique_ptr<CglintdeckDlg> window;
};

}  // namespace glintdeck::test
