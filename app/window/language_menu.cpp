/*
 * Builds a submenu of three exclusive entries and acts on the one picked. The constructor ticks
 * the entry that matches the saved setting; a trigger then runs choose(), which saves the new
 * value before it installs the translation.
 */
#include "app/window/language_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLocale>
#include <QMenu>
#include <QWidget>

#include "app/window/app_settings.h"

namespace glintdeck {

LanguageMenu::LanguageMenu(QWidget& window, AppSettings& settings) : settings_(settings) {
    action_ = new QAction(&window);
    action_->setObjectName("language");
    auto* languages = new QMenu(&window);
    auto* group = new QActionGroup(languages);
    const std::optional<UiLanguage> chosen = settings_.values().language;
    // Entries start with an empty text and are known by their object names. With no language
    // saved, both optionals are empty and compare equal, so the desktop entry is ticked.
    const auto add_language = [&](const char* name, std::optional<UiLanguage> value) {
        QAction* a = languages->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setChecked(value == chosen);
        group->addAction(a);
        // The window is the connection's context but the lambda holds `this`, so this object must
        // live as long as the entries can be triggered.
        QObject::connect(a, &QAction::triggered, &window, [this, value] { choose(value); });
    };
    add_language("language_desktop", std::nullopt);
    add_language("language_zh", UiLanguage::chinese);
    add_language("language_en", UiLanguage::english);
    action_->setMenu(languages);
}

void LanguageMenu::choose(std::optional<UiLanguage> language) {
    settings_.set_language(language);
    // The new translation reaches every window as a LanguageChange event.
    install_ui_language(*QCoreApplication::instance(),
                        choose_ui_language(QLocale::system().uiLanguages(), language));
}

}  // namespace glintdeck
