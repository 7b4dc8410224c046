/*
 * Chooses between Chinese and English and installs the matching translator. Chinese needs none,
 * because the untranslated source texts serve for it; English loads the embedded translation. An
 * explicit choice goes before the system's list.
 */
#include "app/language.h"

#include <QCoreApplication>
#include <QTranslator>

namespace glintdeck {

namespace {

constexpr const char* kTranslatorName = "glintdeck_translator";
// qt_add_translations embeds the compiled .qm files under this resource prefix.
constexpr const char* kEnglishTranslation = ":/i18n/glintdeck_en.qm";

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
    // Only the first entry of the list counts: "de" followed by "zh-CN" gives English.
    if (ui_languages.isEmpty()) return UiLanguage::english;
    const QString first = ui_languages.front().toLower();
    // The separator is part of the test, so a longer language code that merely begins with "zh"
    // does not match.
    const bool chinese = first == "zh" || first.startsWith("zh-") || first.startsWith("zh_");
    return chinese ? UiLanguage::chinese : UiLanguage::english;
}

bool install_ui_language(QCoreApplication& app, UiLanguage language) {
    // The old translator is found by its object name, so a repeated call replaces it instead of
    // stacking a second one. It goes before the new one loads: if loading fails, the source texts
    // show.
    if (auto* old = app.findChild<QTranslator*>(kTranslatorName, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (language == UiLanguage::chinese) return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(kTranslatorName);
    if (!translator->load(kEnglishTranslation)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace glintdeck
