// The window's shortcuts and the context menu that shows them: each one's action, the
// clipboard on the offscreen platform, the quick save's name, folder and caption, and no
// clash with the keys of the front panel.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QShortcut>
#include <set>

#include "app/output/quick_save.h"
#include "app/views/large_screen_window.h"
#include "app/window/app_settings.h"
#include "app/window/front_panel_keys.h"
#include "app/window/language.h"
#include "app/window/link_caption.h"
#include "display/frame_buffer.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

// Sends real key presses and clicks to the window and checks what follows: the clipboard, a
// dialog, a saved file, a caption or a closed window. A table pairs action names with their keys,
// and is checked once against the context menu and once against the front panel's keys. Tests that
// need a picture first commit marks to the backend's layer store. Those on quick saves depend on
// order, since a save elsewhere moves the folder that the next quick save uses. The last test
// walks the context menu in both languages and puts the source texts back.
struct ShortcutCase {
    const char* action;
    QKeySequence keys;
};

const ShortcutCase kShortcuts[] = {
    {"save", QKeySequence("Ctrl+S")},      {"quick_save", QKeySequence("Ctrl+Shift+S")},
    {"copy", QKeySequence("Ctrl+C")},      {"print", QKeySequence("Ctrl+P")},
    {"large_screen", QKeySequence("F11")}, {"quit", QKeySequence("Ctrl+Q")},
};

// Marks two opposite corners of the 320 x 234 screen, so that a cropped or shifted picture shows,
// and a sawtooth between them: x = 13 lands on y = 113, x = 20 on 100 and x = 39 on 119.
void commit_marks(LayerStore& store) {
    FrameBuffer fb;
    fb.set_pixel(0, 0);
    fb.set_pixel(319, 233);
    for (int x = 13; x < 264; ++x) fb.set_pixel(x, 100 + x % 20);
    commit_layer(store, fb, 1);
}

TEST_F(WindowTest, EveryShortcutStandsBesideItsContextMenuEntry) {
    const QList<QAction*> menu = window->actions();
    for (const ShortcutCase& c : kShortcuts) {
        QAction* a = window->action(c.action);
        ASSERT_NE(a, nullptr) << c.action;
        EXPECT_TRUE(menu.contains(a)) << c.action;
        EXPECT_EQ(a->shortcut(), c.keys) << c.action;
        // Qt can hide shortcuts in context menus, so having the key set does not by itself prove
        // that the menu shows it.
        EXPECT_TRUE(a->isShortcutVisibleInContextMenu()) << c.action;
    }
}

TEST_F(WindowTest, NoShortcutTakesAKeyOfTheFrontPanel) {
    // Seeded with six key names, to which the keys of the window's QShortcut children are added.
    // The set drops repeats.
    std::set<QString> panel = {"+", "=", "-", "Esc", "Return", "Enter"};
    for (const QShortcut* s : window->findChildren<QShortcut*>()) panel.insert(s->key().toString());
    // At least 29 different keys. Without this bound, a search that found no QShortcut would let
    // the clash check pass with little to compare.
    EXPECT_GE(panel.size(), 6u + 23u);
    for (const ShortcutCase& c : kShortcuts)
        EXPECT_EQ(panel.count(c.keys.toString()), 0u) << c.action;
    // And pressed, those that open no dialog post no key code.
    const uint32_t before = counter();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_F11);
    // The counter moves when a key code is posted, so an equal value means that neither press
    // reached the panel's keys.
    EXPECT_EQ(counter(), before);
}

