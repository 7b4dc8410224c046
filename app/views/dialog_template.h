#pragma once
// Dialog template 102, the front-panel window, apart from the keys and knobs (which
// front_panel_keys.h tables), and template 100, the about box. Sizes in dialog units.

#include <QtGlobal>
#include <span>

#include "app/output/dialog_units.h"

namespace glintdeck {

inline constexpr DluRect kMainDialogSize = {0, 0, 648, 337};
inline constexpr const char* kMainDialogCaption = "KR-730";
inline constexpr const char* kDialogFontFamily = "宋体";
inline constexpr int kDialogFontPoints = 9;

enum class ControlKind : unsigned char { push_button, default_button, check_box, group_box, label };

struct TemplateControl {
    int id;  // -1 for the labels and frames nobody addresses
    ControlKind kind;
    const char* text;
    DluRect rect;
};

inline constexpr int kExitButtonId = 1;
inline constexpr int kOnlineIndicatorId = 1000;
inline constexpr int kSynchronisedIndicatorId = 1001;
inline constexpr int kSaveButtonId = 1043;
inline constexpr int kPrintButtonId = 1044;
inline constexpr int kScreenGroupBoxId = 1041;

// Buttons, indicators, the screen's group box, the label, the outer frame and the group
// boxes that label the keys and knobs, in the order they stack (later ones lie above).
std::span<const TemplateControl> main_dialog_controls();

// The about box (template 100).
inline constexpr DluRect kAboutDialogSize = {0, 0, 235, 55};
inline constexpr const char* kAboutCaption =
    QT_TRANSLATE_NOOP("glintdeck::AboutDialog", "关于 glintdeck");
// Position only: an icon control shows the icon at its own size (32 x 32 pixels).
inline constexpr DluRect kAboutIconRect = {11, 17, 0, 0};
// The version is project()'s, as --version prints it; the English translation is looked
// up by the whole text, version included.
inline constexpr const char* kAboutText =
    QT_TRANSLATE_NOOP("glintdeck::AboutDialog", "glintdeck %1 版");  // %1: the version
inline constexpr DluRect kAboutTextRect = {40, 10, 119, 8};
inline constexpr const char* kAboutOkText = QT_TRANSLATE_NOOP("glintdeck::AboutDialog", "确定");
inline constexpr DluRect kAboutOkRect = {178, 7, 50, 16};
// Below the version, in the room the template leaves free: the licence and the fonts.
inline constexpr const char* kAboutCreditsText = QT_TRANSLATE_NOOP(
    "glintdeck::AboutDialog", "许可证：GPL-3.0-or-later\n字形：misc-fixed，GNU Unifont");
inline constexpr DluRect kAboutCreditsRect = {40, 22, 134, 26};
inline constexpr const char* kAboutMenuText =
    QT_TRANSLATE_NOOP("glintdeck::MainWindow", "关于 glintdeck(&A)...");

}  // namespace glintdeck
