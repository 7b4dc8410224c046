// The modal dialogs behind the buttons and the context menu: the save-file dialog, the
// print dialog and the about box, each driven as a user would.
#include <fcntl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/views/about_dialog.h"
#include "app/views/dialog_template.h"
#include "app/window/glintdeck_app.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

// Opens each modal dialog from the main window by a click or an action, works its widgets from
// inside, and checks what was shown and what reached the disk. A modal dialog holds up the call
// that opened it, so the code that fills it in must run from the event loop meanwhile. with_modal
// takes an opener and a handler for the expected dialog type, and its result is asserted before
// anything the handler captured is used. Where several dialogs follow each other, or a signal has
// to arrive, a polling timer looks for the active modal widget instead. Files go to temporary
// folders, so each test can check exactly what was left behind.
TEST_F(WindowTest, SaveDialogOffersFourFiltersAndAppendsTheSelectedExtension) {
    QTemporaryDir dir;
    QStringList filters;
    QString first_selected, suggested;
    const bool shown =
        with_modal<QFileDialog>([&] { QTest::mouseClick(control(kSaveButtonId), Qt::LeftButton); },
                                [&](QFileDialog& d) {
                                    // Read before anything is changed, so these are the dialog's
                                    // own opening choices.
                                    filters = d.nameFilters();
                                    first_selected = d.selectedNameFilter();
                                    suggested = d.findChild<QLineEdit*>("fileNameEdit")->text();
                                    d.selectNameFilter(filters.value(3));
                                    // Typed into the name field, as a user does.
                                    d.setDirectory(dir.path());
                                    auto* name = d.findChild<QLineEdit*>("fileNameEdit");
                                    // A failed ASSERT here leaves only the handler, not the test,
                                    // and the dialog is then not accepted by this code.
                                    ASSERT_NE(name, nullptr);
                                    // Typed without an extension: the dialog has to add ".png"
                                    // from the selected filter, which the file name checked at the
                                    // end proves.
                                    name->setText("shot");
                                    // Queued, so the handler returns before the dialog starts to
                                    // close.
                                    QMetaObject::invokeMethod(&d, "accept", Qt::QueuedConnection);
                                });
    ASSERT_TRUE(shown);
    EXPECT_EQ(filters, (QStringList{"Bitmap image (*.bmp)", "JPEG image (*.jpg)",
                                    "GIF image (*.gif)", "PNG image (*.png)"}));
    // PNG the first time, and a time-stamped name to go with it.
    EXPECT_EQ(first_selected, filters.value(3));
    EXPECT_TRUE(QRegularExpression("^KR-730_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.png$")
                    .match(suggested)
                    .hasMatch())
        << suggested.toStdString();
    // A file that is missing or cannot be decoded gives a null image of size 0 x 0, so this one
    // comparison covers existence and content.
    EXPECT_TRUE(QImage(dir.filePath("shot.png"), "png").size() == QSize(320, 234));
}

TEST_F(WindowTest, CancelledSaveWritesNothing) {
    QTemporaryDir dir;
    const bool shown =
        with_modal<QFileDialog>([&] { QTest::mouseClick(control(kSaveButtonId), Qt::LeftButton); },
                                [&](QFileDialog& d) {
                                    d.setDirectory(dir.path());
                                    // A complete file name is chosen before the rejection, so the
                                    // empty folder is due to the cancel and not to a missing name.
                                    d.selectFile(dir.filePath("shot.png"));
                                    d.reject();
                                });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Types `typed` into the save dialog with the BMP filter over an existing shot.bmp, says No
// to the question, then accepts again and says Yes: the questions asked, in order.
QStringList replace_existing_bitmap(QWidget* save_button, const QString& folder,
                                    const QString& typed) {
    QStringList questions;
    // Accepts made so far. One is sent only when every earlier one has been answered by a
    // question: 0 and 0 sends the first, 1 and 0 waits, No makes it 1 and 1 and sends the second,
    // and Yes ends at 2 and 2.
    int accepts = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The question opens on top of the file dialog and is then the active modal widget, so it
        // is handled first.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions << box->text();
            // The text was added just above, so a size of 1 means the first question. Any later
            // one gets Yes, so a surplus question shows up in the list instead of blocking the
            // test.
            box->button(questions.size() == 1 ? QMessageBox::No : QMessageBox::Yes)->click();
        } else if (auto* d = qobject_cast<QFileDialog*>(modal); d && accepts == questions.size()) {
            ++accepts;
            d->setDirectory(folder);
            d->selectNameFilter(d->nameFilters().value(0));
            d->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
            // Queued because accepting opens the question, which waits for an answer; the timer's
            // slot has to return first so that the next tick can give it.
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        }
    });
    poll.start(20);
    // Returns only after the dialog has closed, by which time the list is complete.
    QTest::mouseClick(save_button, Qt::LeftButton);
    return questions;
}

