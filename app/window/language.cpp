#include "app/window/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <functional>

namespace glintdeck {

namespace {

constexpr const char* kTranslatorName = "glintdeck_translator";
constexpr const char* kQtTranslatorName = "glintdeck_qt_translator";
// qt_add_translations embeds the compiled .qm files under this resource prefix.
constexpr const char* kEnglishTranslation = ":/i18n/glintdeck_en.qm";

void remove_translator(QCoreApplication& app, const char* name) {
    if (auto* old = app.findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
}

// A translator called `name` that `load` fills, installed; false when it cannot be loaded.
bool install_translator(QCoreApplication& app, const char* name,
                        const std::function<bool(QTranslator&)>& load) {
    auto* translator = new QTranslator(&app);
    translator->setObjectName(name);
    if (!load(*translator)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace

std::optional<UiLanguage> parse_ui_language(std::string_view name) {
    if (name == "zh") return UiLanguage::chinese;
    if (name == "en") return UiLanguage::english;
    return std::nullopt;
}

const char* ui_language_name(UiLanguage language) {
    return language == UiLanguage::chinese ? "zh" : "en";
}

UiLanguage choose_ui_language(const QStringList& ui_languages,
                              std::optional<UiLanguage> override_language) {
    if (override_language) return *override_language;
    if (ui_languages.isEmpty()) return UiLanguage::english;
    const QString first = ui_languages.front().toLower();
    const bool chinese = first == "zh" || first.startsWith("zh-") || first.startsWith("zh_");
    return chinese ? UiLanguage::chinese : UiLanguage::english;
}

bool install_ui_language(QCoreApplication& app, UiLanguage language) {
    remove_translator(app, kTranslatorName);
    remove_translator(app, kQtTranslatorName);
    if (language == UiLanguage::english)
        return install_translator(app, kTranslatorName, [](QTranslator& t) {
            return t.load(QString::fromLatin1(kEnglishTranslation));
        });
    // Qt's own dialogs (file, print, message boxes) are English in the source: a Chinese
    // window gets their Chinese from qt6-translations-l10n, and keeps them English without.
    install_translator(app, kQtTranslatorName, [](QTranslator& t) {
        return t.load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    });
    return true;
}

}  // namespace glintdeck