TEST_F(WindowTest, CtrlCCopiesTheScreenPictureToTheClipboard) {
    commit_marks(backend.store);
    // Emptied first, so that an image left by an earlier copy cannot satisfy the checks.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    // Converted because QImage equality takes the pixel format into account, and the clipboard may
    // hand back another one.
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(copied.size(), QSize(320, 234));
    EXPECT_EQ(copied, window->screen_picture(1));
    // The bottom right mark, which would be lost if the last row or column were cut off.
    EXPECT_EQ(copied.pixel(319, 233), qRgb(255, 255, 0));
    // At the scale chosen for saving.
    window->set_export_scale(2);
    window->action("copy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(640, 468));
}

TEST_F(WindowTest, CtrlSOpensTheSaveDialogAndCtrlPThePrintDialog) {
    EXPECT_TRUE(with_modal<QFileDialog>(
        [&] { QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier); },
        [](QFileDialog& d) { d.reject(); }));
    // A window's shortcuts work only while it is active, and the dialog just closed had taken the
    // focus.
    ASSERT_TRUE(activate(window.get()));
    EXPECT_TRUE(with_modal<QPrintDialog>(
        [&] { QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier); },
        [](QPrintDialog& d) { d.reject(); }));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTest, CtrlQQuitsAsTheExitButtonDoes) {
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // The whole record is compared, so an extra, missing or reordered backend call on the way out
    // fails here.
    EXPECT_EQ(backend.calls, "ELle");
}

TEST_F(WindowTest, F11AndADoubleClickOnTheScreenOpenTheLargeScreen) {
    QTest::keyClick(window.get(), Qt::Key_F11);
    ASSERT_NE(window->large_screen(), nullptr);
    EXPECT_TRUE(window->large_screen()->isVisible());
    // Closed first, so that the double click has to open it again rather than find it open.
    window->large_screen()->close();
    EXPECT_FALSE(window->large_screen()->isVisible());
    QTest::mouseDClick(window->findChild<QWidget*>("screen"), Qt::LeftButton);
    EXPECT_TRUE(window->large_screen()->isVisible());
}

// At full screen the panel may be out of sight: quick save says where in the large screen's
// caption as well, and Ctrl+Q there ends the program.
TEST_F(WindowTest, LargeScreenQuickSavesIntoItsCaptionAndQuitsWithCtrlQ) {
    QTemporaryDir pictures;
    // This save sets the folder that the quick save below writes to.
    ASSERT_TRUE(window->save_picture_to(pictures.filePath("first.png"), 4));
    window->open_large_screen();
    LargeScreenWindow* large = window->large_screen();
    ASSERT_TRUE(activate(large));
    // Shortens the note to 50 ms, so that its end can be awaited within the test.
    window->set_caption_note_ms(50);
    const QString link_caption = window_caption(LinkCase::online);  // the fixture's link
    QTest::keyClick(large, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The pattern leaves out first.png, so the count covers the quick save alone.
    const QStringList saved = QDir(pictures.path()).entryList({"KR-730_*.png"}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    const QString title = large->windowTitle();
    EXPECT_TRUE(title.startsWith("KR-730 大屏幕 — ")) << title.toStdString();
    EXPECT_TRUE(title.contains(saved.front())) << title.toStdString();
    EXPECT_TRUE(window->windowTitle().contains(saved.front()));
    // The large screen goes back to its fixed name, while the main window returns to the caption
    // for the state of its link.
    EXPECT_TRUE(QTest::qWaitFor([&] { return large->windowTitle() == "KR-730 大屏幕"; }, 2000));
    // The note ends in the link's case, not in the bare name.
    EXPECT_EQ(window->windowTitle(), link_caption);

    QTest::keyClick(large, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(large->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST(QuickSaveName, TimeStampedAndNeverOverAnExistingFile) {
    // Hour, minute and second are single digits, to show that each is padded to two.
    const QDateTime when(QDate(2026, 12, 22), QTime(7, 5, 9));
    EXPECT_EQ(time_stamped_name(when, "png"), "KR-730_2026-12-22_07-05-09.png");
    QTemporaryDir dir;
    const QString first = quick_save_path(dir.path(), when);
    EXPECT_EQ(first, dir.filePath("KR-730_2026-12-22_07-05-09.png"));
    // Creates an empty file. The temporary QFile closes at the end of the statement, and the name
    // being taken is enough to push the next path on to _2 and then _3.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = quick_save_path(dir.path(), when);
    EXPECT_EQ(second, dir.filePath("KR-730_2026-12-22_07-05-09_2.png"));
    QFile(second).open(QIODevice::WriteOnly);
    EXPECT_EQ(quick_save_path(dir.path(), when), dir.filePath("KR-730_2026-12-22_07-05-09_3.png"));
    EXPECT_EQ(quick_save_folder("/some/where"), "/some/where");
}

TEST_F(WindowTest, CtrlShiftSSavesAtOnceInThePicturesFolderThenInTheLastOne) {
    // The desktop's pictures folder, as xdg-user-dirs names it.
    const QString pictures = config.filePath("Bilder");
    QFile dirs(config.filePath("user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QString("XDG_PICTURES_DIR=\"%1\"\n").arg(pictures).toUtf8());
    // Closing flushes the line to disk before the quick save looks the folder up.
    dirs.close();
    commit_marks(backend.store);
    window->set_caption_note_ms(50);
    const QString link_caption = window_caption(LinkCase::online);  // the fixture's link

    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    const QStringList saved = QDir(pictures).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1) << pictures.toStdString();
    // The name comes from the real clock, so only its shape can be checked.
    EXPECT_TRUE(QRegularExpression(R"(^KR-730_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png$)")
                    .match(saved.front())
                    .hasMatch())
        << saved.front().toStdString();
    const QString path = QDir(pictures).filePath(saved.front());
    // At the scale in force here the file holds the picture pixel for pixel, as PNG loses nothing.
    EXPECT_EQ(QImage(path, "png").convertToFormat(QImage::Format_RGB32), window->screen_picture(1));
    // The caption says where, for a few seconds.
    EXPECT_TRUE(window->windowTitle().startsWith("KR-730 — "));
    EXPECT_TRUE(window->windowTitle().contains(path)) << window->windowTitle().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == link_caption; }, 2000));

    // After a save elsewhere, quick saves follow that folder.
    QTemporaryDir other;
    ASSERT_TRUE(window->save_picture_to(other.filePath("shot.bmp"), 1));
    const QString next = window->quick_save();
    EXPECT_EQ(QFileInfo(next).absolutePath(), QFileInfo(other.path()).absoluteFilePath());
    // Still PNG after a BMP save: a quick save takes over the folder but not the format.
    EXPECT_TRUE(QFileInfo(next).fileName().endsWith(".png"));
    // The first folder keeps its single file, so the second quick save did not go there as well.
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files).size(), 1);
    // The dialog's format stays the one chosen there.
    EXPECT_EQ(load_settings(settings_path()).last_format, "bmp");
}

}  // namespace
}  // namespace glintdeck::test

