#pragma once
// A shown front-panel window on a fake backend, online unless a test says otherwise, with
// settings of its own: each test starts from none.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <memory>

#include "app/window/main_window.h"
#include "fake_backend.h"

// QStrings in test messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace glintdeck::test {

// Back to the state the tests start in: the sources' texts, Qt's dialogs untranslated (as
// the print dialog tests expect them), whatever a test installed.
inline void restore_source_texts() {
    for (const char* name : {"glintdeck_translator", "glintdeck_qt_translator"})
        if (auto* t = QCoreApplication::instance()->findChild<QTranslator*>(name)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

// Makes `window` the active window, as the application sees it (which follows the
// platform's activation a little later); false when it does not become so.
inline bool activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 2000);
}

// Runs `act` on the first modal dialog of type T that opens while `open` runs.
template <typename T>
bool with_modal(const std::function<void()>& open, const std::function<void(T&)>& act) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()); dialog && !seen) {
            seen = true;
            act(*dialog);
        }
    });
    poll.start(20);
    open();
    return seen;
}

// Runs `act` and returns the text of the message box it showed (accepting it), if any.
inline QString message_shown_by(const std::function<void()>& act) {
    QString seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->text();
            box->accept();
        }
    });
    poll.start(10);
    act();
    return seen;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        saved_config_home = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        window = std::make_unique<MainWindow>(backend);
        window->show();
        ASSERT_TRUE(activate(window.get()));
        window->link_mode().store(kOnline);
    }

    void TearDown() override {
        window.reset();
        qputenv("XDG_CONFIG_HOME", saved_config_home);
    }

    QString settings_path() const { return config.filePath("glintdeck/glintdeck.conf"); }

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

    QTemporaryDir config;
    QByteArray saved_config_home;
    FakeBackend backend;
    std::unique_ptr<MainWindow> window;
};

}  // namespace glintdeck::test
