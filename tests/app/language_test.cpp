// The window's own texts in Chinese (the template's) and English (the compiled
// translation): which language a desktop gets, every text and tooltip of the English
// window, switching while the window is open, and the layout staying put.
#include "app/window/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QPushButton>

#include "app/views/about_dialog.h"
#include "app/views/dialog_template.h"
#include "app/window/front_panel_keys.h"
#include "app/window/glintdeck_app.h"
#include "app/window/knob_widget.h"
#include "app/window/spin_widget.h"
#include "tests/support/param_name.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

// One row of the table: the desktop's languages in rank order, an override that wins when set
// (`{}` means none), and the language that must come out.
struct LanguageCase {
    QStringList desktop;
    std::optional<UiLanguage> override_language;
    UiLanguage expected;
};

class ChooseLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ChooseLanguageTest, FirstDesktopLanguageOrTheOverride) {
    const LanguageCase& c = GetParam();
    EXPECT_EQ(choose_ui_language(c.desktop, c.override_language), c.expected)
        << c.desktop.join(',').toStdString();
}

constexpr auto zh = UiLanguage::chinese;
constexpr auto en = UiLanguage::english;

// An empty list, or a first tag that isn't Chinese, gives English. Case and separator don't
// matter, so "ZH_cn" counts as Chinese. The last two override rows go against the desktop, in both
// directions, so ignoring the override would fail them.
INSTANTIATE_TEST_SUITE_P(
    Table, ChooseLanguageTest,
    ::testing::Values(
        LanguageCase{QLocale(QLocale::Chinese, QLocale::China).uiLanguages(), {}, zh},
        LanguageCase{QLocale(QLocale::Chinese, QLocale::Taiwan).uiLanguages(), {}, zh},
        LanguageCase{QLocale(QLocale::English, QLocale::UnitedStates).uiLanguages(), {}, en},
        LanguageCase{QLocale(QLocale::German, QLocale::Germany).uiLanguages(), {}, en},
        LanguageCase{{"zh"}, {}, zh}, LanguageCase{{"ZH_cn"}, {}, zh},
        // Not a Chinese tag, only one that starts with the same letters.
        LanguageCase{{"zha"}, {}, en},
        // The first language decides, as the desktop ranks them.
        LanguageCase{{"de-DE", "zh-CN"}, {}, en}, LanguageCase{{"zh-CN", "en-US"}, {}, zh},
        LanguageCase{{}, {}, en}, LanguageCase{{"C"}, {}, en}, LanguageCase{{"zh-CN"}, en, en},
        LanguageCase{{"en-US"}, zh, zh}),
    [](const auto& info) {
        const auto& c = info.param;
        // `first()` must not be called on an empty list, so the row without desktop languages is
        // named "none".
        const std::string desktop = c.desktop.isEmpty() ? "none" : c.desktop.first().toStdString();
        return test::param_name(info.index, desktop,
                                c.override_language
                                    ? (*c.override_language == UiLanguage::chinese ? "zh" : "en")
                                    : "no_override");
    });

// The arguments stand in order of precedence: command line, remembered choice, desktop. The rows
// set a weaker source against a stronger one, then blank the stronger ones until the desktop alone
// decides, as in the last row, where "fr-FR" gives English.
TEST(StartLanguage, CommandLineBeatsTheRememberedChoiceWhichBeatsTheDesktop) {
    EXPECT_EQ(start_language(en, zh, {"zh-CN"}), en);
    EXPECT_EQ(start_language(zh, en, {"en-US"}), zh);
    EXPECT_EQ(start_language({}, en, {"zh-CN"}), en);
    EXPECT_EQ(start_language({}, {}, {"zh-CN"}), zh);
    EXPECT_EQ(start_language({}, {}, {"fr-FR"}), en);
}

// The printed names must read back to the same value. Unknown or empty text gives nullopt, not a
// default, so a caller can go on to its next source.
TEST(LanguageNames, ParseWhatTheyPrint) {
    for (const UiLanguage l : {zh, en}) EXPECT_EQ(parse_ui_language(ui_language_name(l)), l);
    EXPECT_EQ(parse_ui_language("fr"), std::nullopt);
    EXPECT_EQ(parse_ui_language(""), std::nullopt);
}

