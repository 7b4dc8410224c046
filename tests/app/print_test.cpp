// Printing: the page carries the print-coloured picture on the rectangle 800, 600,
// 3200 x 2400 (1/600 inch) of the printable area, checked by rendering the PDF. Once
// through a real CUPS queue as well, when a scheduler can be started here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/output/print_screen.h"
#include "display/frame_buffer.h"

namespace glintdeck::test {
namespace {

constexpr int kRenderDpi = 60;  // one rendered pixel is ten printer units

void fill_block(FrameBuffer& fb, int x0, int y0, int size) {
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) fb.set_pixel(x, y);
}

// A yellow CH1 block at the top-left corner, a graticule block at the bottom-right.
void commit_corner_blocks(LayerStore& store) {
    FrameBuffer fb;
    fill_block(fb, 0, 0, 10);
    commit_layer(store, fb, 1);
    clear_frame_buffer(fb);
    fill_block(fb, 310, 224, 10);
    commit_layer(store, fb, 10);
}

QImage render_first_page(const QString& pdf, const QString& folder) {
    const QString prefix = folder + "/page";
    const int rc =
        QProcess::execute("pdftoppm", {"-r", QString::number(kRenderDpi), "-png", "-singlefile",
                                       "-f", "1", "-l", "1", pdf, prefix});
    if (rc != 0) return {};
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

QRect bounding_box_of(const QImage& page, const std::function<bool(QRgb)>& match) {
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (match(page.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

bool yellowish(QRgb p) {
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80;
}

// A printer as the dialog leaves it when "Print to File (PDF)" is chosen.
void print_to_pdf_file(QPrinter& printer, const QString& pdf) {
    prepare_printer(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
}

TEST(PrintScreen, PdfPageCarriesThePictureOnTheTargetRectangle) {
    LayerStore store;
    commit_corner_blocks(store);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    print_to_pdf_file(printer, dir.filePath("screen.pdf"));
    ASSERT_TRUE(print_screen(printer, store).ok());
    EXPECT_EQ(printer.docName(), "FormFeed");
    EXPECT_EQ(printer.resolution(), 600);

    const QImage page = render_first_page(dir.filePath("screen.pdf"), dir.path());
    ASSERT_FALSE(page.isNull()) << "pdftoppm could not render the page";
    const QPoint margin = printer.pageLayout().paintRectPixels(600).topLeft() / 10;
    const QRect target(margin + QPoint(80, 60), QSize(320, 240));

    // The CH1 block starts exactly at the target's corner, 10 x 10 picture pixels wide.
    const QRect yellow = bounding_box_of(page, yellowish);
    EXPECT_EQ(yellow.topLeft(), target.topLeft());
    EXPECT_NEAR(yellow.width(), 10, 1);
    EXPECT_NEAR(yellow.height(), 10, 1);
    EXPECT_EQ(page.pixel(target.left() + 5, target.top() + 5), qRgb(255, 255, 0));
    // The graticule prints light grey and ends at the target's far corner.
    EXPECT_EQ(page.pixel(target.right() - 4, target.bottom() - 4), qRgb(0xDE, 0xDE, 0xDE));
    EXPECT_EQ(page.pixel(target.right() + 2, target.bottom() + 2), qRgb(255, 255, 255));
    // Pixels no layer owns print white, as does the page around the picture.
    EXPECT_EQ(page.pixel(target.center()), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(target.left() - 20, target.top() - 20), qRgb(255, 255, 255));
}

class NoRoomForWrites : public FileSystemCalls {
  public:
    ssize_t write(int, const void*, size_t) override {
        errno = ENOSPC;
        return -1;
    }
};

TEST(PrintScreen, PdfFileOnAFullDiskIsReportedAndLeavesNoFile) {
    LayerStore store;
    commit_corner_blocks(store);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    print_to_pdf_file(printer, dir.filePath("screen.pdf"));
    NoRoomForWrites full;
    const PrintResult result = print_screen(printer, store, {}, full);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(print_failure_message(result), "Print failed:\n1c - No space left on device");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A CUPS scheduler of our own (unless one runs already) with a cups-pdf queue.
class CupsQueue {
  public:
    static constexpr const char* kQueue = "GlintdeckTestPDF";

    bool start(std::string& why) {
        if (geteuid() != 0) return why = "needs root to run cupsd", false;
        if (!scheduler_running()) {
            cupsd_.start("cupsd", {"-f"});
            if (!cupsd_.waitForStarted(5000)) return why = "cupsd does not start", false;
            if (!QTest::qWaitFor([] { return scheduler_running(); }, 10000))
                return why = "cupsd started but does not answer", false;
        }
        const int rc = QProcess::execute("lpadmin", {"-p", kQueue, "-E", "-v", "cups-pdf:/", "-m",
                                                     "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"});
        if (rc != 0) return why = "lpadmin cannot add a cups-pdf queue", false;
        added_ = true;
        return true;
    }

    ~CupsQueue() {
        if (added_) QProcess::execute("lpadmin", {"-x", kQueue});
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            cupsd_.waitForFinished(5000);
        }
    }

  private:
    static bool scheduler_running() {
        QProcess lpstat;
        lpstat.start("lpstat", {"-r"});
        lpstat.waitForFinished(5000);
        return lpstat.readAllStandardOutput().contains("scheduler is running");
    }

    QProcess cupsd_;
    bool added_ = false;
};

TEST(PrintScreen, ThroughACupsQueueTheJobIsFormFeedWithThePicture) {
    CupsQueue cups;
    std::string why;
    if (!cups.start(why)) GTEST_SKIP() << why;
    const QDir out(QDir::homePath() + "/PDF");
    const QStringList before = out.entryList({"FormFeed*.pdf"}, QDir::Files);

    LayerStore store;
    commit_corner_blocks(store);
    QPrinter printer(QPrinter::HighResolution);
    prepare_printer(printer);
    printer.setPrinterName(CupsQueue::kQueue);
    ASSERT_EQ(printer.printerName(), CupsQueue::kQueue);
    ASSERT_TRUE(print_screen(printer, store).ok());

    QString produced;
    const bool arrived = QTest::qWaitFor(
        [&] {
            for (const QString& name : out.entryList({"FormFeed*.pdf"}, QDir::Files))
                if (!before.contains(name)) produced = out.filePath(name);
            return !produced.isEmpty() && QFileInfo(produced).size() > 0;
        },
        60000);
    ASSERT_TRUE(arrived) << "no FormFeed PDF from the queue in " << out.path().toStdString();
    QTest::qWait(500);  // cups-pdf renames the finished file into place; let it settle
    QTemporaryDir dir;
    const QImage page = render_first_page(produced, dir.path());
    QFile::remove(produced);
    ASSERT_FALSE(page.isNull());
    // The queue's driver may move the page origin by its own margins; the picture keeps
    // its size and its colours.
    const QRect yellow = bounding_box_of(page, yellowish);
    EXPECT_NEAR(yellow.width(), 10, 2);
    EXPECT_NEAR(yellow.height(), 10, 2);
    const QRect grey = bounding_box_of(page, [](QRgb p) {
        return std::abs(qRed(p) - 0xDE) < 12 && std::abs(qBlue(p) - 0xDE) < 12;
    });
    EXPECT_NEAR(grey.right() - yellow.left(), 320, 3);
    EXPECT_NEAR(grey.bottom() - yellow.top(), 240, 3);
}

}  // namespace
}  // namespace glintdeck::test
