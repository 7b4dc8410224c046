// The window's data export: the context-menu entry with Ctrl+E and its file dialog, the
// files it writes from the last frame, and the measurement-log toggle up to a full disk.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/output/print_screen.h"
#include "app/window/main_window.h"
#include "fake_backend.h"
#include "tests/support/small_tmpfs.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

// Tests the main window's data export, measurement log and printing on a fake backend that has an
// export hub. The fixture prepares one frame, and mirror_frames numbers it and passes it through
// the hub, from which the window's exports and log get their data. No frame comes by itself, so
// each test decides how many exist before it acts. Modal dialogs are read and closed by a polling
// timer, since the call that opens them does not return until then.
struct HubBackend final : PanelBackend {
    FakeBackend inner;
    ExportHub hub;
    LayerStore& layers() override { return inner.layers(); }
    KeyPosting& keys() override { return inner.keys(); }
    void start_display_engine() override { inner.start_display_engine(); }
    void start_link(std::atomic<int32_t>* mode) override { inner.start_link(mode); }
    void stop_link() override { inner.stop_link(); }
    void stop_display_engine() override { inner.stop_display_engine(); }
    ExportHub* export_hub() override { return &hub; }
    // Fixed texts, so that files can be compared with known lines: "test backend" comes back as
    // the CSV's source line.
    ExportContext export_context() const override {
        return {"glintdeck 1.0", "test backend", "2026-12-22T07:30:00Z"};
    }
};

class WindowExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<MainWindow>(backend);
        window->show();
        window->activateWindow();
        // The shortcut test sends its keys to this window, and a shortcut works only in an active
        // one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        frame->state.ch1_vdiv_range = 9;  // 1 V a division
        frame->state.ch1_vdiv_value = 100;
        frame->state.timebase = 11;  // 1 us a sample
        // Even samples are 152 and odd ones 102, a signal that changes at each sample. The first,
        // 152, is the 1.00 V in the CSV test's first row.
        for (int i = 0; i < kSampleRecordSize; ++i) frame->ch1_samples[i] = i % 2 ? 102 : 152;
    }
    void mirror_frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The count is a member and goes on over several calls: after mirror_frames(2) the
            // last frame has number 2 and tick 222.
            frame->frame_number = ++frames;
            frame->tick_ms = static_cast<uint32_t>(frames * 111);
            backend.hub.process_one(*frame);
        }
    }

    // Declared before window, so the window, which refers to it, is destroyed first.
    HubBackend backend;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<FrameSnapshot> frame = std::make_unique<FrameSnapshot>();
    uint64_t frames = 0;
    QTemporaryDir dir;
};

TEST_F(WindowExportTest, CtrlEOpensTheExportDialogInTheLastFolderUsed) {
    QAction* action = window->export_action();
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(window->actions().contains(action)) << "not in the context menu";
    EXPECT_EQ(action->text(), QString::fromUtf8("导出数据(&D)..."));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    ASSERT_NE(window->measurement_log_action(), nullptr);
    EXPECT_TRUE(window->actions().contains(window->measurement_log_action()));
    EXPECT_TRUE(window->measurement_log_action()->isCheckable());

    mirror_frames(1);
    // The second argument is the filter's number counted from 1: 1 is CSV and 2 is sigrok.
    window->export_data_to(dir.filePath("first"), 1);  // sets the last folder
    QStringList filters;
    QString folder, title, name, name_for_sigrok;
    QTimer poll;
    // Runs inside the dialog's own event loop. Without the reject() at its end the key click below
    // would never return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            folder = dialog->directory().absolutePath();
            title = dialog->windowTitle();
            // The object name is that of the line edit in Qt's own file dialog; a dialog without
            // it leaves the name empty and fails the checks below.
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            name = edit ? edit->text() : QString();
            dialog->selectNameFilter(filters.value(1));
            // selectNameFilter does not send this signal; a user's choice would, and the change of
            // suffix depends on it.
            emit dialog->filterSelected(filters.value(1));
            name_for_sigrok = edit ? edit->text() : QString();
            dialog->reject();
        }
    });
    poll.start(10);
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(!filters.isEmpty());
    // Its own title, a time-stamped name, and the format to choose.
    EXPECT_EQ(title, QString::fromUtf8("导出数据"));
    EXPECT_TRUE(QRegularExpression(R"(^KR-730_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.csv$)")
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    // Choosing the other format changes only the suffix; the time stamp stays.
    EXPECT_EQ(name_for_sigrok, QFileInfo(name).completeBaseName() + ".sr");
    EXPECT_EQ(filters, (QStringList{"CSV (*.csv)", "sigrok session (*.sr)"}));
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
}

