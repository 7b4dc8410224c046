// Saving the screen: the four formats read back, the extension rules, and failures that
// show the message and leave existing files alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/output/image_export.h"
#include "app/output/screen_picture.h"
#include "display/frame_buffer.h"
#include "full_tmpfs.h"
#include "tests/support/param_name.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

// Layers that overlap, in five colours: frame, menu, graticule, a CH1 trace and a solid
// CH2 block (the one part a JPEG keeps sharp).
void commit_sample_screen(LayerStore& store) {
    // One buffer serves all five layers, so it is cleared after each commit. Without that, the
    // pixels of one layer would turn up again in the next one's colour.
    FrameBuffer fb;
    // The block covers 150 to 199 both ways, which puts the pixel (175, 175) about 25 pixels from
    // its edges, where the JPEG check reads it.
    for (int y = 150; y < 200; ++y)
        for (int x = 150; x < 200; ++x) fb.set_pixel(x, y);
    commit_layer(store, fb, 5);
    clear_frame_buffer(fb);
    for (int x = 0; x < kScreenWidth; ++x) fb.set_pixel(x, 0), fb.set_pixel(x, 233);
    commit_layer(store, fb, 12);
    clear_frame_buffer(fb);
    for (int y = 0; y < 234; y += 2) fb.set_pixel(300, y);
    commit_layer(store, fb, 11);
    clear_frame_buffer(fb);
    for (int x = 13; x < 264; x += 5) fb.set_pixel(x, 118);
    commit_layer(store, fb, 10);
    clear_frame_buffer(fb);
    // A sawtooth over rows 100 to 136. At x = 18 it gives 100 + 18 = 118, a dot of the graticule,
    // so the two layers really share a pixel.
    for (int x = 13; x < 264; ++x) fb.set_pixel(x, 100 + (x % 37));
    commit_layer(store, fb, 1);
}

// Returns at most `bytes` bytes, fewer if the file is shorter, and nothing if it cannot be opened.
// Asking for more than the expected content therefore compares the whole file and also catches a
// longer one.
QByteArray file_head(const QString& path, int bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(bytes);
}

// Averages the absolute difference over every pixel and its three channels: in a 2 x 1 picture,
// one channel off by 12 gives 12 / (3 * 2) = 2.0. The loops follow the size of `a`, so `a` must
// not be empty and `b` must be at least as large; the caller asserts the size first.
double mean_channel_difference(const QImage& a, const QImage& b) {
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return static_cast<double>(sum) / (3.0 * a.width() * a.height());
}

// The magic is turned into a QByteArray up to its terminating zero, so a signature that contains a
// zero byte would be cut short.
struct FormatCase {
    const char* extension;
    const char* magic;
    bool lossless;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. Failure messages then show the extension.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.extension;
}

class SaveFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SaveFormatTest, WritesTheFormatOfTheExtensionAtNativeSize) {
    const FormatCase c = GetParam();
    LayerStore store;
    commit_sample_screen(store);
    const QImage picture = composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("shot.") + c.extension);
    ASSERT_TRUE(save_screen_image(path, picture).ok());
    EXPECT_TRUE(file_head(path, 4).startsWith(QByteArray(c.magic)));
    // QImage equality also compares the pixel format, and a reader may return a palette or alpha
    // format, so the picture is brought to RGB32 first. An unreadable file gives a null image,
    // which fails the size check below.
    const QImage back = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), QSize(320, 234));
    if (c.lossless) {
        EXPECT_EQ(back, picture);
    } else {
        // JPEG blurs one-pixel lines; on average the picture must stay the same picture.
        EXPECT_LT(mean_channel_difference(back, picture), 6.0);
        const QRgb block = back.pixel(175, 175);  // CH2 colour 6F DE FF
        EXPECT_NEAR(qRed(block), 0x6F, 12);
        EXPECT_NEAR(qGreen(block), 0xDE, 12);
        EXPECT_NEAR(qBlue(block), 0xFF, 12);
        // At x = 100 the trace runs at row 126 and the frame lies at row 0, so no drawn line is
        // near enough to bleed in.
        EXPECT_LT(qGray(back.pixel(100, 50)), 12);  // black stays black away from edges
    }
    // Hidden files are counted because a temporary file may have a name that starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
              1);  // no temporary left over
}

