#pragma once
// "语言(&L)" in the window's context menu: the desktop's language, Chinese or English,
// chosen here and remembered. A choice installs its translation at once; every window
// then gets a LanguageChange event and sets its texts again.

#include <optional>

#include "app/window/language.h"

class QAction;
class QWidget;

namespace glintdeck {

class AppSettings;

class LanguageMenu {
  public:
    // The action with its submenu, a child of `window` (which adds it to its menu).
    LanguageMenu(QWidget& window, AppSettings& settings);
    QAction* action() const { return action_; }
    void choose(std::optional<UiLanguage> language);

  private:
    AppSettings& settings_;
    QAction* action_ = nullptr;
};

}  // namespace glintdeck