// Compares UTF-16 units with two ranges. The first holds CJK punctuation, kana and the common
// ideographs (退 is 0x9000), the second the full-width forms, so a stray full-width colon in an
// English text counts too. Characters stored as surrogate pairs match neither range.
bool has_chinese(const QString& text) {
    for (const QChar c : text)
        if ((c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) ||
            (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF))
            return true;
    return false;
}

// Every text a user can see in the window: captions, labels, titles, tooltips, menu entries.
QStringList visible_texts(const QWidget& window) {
    // `findChildren` returns descendants at any depth but not the window itself, so its title is
    // added separately.
    QStringList texts{window.windowTitle()};
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        texts << w->toolTip();
        // Check boxes and push buttons both derive from QAbstractButton, so this one cast covers
        // their captions.
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) texts << b->text();
        if (const auto* g = qobject_cast<const QGroupBox*>(w)) texts << g->title();
        if (const auto* l = qobject_cast<const QLabel*>(w)) texts << l->text();
    }
    // Bar the Chinese language's entry in the language menu, named in its own language.
    for (const QAction* a : window.findChildren<QAction*>())
        if (a->objectName() != "language_zh") texts << a->text() << a->toolTip();
    return texts;
}

// The controls a user points at, each of which must explain itself.
std::vector<QWidget*> controls_of(const QWidget& window) {
    std::vector<QWidget*> out;
    // The three classes are recognised by type. The screen is picked by its object name, so
    // renaming that widget would silently drop it from the tooltip checks.
    for (QWidget* w : window.findChildren<QWidget*>())
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<SpinWidget*>(w) ||
            qobject_cast<KnobWidget*>(w) || w->objectName() == "screen")
            out.push_back(w);
    return out;
}

// The two lists run in parallel: `names[i]` is the widget placed at `places[i]`. The default
// comparison covers both, so a widget added, removed or reordered counts as a change just as a
// moved one does.
struct Layout {
    QStringList names;
    std::vector<QRect> places;
    bool operator==(const Layout&) const = default;
};

Layout layout_of(const QWidget& window) {
    Layout l;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // A child that is a window of its own, such as a menu, has its geometry in screen
        // coordinates and not within its parent, so it says nothing about this window's layout.
        if (w->isWindow()) continue;
        l.names << w->objectName();
        l.places.push_back(w->geometry());
    }
    return l;
}

// A new translation reaches the widgets as a posted LanguageChange event.
void switch_language(UiLanguage language) {
    // A failed ASSERT leaves only this helper. The calling test runs on and then fails on its own
    // text checks.
    ASSERT_TRUE(install_ui_language(*QCoreApplication::instance(), language));
    // No event loop runs between a test's statements, so the posted events have to be delivered by
    // hand before texts are read.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();  // the application passes it on to each window
}

// The translation is installed before the base fixture sets up, and the source texts come back
// only after it has torn down. An installed translation belongs to the application object, which
// the tests in this process share, so leaving it in place would change the texts later tests see.
class EnglishWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(install_ui_language(*QCoreApplication::instance(), UiLanguage::english));
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        restore_source_texts();
    }
};

TEST_F(EnglishWindowTest, ShowsEveryTextInEnglish) {
    EXPECT_EQ(control<QPushButton>(kExitButtonId)->text(), "Exit");
    EXPECT_EQ(control<QCheckBox>(kOnlineIndicatorId)->text(), "Link");
    EXPECT_EQ(control<QCheckBox>(kSynchronisedIndicatorId)->text(), "Sync");
    EXPECT_EQ(control<QPushButton>(kSaveButtonId)->text(), "Save");
    EXPECT_EQ(control<QPushButton>(kPrintButtonId)->text(), "Print");
    EXPECT_EQ(window->action("large_screen")->text(), "&Large Screen");
    EXPECT_EQ(window->action("16")->text(), "&About glintdeck...");
    // Collects the offending texts first, so that one failure lists them all.
    QStringList chinese;
    for (const QString& t : visible_texts(*window))
        if (has_chinese(t)) chinese << t;
    EXPECT_TRUE(chinese.isEmpty()) << chinese.join(" | ").toStdString();
}

