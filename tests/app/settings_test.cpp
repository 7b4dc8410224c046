// Remembered settings: a round trip through the file, a missing or damaged file and values
// out of range giving defaults, and the window remembering its save folder and format,
// its place and the large screen's.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>

#include "app/views/large_screen_window.h"
#include "app/window/app_settings.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

// Drives settings through two ways in: AppSettings, which changes values and stores them, and
// load_settings, which reads the file afresh. The file tests point both at a path inside a
// temporary folder, so nothing carries over from one test to the next. The window tests act on a
// real MainWindow instead and then read the settings file at settings_path() to see what it
// stored. Expected results are compared as whole SavedSettings values where possible, so an
// unexpected change in another compared field fails too.
class SettingsFileTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("glintdeck/glintdeck.conf"); }
    // Creates the parent folder first, since QFile does not make missing folders. The assertion
    // returns only from this helper, not from the test that called it.
    void write_file(const QByteArray& bytes) {
        QDir().mkpath(dir.filePath("glintdeck"));
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(SettingsFileTest, RoundTrip) {
    {
        // The inner block destroys the writer before the file is loaded, so what is compared has
        // been through the file.
        AppSettings settings(path());
        EXPECT_TRUE(settings.set_last_save(dir.path(), "JPG"));
        // The explicit length 4 keeps the bytes after the embedded zero; without it the array
        // would end at that zero.
        EXPECT_TRUE(settings.set_large_screen(QByteArray("\x01\x02\x00\xff", 4), 5));
        EXPECT_TRUE(settings.set_window_position({-20, 300}));
        EXPECT_TRUE(settings.set_window_geometry({-19, 320, 900, 500}));
        EXPECT_TRUE(settings.set_language(UiLanguage::english));
    }
    SavedSettings expected;
    expected.last_folder = dir.path();
    // Saved as "JPG" and read back as "jpg": the format is kept in lower case.
    expected.last_format = "jpg";
    expected.large_screen_geometry = QByteArray("\x01\x02\x00\xff", 4);
    expected.large_screen_zoom = 5;
    expected.window_position = QPoint(-20, 300);
    expected.window_geometry = QRect(-19, 320, 900, 500);
    expected.language = UiLanguage::english;
    // Starts as true so that the check below proves load_settings cleared it; the other tests
    // preset it in the same way.
    bool damaged = true;
    EXPECT_TRUE(load_settings(path(), &damaged) == expected);
    EXPECT_FALSE(damaged);
    // The language can be forgotten again.
    AppSettings(path()).set_language(std::nullopt);
    EXPECT_EQ(load_settings(path()).language, std::nullopt);
}

TEST_F(SettingsFileTest, MissingFileGivesDefaults) {
    bool damaged = true;
    EXPECT_TRUE(load_settings(path(), &damaged) == SavedSettings{});
    EXPECT_FALSE(damaged);
    // Pins one default to a literal, as the comparison above would accept any default on both
    // sides.
    EXPECT_EQ(SavedSettings{}.last_format, "png");
}

TEST_F(SettingsFileTest, DamagedFileGivesDefaultsAndIsReplacedByTheNextChange) {
    QByteArray junk;
    // The step 37 is odd, so 256 steps in a row give 256 different bytes: the 400 bytes hold every
    // byte value, zeros and line ends included.
    for (int i = 0; i < 400; ++i) junk.append(static_cast<char>(i * 37 + 11));
    write_file(junk);
    AppSettings settings(path());
    EXPECT_TRUE(settings.was_damaged());
    EXPECT_TRUE(settings.values() == SavedSettings{});
    // The first change after the damage must write a sound file, which a fresh load then confirms.
    EXPECT_TRUE(settings.set_last_save(dir.path(), "gif"));
    bool damaged = true;
    const SavedSettings after = load_settings(path(), &damaged);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(after.last_format, "gif");
    EXPECT_EQ(after.last_folder, dir.path());
}

// Settings come only from a regular file of bounded size: anything else gives defaults
// without being opened, and only a regular file is replaced by the next change.
TEST_F(SettingsFileTest, OnlyARegularFileOfBoundedSizeIsRead) {
    // The two lines of text take 18 bytes, so the file is 18 over the limit. Its format=gif is
    // valid in itself, so getting the defaults shows that the size alone ruled it out.
    write_file("[save]\nformat=gif\n" + QByteArray(kMaxSettingsFileBytes, '\n'));
    bool damaged = false;
    EXPECT_TRUE(load_settings(path(), &damaged) == SavedSettings{});
    EXPECT_TRUE(damaged);
    EXPECT_NE(settings_file_problem(path()).indexOf("larger than"), -1);
    EXPECT_TRUE(AppSettings(path()).set_last_save(dir.path(), "bmp"));
    EXPECT_EQ(load_settings(path()).last_format, "bmp");

    // The file has to go first, because a folder cannot be made at a path that a file holds.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkpath(path()));  // a folder where the file belongs
    EXPECT_EQ(settings_file_problem(path()), "not a regular file");
    AppSettings settings(path());
    EXPECT_TRUE(settings.values() == SavedSettings{});
    // The change reports failure and the folder stays, where the oversized file above was
    // replaced.
    EXPECT_FALSE(settings.set_last_save(dir.path(), "gif"));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(SettingsFileTest, ValuesOutOfRangeFallBackOneByOne) {
    // Each value is wrong in its own way: a folder that does not exist, an unknown format, a zoom
    // that is no number, a position with one coordinate and an unknown language.
    write_file(
        "[save]\nfolder=/no/such/folder/anywhere\nformat=tiff\n"
        "[large_screen]\nzoom=banana\n[window]\nposition=12\nlanguage=fr\n");
    EXPECT_TRUE(load_settings(path()) == SavedSettings{});
    // A good value beside a bad one: BMP is kept, in lower case, while zoom 99 alone falls back to
    // 0.
    write_file("[save]\nformat=BMP\n[large_screen]\nzoom=99\n");
    const SavedSettings some = load_settings(path());
    EXPECT_EQ(some.last_format, "bmp");
    EXPECT_EQ(some.large_screen_zoom, 0);
}

TEST_F(WindowTest, SaveDialogOpensWhereTheLastSaveWentWithItsFormat) {
    QTemporaryDir dir;
    ASSERT_TRUE(window->save_picture_to(dir.filePath("first.jpg"), 4));
    // Filled in while the dialog is open and checked once it has closed.
    QString folder, filter, name;
    ASSERT_TRUE(with_modal<QFileDialog>(
        [&] { window->action("save")->trigger(); },
        [&](QFileDialog& d) {
            folder = d.directory().absolutePath();
            filter = d.selectedNameFilter();
            name = d.findChild<QLineEdit*>("fileNameEdit")->text();
            // Another filter renames the suggestion to match.
            d.selectNameFilter("GIF image (*.gif)");
            // Sent by hand, because selectNameFilter() does not emit the signal that a user's
            // choice does.
            emit d.filterSelected("GIF image (*.gif)");
            EXPECT_TRUE(d.findChild<QLineEdit*>("fileNameEdit")->text().endsWith(".gif"));
            d.reject();
        }));
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(filter, "JPEG image (*.jpg)");
    EXPECT_TRUE(name.startsWith("KR-730_") && name.endsWith(".jpg")) << name.toStdString();
    // The dialog was cancelled on the GIF filter, so the format of the last real save remains.
    EXPECT_EQ(load_settings(settings_path()).last_format, "jpg");
}

TEST_F(WindowTest, SaveDialogScaleSavesLargerAndIsKept) {
    QTemporaryDir dir;
    window->set_export_scale(3);
    int first_scale = 0;
    ASSERT_TRUE(
        with_modal<QFileDialog>([&] { window->action("save")->trigger(); },
                                [&](QFileDialog& d) {
                                    auto* scale = d.findChild<QComboBox*>("scale");
                                    ASSERT_NE(scale, nullptr);
                                    first_scale = scale->currentData().toInt();
                                    EXPECT_FALSE(scale->toolTip().isEmpty());
                                    scale->setCurrentIndex(1);  // 2x
                                    d.setDirectory(dir.path());
                                    d.findChild<QLineEdit*>("fileNameEdit")->setText("big.png");
                                    // Queued, so the dialog accepts from its event loop after this
                                    // callback has returned.
                                    QMetaObject::invokeMethod(&d, "accept", Qt::QueuedConnection);
                                }));
    EXPECT_EQ(first_scale, 3);
    // Twice 320 x 234. The scale of 3 set beforehand only preselects the entry; the one chosen in
    // the dialog decides and replaces it.
    EXPECT_EQ(QImage(dir.filePath("big.png")).size(), QSize(640, 468));
    EXPECT_EQ(window->export_scale(), 2);
}

TEST_F(WindowTest, WindowPlaceAndLargeScreenAreRememberedForTheNextRun) {
    window->move(37, 41);
    window->open_large_screen();
    LargeScreenWindow* large = window->large_screen();
    large->resize(700, 500);
    window->reject();  // closes the large screen too
    EXPECT_FALSE(large->isVisible());
    // Read while the window object still exists, so the values must be stored by the time it
    // closes, not in its destructor.
    const SavedSettings saved = load_settings(settings_path());
    ASSERT_TRUE(saved.window_geometry.has_value());
    EXPECT_EQ(saved.window_geometry->topLeft(), window->geometry().topLeft());
    // The largest whole zoom of 320 x 234 that fits in 700 x 500 is 2 (640 x 468); 3 would need
    // 960 x 702.
    EXPECT_EQ(saved.large_screen_zoom, 2);
    EXPECT_FALSE(saved.large_screen_geometry.isEmpty());

    // Declared before the window that uses it, so it is destroyed after it. The second window
    // shares only the settings file with the first.
    FakeBackend next_backend;
    MainWindow next(next_backend);
    next.show();
    EXPECT_EQ(next.geometry().topLeft(), saved.window_geometry->topLeft());
    next.open_large_screen();
    EXPECT_EQ(next.large_screen()->size(), QSize(700, 500));
}

}  // namespace
}  // namespace glintdeck::test
