/*
 * Keeps the main dialog's controls as one constexpr table in dialog units and hands it out as a
 * read-only view. The row order carries meaning: the outer frame and the group boxes come before
 * the buttons, indicators and label, which must lie above them. Texts marked with
 * QT_TRANSLATE_NOOP are still the source strings here; the marker only lets the translation tools
 * find them, so they need a lookup in the MainWindow context before they are shown in another
 * language.
 */
#include "app/views/dialog_template.h"

#include <QtGlobal>

namespace glintdeck {

namespace {

// The Chinese texts are the source strings of the English translation.
constexpr TemplateControl kControls[] = {
    {-1, ControlKind::group_box, "", {0, 0, 648, 336}},
    {kScreenGroupBoxId, ControlKind::group_box, "KR-730", {6, 36, 318, 264}},
    {-1, ControlKind::group_box, "MENUS", {372, 24, 174, 72}},
    {-1, ControlKind::group_box, "SET RUN", {372, 102, 174, 48}},
    {-1, ControlKind::group_box, "VERTICAL", {372, 150, 174, 168}},
    {-1, ControlKind::group_box, "TRIGGER", {552, 24, 90, 126}},
    {-1, ControlKind::group_box, "HORIZONTAL", {552, 150, 90, 168}},
    {-1, ControlKind::group_box, "POSITION", {378, 162, 60, 48}},
    {-1, ControlKind::group_box, "VOLTS/DIV", {378, 264, 60, 48}},
    {-1, ControlKind::group_box, "POSITION", {480, 162, 60, 48}},
    {-1, ControlKind::group_box, "VOLTS/DIV", {480, 264, 60, 48}},
    {-1, ControlKind::group_box, "LEVEL", {576, 96, 60, 48}},
    {-1, ControlKind::group_box, "POSITION", {594, 162, 42, 66}},
    {-1, ControlKind::group_box, "TIME/DIV", {594, 246, 42, 66}},
    {kExitButtonId,
     ControlKind::default_button,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "退出"),
     {18, 12, 48, 18}},
    {kOnlineIndicatorId,
     ControlKind::check_box,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "联机"),
     {90, 12, 30, 18}},
    {kSynchronisedIndicatorId,
     ControlKind::check_box,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "同步"),
     {138, 12, 30, 18}},
    {kSaveButtonId,
     ControlKind::push_button,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "存为文件"),
     {192, 12, 42, 18}},
    {kPrintButtonId,
     ControlKind::push_button,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "打印"),
     {252, 12, 42, 18}},
    {-1,
     ControlKind::label,
     QT_TRANSLATE_NOOP("glintdeck::MainWindow", "KR-730数字示波器"),
     {12, 312, 102, 12}},
};

}  // namespace

// The span points into static storage, so it may be kept for the whole run. Its length follows the
// table, so a new row needs no count changed.
std::span<const TemplateControl> main_dialog_controls() {
    return kControls;
}

}  // namespace glintdeck