TEST_F(EnglishWindowTest, EveryControlHasATooltipAndDisplaySaysHowToSwitchTheScreen) {
    for (QWidget* w : controls_of(*window))
        EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
    // Keeps the loop above from passing on an empty or shortened list: at least 45 controls must
    // be found, and more may be added freely.
    EXPECT_GE(controls_of(*window).size(), 5u + 25u + 14u + 1u);
    const QString display = control(1007)->toolTip();
    EXPECT_TRUE(display.contains("DISPLAY, then F1")) << display.toStdString();
    EXPECT_TRUE(display.contains("shortcut D")) << display.toStdString();
    EXPECT_TRUE(control(kSaveButtonId)->toolTip().contains("Ctrl+S"));
}

// Installs no translation, so it sees the source texts, which are Chinese. One Chinese character
// in a tooltip is enough to pass, so key names in Latin letters may stand beside it.
TEST_F(WindowTest, ChineseWindowHasChineseTooltipsOnEveryControl) {
    for (QWidget* w : controls_of(*window)) {
        EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
        EXPECT_TRUE(has_chinese(w->toolTip())) << w->toolTip().toStdString();
    }
    EXPECT_EQ(window->action("large_screen")->text(), "大屏幕(&B)");
}

TEST_F(WindowTest, SwitchingLanguageRetranslatesInPlaceAndMovesNothing) {
    // Taken before the first switch, as the reference for the same widgets once they show English.
    const Layout chinese = layout_of(*window);
    switch_language(UiLanguage::english);
    EXPECT_EQ(control<QPushButton>(kExitButtonId)->text(), "Exit");
    EXPECT_EQ(control(1043)->toolTip().left(4), "Save");
    EXPECT_TRUE(layout_of(*window) == chinese);
    switch_language(UiLanguage::chinese);
    EXPECT_EQ(control<QPushButton>(kExitButtonId)->text(), "退出");
    EXPECT_EQ(control<QPushButton>(kSaveButtonId)->text(), "存为文件");
    // The plain WindowTest fixture is used here, so the test itself has to take the translation
    // back.
    restore_source_texts();
}

TEST_F(WindowTest, LanguageMenuSwitchesAndIsRemembered) {
    auto* english = window->findChild<QAction*>("language_en");
    ASSERT_NE(english, nullptr);
    english->trigger();
    // `trigger()` runs the action's handler at once, but the widgets change their texts only when
    // the posted events arrive.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(control<QPushButton>(kExitButtonId)->text(), "Exit");
    // Reads the settings file while the window is still open, so the choice must be written when
    // it is made, not when the window closes.
    EXPECT_EQ(load_settings(settings_path()).language, UiLanguage::english);
    window->findChild<QAction*>("language_zh")->trigger();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(control<QPushButton>(kExitButtonId)->text(), "退出");
    EXPECT_EQ(load_settings(settings_path()).language, UiLanguage::chinese);
    // Following the desktop is stored as no choice at all, which lets `start_language` fall
    // through to the desktop's list. The caption isn't checked, as it would depend on the machine
    // running the test.
    window->findChild<QAction*>("language_desktop")->trigger();
    EXPECT_EQ(load_settings(settings_path()).language, std::nullopt);
    restore_source_texts();
}

TEST_F(EnglishWindowTest, AboutBoxInEnglishWithLicenceAndGlyphCredits) {
    AboutDialog about(window.get());
    EXPECT_EQ(about.windowTitle(), "About glintdeck");
    EXPECT_EQ(about.findChild<QPushButton*>("1")->text(), "OK");
    QStringList labels;
    for (const QLabel* l : about.findChildren<QLabel*>()) labels << l->text();
    // `contains` on a string list wants a label equal to the whole text, not one that merely
    // includes it.
    EXPECT_TRUE(labels.contains("glintdeck version " GLINTDECK_VERSION))
        << labels.join('|').toStdString();
    EXPECT_EQ(about.findChild<QLabel*>("credits")->text(),
              "Licence: GPL-3.0-or-later\nGlyphs: misc-fixed, GNU Unifont");
}