// The upper-case PNG row shows that the case of the extension does not matter. The extension also
// serves as the test's name, so each row needs a different one made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Formats, SaveFormatTest,
                         ::testing::Values(FormatCase{"bmp", "BM", true},
                                           FormatCase{"png", "\x89PNG", true},
                                           FormatCase{"gif", "GIF8", true},
                                           FormatCase{"jpg", "\xFF\xD8\xFF", false},
                                           FormatCase{"jpeg", "\xFF\xD8\xFF", false},
                                           FormatCase{"PNG", "\x89PNG", true}),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST(SaveScreenImage, BmpIsTwentyFourBitsPerPixel) {
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.bmp");
    LayerStore store;
    ASSERT_TRUE(save_screen_image(
                    path, composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0)))
                    .ok());
    // The bit depth is a little-endian 16-bit field at offset 28 of a BMP file, so 30 bytes reach
    // just past it. Its low byte is enough for 24.
    const QByteArray head = file_head(path, 30);
    ASSERT_EQ(head.size(), 30);
    EXPECT_EQ(static_cast<uint8_t>(head[28]), 24);
}

TEST(SaveScreenImage, NothingCommittedSavesABlackPicture) {
    QTemporaryDir dir;
    const QString path = dir.filePath("blank.png");
    LayerStore store;
    ASSERT_TRUE(save_screen_image(
                    path, composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0)))
                    .ok());
    QImage expected(320, 234, QImage::Format_RGB32);
    expected.fill(Qt::black);
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), expected);
}

TEST(SaveScreenImage, ReplacesAnExistingFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.png");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    // Closing flushes Qt's write buffer, so the save meets the old bytes on disk.
    old.close();
    LayerStore store;
    ASSERT_TRUE(save_screen_image(
                    path, composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0)))
                    .ok());
    EXPECT_EQ(QImage(path).size(), QSize(320, 234));
}

TEST(SaveScreenImage, OddTargetsAndTheLongestNames) {
    QTemporaryDir dir;
    LayerStore store;
    const QImage picture = composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0));
    // 251 letters and ".png" make 255 bytes, the usual limit for one name on Linux. A temporary
    // file named after the target plus a suffix would not fit.
    const QString longest = dir.filePath(QString(251, 'a') + ".png");  // 255 bytes
    EXPECT_TRUE(save_screen_image(longest, picture).ok());
    EXPECT_EQ(QImage(longest).size(), QSize(320, 234));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    // The code is in hexadecimal: 15 is 21, EISDIR.
    EXPECT_EQ(save_failure_message(save_screen_image(dir.filePath("folder.png"), picture)),
              "Save image failed:\n15 - Is a directory");
    // Renaming a finished file onto the link would replace the link itself, so the test checks
    // that it is still a link afterwards.
    ASSERT_TRUE(QFile::link(longest, dir.filePath("link.png")));
    EXPECT_TRUE(save_screen_image(dir.filePath("link.png"), picture).ok());
    EXPECT_TRUE(QFileInfo(dir.filePath("link.png")).isSymLink());
}

TEST(SaveScreenImage, GifOfManyColoursFailsRatherThanDithering) {
    QImage many(32, 32, QImage::Format_RGB32);
    // Red counts 0 to 255 and green counts the rounds, so all 1024 pixels differ: i = 300 puts red
    // 44, green 1 at (12, 9). A GIF palette holds at most 256 colours.
    for (int i = 0; i < 32 * 32; ++i) many.setPixel(i % 32, i / 32, qRgb(i % 256, i / 256, 7));
    QTemporaryDir dir;
    const Outcome r = save_screen_image(dir.filePath("many.gif"), many);
    EXPECT_EQ(r.reason(), kImageEncoderFailed);
    EXPECT_FALSE(QFile::exists(dir.filePath("many.gif")));
}