// Both spellings lead to shot.bmp, so the check for an existing file must use the name after the
// extension is added, not the text typed.
TEST_F(WindowTest, SaveDialogAsksBeforeReplacingAlsoWhenTheFilterAddsTheExtension) {
    for (const QString typed : {"shot", "shot.bmp"}) {
        QTemporaryDir dir;
        QFile old(dir.filePath("shot.bmp"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Three bytes that are no image, so the picture size checked below proves that the file
        // was really replaced.
        old.write("old");
        old.close();
        const QStringList questions =
            replace_existing_bitmap(control(kSaveButtonId), dir.path(), typed);
        // Says that shot.bmp already exists and asks whether to replace it. It is expected twice,
        // once for the No and once for the Yes.
        const QString asked = "shot.bmp 已存在。\n要替换它吗?";
        EXPECT_EQ(questions, (QStringList{asked, asked})) << typed.toStdString();
        EXPECT_EQ(QImage(dir.filePath("shot.bmp"), "bmp").size(), QSize(320, 234))
            << typed.toStdString();
        // Hidden files count too, so neither a leftover temporary file nor a second name such as
        // shot.bmp.bmp goes unnoticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// Chooses "Print to File (PDF)" in the dialog's printer list and names the file.
void choose_pdf_file(QPrintDialog& d, const QString& pdf) {
    auto* printers = d.findChild<QComboBox*>("printers");
    ASSERT_NE(printers, nullptr);
    // Not a CUPS queue that happens to be called PDF (the CUPS test may have one running).
    const int pdf_entry = printers->findText("Print to File", Qt::MatchContains);
    // findText returns -1 when no entry matches, and selecting that would clear the choice.
    ASSERT_GE(pdf_entry, 0);
    printers->setCurrentIndex(pdf_entry);
    auto* file = d.findChild<QLineEdit*>("filename");
    ASSERT_NE(file, nullptr);
    file->setText(pdf);
}

// Runs the dialog twice with the same steps and different file names. Only the ending differs, so
// accepting must write a file and rejecting must not.
TEST_F(WindowTest, PrintButtonPrintsWhatTheDialogAccepts) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    QString doc_name;
    bool shown = with_modal<QPrintDialog>(
        [&] { QTest::mouseClick(control(kPrintButtonId), Qt::LeftButton); },
        [&](QPrintDialog& d) {
            doc_name = d.printer()->docName();
            choose_pdf_file(d, pdf);
            QMetaObject::invokeMethod(&d, "accept", Qt::QueuedConnection);
        });
    ASSERT_TRUE(shown);
    EXPECT_EQ(doc_name, "FormFeed");
    // The size of a missing file is reported as 0, so this also proves that the file exists.
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    const QString cancelled = dir.filePath("cancelled.pdf");
    shown = with_modal<QPrintDialog>(
        [&] { QTest::mouseClick(control(kPrintButtonId), Qt::LeftButton); },
        [&](QPrintDialog& d) {
            choose_pdf_file(d, cancelled);
            d.reject();
        });
    ASSERT_TRUE(shown);
    EXPECT_FALSE(QFileInfo::exists(cancelled));
}

TEST_F(WindowTest, ContextMenuItemOpensTheAboutBox) {
    QAction* about = nullptr;
    for (QAction* a : window->actions())
        if (a->text() == QString::fromUtf8(kAboutMenuText)) about = a;
    ASSERT_NE(about, nullptr);
    // Under this policy Qt builds the context menu from the widget's own actions, so the policy
    // together with the action found above stands for the menu item without popping up a menu.
    EXPECT_EQ(window->contextMenuPolicy(), Qt::ActionsContextMenu);
    QString caption, text, credits;
    const bool shown = with_modal<AboutDialog>([&] { about->trigger(); },
                                               [&](AboutDialog& d) {
                                                   caption = d.windowTitle();
                                                   // Keeps the first label that has text; empty ones
                                                   // are passed over.
                                                   for (QLabel* l : d.findChildren<QLabel*>())
                                                       if (!l->text().isEmpty() && text.isEmpty())
                                                           text = l->text();
                                                   credits =
                                                       d.findChild<QLabel*>("credits")->text();
                                                   auto* ok = d.findChild<QPushButton*>("1");
                                                   ASSERT_NE(ok, nullptr);
                                                   EXPECT_EQ(ok->text(), "确定");
                                                   // Clicking the button ends the dialog, which lets
                                                   // the trigger call return.
                                                   QTest::mouseClick(ok, Qt::LeftButton);
                                               });
    ASSERT_TRUE(shown);
    EXPECT_EQ(caption, "关于 glintdeck");
    // The version macro must be a string literal, since it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(text, "glintdeck " GLINTDECK_VERSION " 版");
    EXPECT_TRUE(credits.contains("GPL-3.0-or-later")) << credits.toStdString();
    EXPECT_TRUE(credits.contains("misc-fixed") && credits.contains("GNU Unifont"));
    EXPECT_TRUE(window->isVisible());  // the about box ends, the window stays
}

// A termination signal while a dialog is open: the signalfd is stood in for by a
// non-blocking pipe carrying one signalfd record, which is what the watch reads.
struct OpenDialogCase {
    const char* name;
    // Opens the dialog and returns once it has closed. The folder is the one later checked for
    // files; only the message box case makes use of it.
    std::function<void(MainWindow&, const QString& folder)> open;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const OpenDialogCase& c, std::ostream* os) {
    *os << c.name;
}

// WindowTest is already a test fixture, so the parameter comes in through the interface class and
// not through TestWithParam.
class SignalWhileDialogOpenTest : public WindowTest,
                                  public ::testing::WithParamInterface<OpenDialogCase> {};

// The opener blocks inside its dialog while the timer sends the record and starts the clock. The
// opener's return then shows how long the shutdown took.
TEST_P(SignalWhileDialogOpenTest, EndsEverythingWithinASecondAndWritesNothing) {
    QTemporaryDir dir;
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC), 0);
    auto watch = end_on_termination_signal(pipe_fds[0], *window);
    // Also serves as the flag for a signal already sent: it is invalid until started, so the
    // record is written only once.
    QElapsedTimer since_signal;
    QString open_type;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == window.get()) return;
        if (since_signal.isValid()) {  // still open: close it, so that a failure ends the test
            // The forced close comes after 2000 ms, beyond the 1000 ms limit checked below, so a
            // dialog that ignored the signal still fails the test.
            if (since_signal.elapsed() > 2000) static_cast<QDialog*>(modal)->reject();
            return;
        }
        open_type = modal->metaObject()->className();
        if (auto* d = qobject_cast<QFileDialog*>(modal)) {  // a name typed, not yet accepted
            d->setDirectory(dir.path());
            // With a name filled in, a dialog that was accepted instead of dismissed would leave a
            // file for the last check to find.
            d->findChild<QLineEdit*>("fileNameEdit")->setText("shot.png");
        }
        // All fields are zero, so the test relies on the arrival of a full-sized record and not on
        // a signal number.
        const signalfd_siginfo record{};
        ASSERT_EQ(::write(pipe_fds[1], &record, sizeof record), ssize_t(sizeof record));
        since_signal.start();
    });
    poll.start(20);
    GetParam().open(*window, dir.path());
    // -1 means that no signal was ever sent, which the check for a non-negative time turns into a
    // failure.
    const qint64 to_return = since_signal.isValid() ? since_signal.elapsed() : -1;
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    EXPECT_FALSE(open_type.isEmpty()) << "no dialog opened";
    EXPECT_GE(to_return, 0);
    EXPECT_LT(to_return, 1000) << open_type.toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Exactly one stop: the link must be shut down, and not a second time when the dialog and the
    // window both close.
    EXPECT_EQ(backend.link_stops, 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// The controls carry their numeric id, written in decimal, as their object name.
void click(MainWindow& window, int id) {
    QTest::mouseClick(window.findChild<QWidget*>(QString::number(id)), Qt::LeftButton);
}

// The unused folder keeps the signature that OpenDialogCase::open expects, so the function can
// stand in the table directly.
void trigger_about(MainWindow& window, const QString&) {
    for (QAction* a : window.actions())
        if (a->objectName() == "16") a->trigger();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, SignalWhileDialogOpenTest,
    ::testing::Values(
        OpenDialogCase{"save", [](MainWindow& w, const QString&) { click(w, kSaveButtonId); }},
        OpenDialogCase{"print", [](MainWindow& w, const QString&) { click(w, kPrintButtonId); }},
        OpenDialogCase{"about", trigger_about},
        OpenDialogCase{"message_box",
                       [](MainWindow& w, const QString& folder) {
                           // The folder "missing" does not exist, so the save fails and its
                           // message box is the dialog that the signal has to close.
                           w.save_picture_to(folder + "/missing/shot.png", 4);
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glintdeck::test
