#pragma once
// The language of the window's own texts. The texts of the dialog template are Chinese and
// stay the source strings; every other desktop language gets the English translation that
// the build compiles into the program. The mirrored screen is never translated: it is the
// instrument's picture, and its language is an instrument setting (DISPLAY, then F1).

#include <QStringList>
#include <optional>
#include <string_view>

class QCoreApplication;

namespace glintdeck {

enum class UiLanguage : unsigned char { chinese, english };

// "zh" or "en", as --lang and the settings file spell them.
std::optional<UiLanguage> parse_ui_language(std::string_view name);
const char* ui_language_name(UiLanguage language);

// The override when there is one, else the first desktop language: Chinese (any "zh"
// variant) keeps the original texts, anything else, or no language at all, is English.
UiLanguage choose_ui_language(const QStringList& ui_languages,
                              std::optional<UiLanguage> override_language);

// Installs the translation for `language` on `app`, replacing the one installed before
// (Chinese needs none). False when the compiled English translation cannot be loaded.
bool install_ui_language(QCoreApplication& app, UiLanguage language);

}  // namespace glintdeck