// The filter index counts from 1: bmp, jpg, gif, png. With 0 no extension is added.
struct ExtensionCase {
    const char* chosen;
    int filter_index;
    const char* expected;
};

void PrintTo(const ExtensionCase& c, std::ostream* os) {
    *os << c.chosen << " with filter " << c.filter_index;
}

class FilterExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(FilterExtensionTest, AppendsTheFiltersExtensionOnlyWhenTheNameHasNone) {
    const ExtensionCase c = GetParam();
    EXPECT_EQ(path_with_filter_extension(c.chosen, c.filter_index), QString(c.expected));
}

// The less obvious rows: a typed .bmp beats the jpg filter, a trailing dot is completed and not
// doubled, and the dot in the folder name v1.2 does not count as an extension.
INSTANTIATE_TEST_SUITE_P(Table, FilterExtensionTest,
                         ::testing::Values(ExtensionCase{"/tmp/shot", 4, "/tmp/shot.png"},
                                           ExtensionCase{"/tmp/shot", 1, "/tmp/shot.bmp"},
                                           ExtensionCase{"/tmp/shot", 2, "/tmp/shot.jpg"},
                                           ExtensionCase{"/tmp/shot", 3, "/tmp/shot.gif"},
                                           ExtensionCase{"/tmp/shot.bmp", 2, "/tmp/shot.bmp"},
                                           ExtensionCase{"/tmp/shot.", 3, "/tmp/shot.gif"},
                                           ExtensionCase{"/tmp/v1.2/shot", 4, "/tmp/v1.2/shot.png"},
                                           ExtensionCase{"/tmp/shot", 0, "/tmp/shot"}),
                         [](const auto& info) {
                             return test::param_name(info.index, info.param.chosen, "filter",
                                                     info.param.filter_index);
                         });

TEST(SaveFailureMessage, CodeInHexThenTheReason) {
    // ENOSPC is 28 on Linux, printed as 1c.
    EXPECT_EQ(save_failure_message(Outcome::from_errno(ENOSPC)),
              "Save image failed:\n1c - No space left on device");
    EXPECT_EQ(save_failure_message(Outcome::failure(kNoImageEncoder)),
              "Save image failed:\n80004005 - no image encoder for this file type");
}

// Fails the n-th write of the file with ENOSPC, as a full disk does after a partial write.
class DiskFullAfter : public FileSystemCalls {
  public:
    // The limit is a number of bytes, not of calls, and it is shared by all descriptors written
    // through this object.
    explicit DiskFullAfter(size_t bytes) : room_(bytes) {}
    ssize_t write(int fd, const void* data, size_t size) override {
        if (room_ == 0) {
            errno = ENOSPC;
            return -1;
        }
        // With 100 bytes of room, a write of 300 stores 100 and returns 100, and the next call
        // fails with ENOSPC. The code under test thus has to cope with a short count before it
        // sees the error.
        const size_t n = std::min(size, room_);
        room_ -= n;
        return FileSystemCalls::write(fd, data, n);
    }

  private:
    size_t room_;
};

TEST(SaveScreenImage, FullDiskKeepsTheOldPictureAndSaysWhy) {
    LayerStore store;
    commit_sample_screen(store);
    const QImage picture = composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0));
    for (const char* name : {"shot.png", "shot.gif", "shot.bmp", "shot.jpg"}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old picture");
        old.close();
        // A new object for each format gives each save its own 100 bytes. The allowance must stay
        // below the size of every encoded picture, or that save would succeed and the message
        // check would fail.
        DiskFullAfter full(100);
        const Outcome r = save_screen_image(path, picture, full);
        EXPECT_EQ(save_failure_message(r), "Save image failed:\n1c - No space left on device")
            << name;
        EXPECT_EQ(file_head(path, 100), "old picture") << name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << name;
    }
}

// Saves through the window and returns the text of the message box it showed, if any.
QString save_and_catch_message(MainWindow& window, const QString& chosen, int filter) {
    return message_shown_by([&] { window.save_picture_to(chosen, filter); });
}