TEST_F(WindowExportTest, ExportWritesTheLastMirroredFrameInTheFiltersFormat) {
    EXPECT_EQ(message_shown_by([&] { window->export_data_to(dir.filePath("early"), 1); }),
              QString::fromUtf8("Export data failed:\n80004005 - 还没有波形"));
    // A refused export must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("early.csv")));

    mirror_frames(2);
    EXPECT_EQ(message_shown_by([&] { window->export_data_to(dir.filePath("wave"), 1); }), "");
    QFile csv(dir.filePath("wave.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    EXPECT_TRUE(text.contains("# source: test backend\n"));
    EXPECT_TRUE(text.contains("# frame: 2\n"));
    // At 1 us a sample, -0.000122 s puts the first sample 122 samples before time zero. CH2 has no
    // value in this frame, so its field stays empty.
    EXPECT_TRUE(text.contains("\ntime_s,ch1_V,ch2_V\n-0.000122,1.00,\n"));

    EXPECT_EQ(message_shown_by([&] { window->export_data_to(dir.filePath("wave"), 2); }), "");
    QFile sr(dir.filePath("wave.sr"));
    ASSERT_TRUE(sr.open(QIODevice::ReadOnly));
    // A sigrok session is a ZIP archive, and those begin with "PK".
    EXPECT_TRUE(sr.read(2) == "PK");

    // A suffix that contradicts the chosen format is refused, not replaced.
    EXPECT_TRUE(message_shown_by([&] {
                    window->export_data_to(dir.filePath("wave.txt"), 1);
                }).startsWith("Export data failed:\n80004005 - "));
}

TEST_F(WindowExportTest, MeasurementLogToggleLogsEveryFrameUntilTurnedOff) {
    // The name has no suffix; the log is expected under log.csv.
    ASSERT_TRUE(window->start_measurement_log(dir.filePath("log")));
    EXPECT_TRUE(window->measurement_log_action()->isChecked());
    mirror_frames(3);
    window->measurement_log_action()->setChecked(false);
    mirror_frames(2);  // no longer logged
    QFile log(dir.filePath("log.csv"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    int rows = 0;
    // Skips the comment lines and the empty piece after the last line end. The two frames sent
    // after the toggle would make it 6 instead of 4.
    for (const QByteArray& line : log.readAll().split('\n'))
        rows += !line.isEmpty() && !line.startsWith('#') ? 1 : 0;
    EXPECT_EQ(rows, 1 + 3) << "column names and three frames";
}

TEST_F(WindowExportTest, FullDiskStopsTheLogAndSaysSo) {
    SmallTmpfs disk;
    if (!disk.ready()) GTEST_SKIP() << disk.why_not;
    ASSERT_TRUE(window->start_measurement_log(QString::fromStdString(disk / "log.csv")));
    mirror_frames(2000);  // far more than 64 KiB of rows
    // The write fails while frames are processed, but the message is shown by the refresh handler,
    // which the test calls itself.
    const QString said = message_shown_by([&] { window->on_refresh_timer(); });
    // The code is in hexadecimal: 1c is 28, Linux's ENOSPC.
    EXPECT_EQ(said, "Measurement log failed:\n1c - No space left on device (" +
                        QString::fromStdString(disk / "log.csv") + ")");
    EXPECT_FALSE(window->measurement_log_action()->isChecked());
    QFile log(QString::fromStdString(disk / "log.csv"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log must end with a whole row even though the disk filled up in the middle of the
    // writing.
    EXPECT_TRUE(log.readAll().endsWith('\n'));
}

}  // namespace
}  // namespace glintdeck::test

namespace glintdeck::test {
namespace {

// The print dialog offers "Print to File" in the last save's folder with a time-stamped
// name, and has a field for a note.
TEST_F(WindowExportTest, PrintDialogOffersTheLastFolderAndANote) {
    QTemporaryDir pictures;
    // Saving a picture sets the folder that the print dialog should offer; a separate folder keeps
    // it distinct from the fixture's own.
    ASSERT_TRUE(window->save_picture_to(pictures.filePath("shot.png"), 4));
    QString file;
    bool note_field = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            // Both fields are found by object name, so renaming either one breaks this test.
            if (auto* name = dialog->findChild<QLineEdit*>("filename")) file = name->text();
            note_field = dialog->findChild<QLineEdit*>("print_note") != nullptr;
            dialog->reject();
        }
    });
    poll.start(20);
    // Returns only after the poll above has closed the dialog, so file and note_field are set by
    // then.
    window->action("print")->trigger();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(pictures.path()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(R"(^KR-730_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.pdf$)")
                    .match(QFileInfo(file).fileName())
                    .hasMatch())
        << file.toStdString();
    EXPECT_TRUE(note_field);
}

// The printed page says when, the settings in words and the note, as text pdftotext finds.
TEST_F(WindowExportTest, PrintedPdfCarriesDateSettingsAndNoteAsText) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
    mirror_frames(1);
    QPrinter printer(QPrinter::HighResolution);
    prepare_printer(printer);
    // Set after prepare_printer, so that the output goes to this PDF whatever was prepared.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("page.pdf"));
    const QDateTime before = QDateTime::currentDateTime();
    window->print_on(printer, "bench 3, probe check");
    QProcess text;
    // "-" sends the text to standard output, and -layout keeps words that stand on one line
    // together, which the phrases searched for below need.
    text.start("pdftotext", {"-layout", dir.filePath("page.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(page.contains(before.toString("yyyy-MM-dd"))) << page.toStdString();
    // The fixture's frame: CH1 at 1 V a division, AC, 25 us a division, an edge trigger.
    for (const char* words : {"CH1: 1 V/div, AC", "x1", "0.000025 s/div", "edge, CH1, auto, rising",
                              "0.4 V on CH1", "bench 3, probe check"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(words)))
            << words << " in " << page.toStdString();
}

}  // namespace
}  // namespace glintdeck::test