// Every text the window's sources mark for translation has its English in the .ts file:
// lupdate run over the sources finds nothing new and nothing unfinished.
TEST(Translation, CoversEveryTextOfTheSources) {
    QTemporaryDir dir;
    const QString ts = dir.filePath("check.ts");
    const QString source = QString::fromUtf8(GLINTDECK_SOURCE_DIR);
    // lupdate rewrites the .ts file it is given, so it works on a copy and the source tree stays
    // as it was.
    ASSERT_TRUE(QFile::copy(source + "/app/translations/glintdeck_en.ts", ts));
    // `QFile::copy` carries the permissions over, so a copy from a read-only source tree could not
    // be updated without this.
    QFile::setPermissions(ts, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    // The relative paths "app" and "." in the arguments resolve against this directory.
    lupdate.setWorkingDirectory(source);
    lupdate.start(QString::fromUtf8(GLINTDECK_LUPDATE),
                  {"-no-obsolete", "-locations", "none", "-I", ".", "-source-language", "zh_CN",
                   "-target-language", "en", "app", "-ts", ts});
    ASSERT_TRUE(lupdate.waitForFinished(60000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    QFile file(ts);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray body = file.readAll();
    // lupdate enters a text it has not met before as unfinished, so a new caption without its
    // English shows up here.
    EXPECT_FALSE(body.contains("type=\"unfinished\"")) << body.toStdString();
    // With `-no-obsolete`, a run that found no texts would leave nothing unfinished either. The
    // count rules that out. It takes in finished entries only, since an unfinished one carries an
    // attribute inside the tag.
    EXPECT_GT(body.count("<translation>"), 30);
}

// Run by ctest under LANG=en_US.UTF-8 and LANG=zh_CN.UTF-8 (LANGUAGE and LC_* cleared),
// with GLINTDECK_EXPECT_LANGUAGE naming what that desktop must get.
TEST(DesktopLanguage, WindowFollowsLang) {
    const QByteArray expected = qgetenv("GLINTDECK_EXPECT_LANGUAGE");
    if (expected.isEmpty()) GTEST_SKIP() << "run by ctest with a LANG of its own";
    // Command line and remembered choice are left empty so that the desktop alone decides.
    const UiLanguage chosen = start_language({}, {}, QLocale::system().uiLanguages());
    ASSERT_TRUE(install_ui_language(*QCoreApplication::instance(), chosen));
    FakeBackend backend;
    {
        // The inner scope destroys the window before the source texts are restored.
        MainWindow window(backend);
        const QString exit = window.findChild<QPushButton*>("1")->text();
        EXPECT_EQ(exit, expected == "zh" ? "退出" : "Exit")
            << qgetenv("LANG").toStdString() << " gave "
            << QLocale::system().uiLanguages().join(',').toStdString();
    }
    restore_source_texts();
}

// A Chinese window gets Qt's own dialogs in Chinese too (from qt6-translations-l10n).
TEST(QtDialogs, FollowTheWindowsLanguage) {
    // The three lookups span no translation, Chinese and English. The English one also shows that
    // Qt's Chinese texts are gone again after a switch.
    const QString ok = QCoreApplication::translate("QPlatformTheme", "OK");
    ASSERT_TRUE(install_ui_language(*QCoreApplication::instance(), UiLanguage::chinese));
    const QString chinese_ok = QCoreApplication::translate("QPlatformTheme", "OK");
    ASSERT_TRUE(install_ui_language(*QCoreApplication::instance(), UiLanguage::english));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), "OK");
    // Restored before the possible skip below, because GTEST_SKIP returns from the test at once.
    restore_source_texts();
    EXPECT_EQ(ok, "OK");
    // Without this file Qt has no Chinese for its own texts and the lookup returns the source text
    // "OK", so only the last check is skipped.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    EXPECT_TRUE(has_chinese(chinese_ok)) << chinese_ok.toStdString();
}

}  // namespace
}  // namespace glintdeck::test