TEST_F(WindowTest, SaveButtonLogicTypedExtensionWins) {
    commit_sample_screen(backend.store);
    QTemporaryDir dir;
    EXPECT_EQ(save_and_catch_message(*window, dir.filePath("shot"), 4), "");
    EXPECT_TRUE(file_head(dir.filePath("shot.png"), 4).startsWith("\x89PNG"));
    // Filter 2 stands for jpg, yet the typed .bmp decides both the name and the format.
    EXPECT_EQ(save_and_catch_message(*window, dir.filePath("other.bmp"), 2), "");
    EXPECT_TRUE(file_head(dir.filePath("other.bmp"), 2).startsWith("BM"));
    EXPECT_EQ(QImage(dir.filePath("other.bmp")).convertToFormat(QImage::Format_RGB32),
              composite_screen_picture(backend.store, ColourColumn::screen, qRgb(0, 0, 0)));
}

TEST_F(WindowTest, FailedSaveShowsTheMessageAndKeepsTheOldFile) {
    QTemporaryDir dir;
    // The name already has an extension, so filter 4 does not turn it into a .png, and the save
    // fails for want of an encoder for txt.
    const QString old_path = dir.filePath("notes.txt");
    QFile old(old_path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep me");
    old.close();
    EXPECT_EQ(save_and_catch_message(*window, old_path, 4),
              "Save image failed:\n80004005 - no image encoder for this file type");
    EXPECT_EQ(file_head(old_path, 100), "keep me");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    const QString unwritable = dir.filePath("no-such-folder/shot.png");
    EXPECT_EQ(save_and_catch_message(*window, unwritable, 4),
              "Save image failed:\n2 - No such file or directory");
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(WindowTest, SaveOntoAFullDiskShowsTheReasonAndKeepsTheOldPicture) {
    commit_sample_screen(backend.store);
    const QByteArray old_picture(5000, 'o');
    FullTmpfs disk("shot.png", old_picture);
    // Mounting can be refused, for instance without root, and then the test is skipped with the
    // reason instead of failing.
    if (!disk.ready()) GTEST_SKIP() << disk.why_not.toStdString();
    EXPECT_EQ(save_and_catch_message(*window, disk.path("shot.png"), 4),
              "Save image failed:\n1c - No space left on device");
    // Asking for 10000 bytes when 5000 are expected also catches a file that has grown.
    EXPECT_EQ(file_head(disk.path("shot.png"), 10000), old_picture);
    EXPECT_EQ(disk.names(), (QStringList{"filler", "shot.png"}));
}

TEST_F(WindowTest, PrintToAPdfFileOnAFullDiskSaysSoAndLeavesNoFile) {
    FullTmpfs disk("old.pdf", "old document");
    if (!disk.ready()) GTEST_SKIP() << disk.why_not.toStdString();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The first name does not exist yet and the second does. The checks after the loop need both
    // results: page.pdf must be absent and old.pdf must keep its contents.
    for (const char* name : {"page.pdf", "old.pdf"}) {
        printer.setOutputFileName(disk.path(name));
        EXPECT_EQ(message_shown_by([&] { window->print_on(printer); }),
                  "Print failed:\n1c - No space left on device")
            << name;
    }
    EXPECT_EQ(file_head(disk.path("old.pdf"), 100), "old document");
    EXPECT_EQ(disk.names(), (QStringList{"filler", "old.pdf"}));
}

TEST(SaveScreenImage, ReadOnlyFolderKeepsTheOldPicture) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.png");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old picture");
    old.close();
    // The folder loses its write permission while shot.png keeps its own. Writing into the old
    // file directly would still be allowed, so the expected error, d for EACCES (13), comes from
    // creating a file in the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    LayerStore store;
    const Outcome r = save_screen_image(
        path, composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0)));
    // Write permission returns before the checks, since QTemporaryDir could not delete the
    // contents of a read-only folder at the end of the test.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(save_failure_message(r), "Save image failed:\nd - Permission denied");
    EXPECT_EQ(file_head(path, 100), "old picture");
}

}  // namespace
}  // namespace glintdeck::test