namespace glintdeck::test {
namespace {

// The context menu in both languages: every entry with its own access letter, the groups
// apart, and Exit last of all, after the entries the window's parts add.
TEST_F(WindowTest, ContextMenuHasEveryEntryInOrderWithAnAccessLetter) {
    for (const UiLanguage language : {UiLanguage::chinese, UiLanguage::english}) {
        ASSERT_TRUE(install_ui_language(*QCoreApplication::instance(), language));
        // The change of language reaches the widgets through posted events, which have to be
        // delivered before the texts are read.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QStringList names, letters;
        // Starts as true so that a separator at the very top fails like a doubled one.
        bool last_was_separator = true;
        for (const QAction* a : window->actions()) {
            if (a->isSeparator()) {
                EXPECT_FALSE(last_was_separator) << "two separators in a row";
                last_was_separator = true;
                names << "|";
                continue;
            }
            last_was_separator = false;
            names << a->objectName();
            const qsizetype amp = a->text().indexOf('&');
            ASSERT_GE(amp, 0) << a->text().toStdString();
            // The letter after the ampersand, in upper case so that "s" and "S" count as a clash.
            // A text such as "&Copy" gives C.
            letters << a->text().mid(amp + 1, 1).toUpper();
        }
        // The names are the same in both languages, so one string pins the order for both. As it
        // ends in quit, a separator at the bottom would fail too.
        EXPECT_EQ(names.join(' '),
                  "save quick_save copy print | large_screen exact_pixels history | export_data "
                  "measurement_log watch | language 16 | quit");
        QStringList unique = letters;
        // Keeps the first of each letter in order, so the lists are equal only if no letter was
        // used twice.
        unique.removeDuplicates();
        EXPECT_EQ(unique, letters) << letters.join(' ').toStdString();
    }
    // The language is set on the application, which later tests in the same process share, and
    // some of them compare Chinese captions.
    restore_source_texts();
}

}  // namespace
}  // namespace glintdeck::test
