// The modal dialogs behind the buttons and the context menu: the save-file dialog, the
// print dialog and the about box, each driven as a user would.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/about_dialog.h"
#include "app/dialog_template.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

TEST_F(WindowTest, SaveDialogOffersFourFiltersAndAppendsTheSelectedExtension) {
    QTemporaryDir dir;
    QStringList filters;
    QString first_selected, suggested;
    const bool shown =
        with_modal<QFileDialog>([&] { QTest::mouseClick(control(kSaveButtonId), Qt::LeftButton); },
                                [&](QFileDialog& d) {
                                    filters = d.nameFilters();
                                    first_selected = d.selectedNameFilter();
                                    suggested = d.findChild<QLineEdit*>("fileNameEdit")->text();
                                    d.selectNameFilter(filters.value(3));
                                    // Typed into the name field, as a user does.
                                    d.setDirectory(dir.path());
                                    auto* name = d.findChild<QLineEdit*>("fileNameEdit");
                                    ASSERT_NE(name, nullptr);
                                    name->setText("shot");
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
    EXPECT_TRUE(QImage(dir.filePath("shot.png"), "png").size() == QSize(320, 234));
}

TEST_F(WindowTest, CancelledSaveWritesNothing) {
    QTemporaryDir dir;
    const bool shown =
        with_modal<QFileDialog>([&] { QTest::mouseClick(control(kSaveButtonId), Qt::LeftButton); },
                                [&](QFileDialog& d) {
                                    d.setDirectory(dir.path());
                                    d.selectFile(dir.filePath("shot.png"));
                                    d.reject();
                                });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Chooses "Print to File (PDF)" in the dialog's printer list and names the file.
void choose_pdf_file(QPrintDialog& d, const QString& pdf) {
    auto* printers = d.findChild<QComboBox*>("printers");
    ASSERT_NE(printers, nullptr);
    // Not a CUPS queue that happens to be called PDF (the CUPS test may have one running).
    const int pdf_entry = printers->findText("Print to File", Qt::MatchContains);
    ASSERT_GE(pdf_entry, 0);
    printers->setCurrentIndex(pdf_entry);
    auto* file = d.findChild<QLineEdit*>("filename");
    ASSERT_NE(file, nullptr);
    file->setText(pdf);
}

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
    EXPECT_EQ(window->contextMenuPolicy(), Qt::ActionsContextMenu);
    QString caption, text, credits;
    const bool shown = with_modal<CAboutDlg>([&] { about->trigger(); },
                                             [&](CAboutDlg& d) {
                                                 caption = d.windowTitle();
                                                 for (QLabel* l : d.findChildren<QLabel*>())
                                                     if (!l->text().isEmpty() && text.isEmpty())
                                                         text = l->text();
                                                 credits = d.findChild<QLabel*>("credits")->text();
                                                 auto* ok = d.findChild<QPushButton*>("1");
                                                 ASSERT_NE(ok, nullptr);
                                                 EXPECT_EQ(ok->text(), "确定");
                                                 QTest::mouseClick(ok, Qt::LeftButton);
                                             });
    ASSERT_TRUE(shown);
    EXPECT_EQ(caption, "关于 glintdeck");
    EXPECT_EQ(text, "glintdeck 1.0 版");
    EXPECT_TRUE(credits.contains("GPL-3.0-or-later")) << credits.toStdString();
    EXPECT_TRUE(credits.contains("misc-fixed") && credits.contains("GNU Unifont"));
    EXPECT_TRUE(window->isVisible());  // the about box ends, the window stays
}

}  // namespace
}  // namespace glintdeck::test
