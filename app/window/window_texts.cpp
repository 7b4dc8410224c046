// Every text of the front-panel window in the installed language, and a tooltip on every
// control. The texts of the dialog template are the source strings; the key names stay
// as the instrument prints them. Run at start and again on each change of language;
// object names, positions and sizes never change.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "app/views/dialog_template.h"
#include "app/views/large_screen_overlay.h"
#include "app/views/large_screen_window.h"
#include "app/window/front_panel_keys.h"
#include "app/window/main_window.h"

namespace glintdeck {

namespace {

// Compared with the key's id in apply_texts(): the key that matches gets a longer tooltip.
constexpr int kDisplayKeyId = 1007;

// The text is the untranslated source string. QT_TRANSLATE_NOOP only marks it for the translation
// tools and leaves it as it is, so tr() looks it up on each run. The context in the macro must be
// that of the tr() called later, or the lookup misses and the source text shows.
struct NamedText {
    const char* object_name;
    const char* text;
};

// Looked up by widget object name; a name that no widget has is skipped without a message.
constexpr NamedText kControlTips[] = {
    {"1", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "关闭窗口，结束程序 (Ctrl+Q)")},
    {"1000", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "指示灯：仪器应答时亮")},
    {"1001", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "指示灯：同步显示仪器屏幕时亮")},
    {"1043", QT_TRANSLATE_NOOP("glintdeck::MainWindow",
                               "把屏幕存为图片文件 (Ctrl+S)；不问直接存：Ctrl+Shift+S")},
    {"1044", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "打印屏幕 (Ctrl+P)")},
    {"screen", QT_TRANSLATE_NOOP("glintdeck::MainWindow",
                                 "仪器屏幕。双击或 F11：大屏幕；Ctrl+C：复制；右击：菜单")},
};

// Looked up by QAction object name, so an action that is renamed needs the same change here or its
// text is no longer set.
constexpr NamedText kActionTexts[] = {
    {"save", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "存为文件(&S)...")},
    {"quick_save", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "快速保存(&Q)")},
    {"copy", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "复制屏幕(&C)")},
    {"print", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "打印(&P)...")},
    {"large_screen", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "大屏幕(&B)")},
    {"exact_pixels", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "像素精确(&E)")},
    {"history", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "历史(&H)...")},
    {"export_data", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "导出数据(&D)...")},
    {"measurement_log", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "测量记录(&M)")},
    {"watch", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "监视(&W)...")},
    {"full_screen", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "全屏")},
    {"language", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "语言(&L)")},
    {"language_desktop", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "跟随桌面")},
    {"16", kAboutMenuText},
    {"quit", QT_TRANSLATE_NOOP("glintdeck::MainWindow", "退出(&X)")},
};

}  // namespace

// Each text is built anew from its source string and replaces the one before, so a second run
// after a language change adds nothing to the first.
void MainWindow::apply_texts() {
    for (const TemplateControl& c : main_dialog_controls()) {
        // A control with no text in the template keeps what it has.
        if (*c.text == '\0') continue;
        const QString text = tr(c.text);
        // Labels and frames share the id -1: the place tells them apart.
        for (QWidget* w : findChildren<QWidget*>(QString::number(c.id))) {
            if (PanelLayout::template_place(*w) != place(c.rect)) continue;
            // The three kinds of widget have separate setters; a widget of another kind fails all
            // three casts and is left alone.
            if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(text);
            if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(text);
            if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
        }
    }
    for (const NamedText& t : kControlTips)
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(t.object_name)))
            w->setToolTip(tr(t.text));
    for (const FrontPanelKey& key : front_panel_keys()) {
        // The two-argument arg() fills both places in one pass, so a percent sign and digit inside
        // a key's name would not be taken for a placeholder.
        QString tip = tr("%1 键（快捷键 %2）")
                          .arg(QString::fromUtf8(key.text), QString::fromLatin1(key.shortcut));
        if (key.id == kDisplayKeyId)
            tip += tr("。仪器屏幕的语言是仪器自己的设置：按 DISPLAY，再按 F1。");
        if (QWidget* w = findChild<QWidget*>(QString::number(key.id))) w->setToolTip(tip);
    }
    for (const FrontPanelKnob& knob : front_panel_knobs()) {
        // The role is translated by itself and then put into the translated sentence; the knob's
        // spin control and its picture share the result.
        const QString tip = tr("%1：用箭头、滚轮或拖动来旋转").arg(tr(knob.role));
        for (const int id : {knob.spin_id, knob.picture_id})
            if (QWidget* w = findChild<QWidget*>(QString::number(id))) w->setToolTip(tip);
    }
    for (const NamedText& t : kActionTexts)
        if (auto* a = findChild<QAction*>(QString::fromLatin1(t.object_name)))
            a->setText(tr(t.text));
    // The languages' own names, the same in every language.
    if (auto* a = findChild<QAction*>("language_zh")) a->setText(QString::fromUtf8("中文"));
    if (auto* a = findChild<QAction*>("language_en")) a->setText("English");
    large_screen_.show_caption();
    // The window is tested first because the overlay is reached through it; either may be null.
    if (large_screen_.window() != nullptr && large_screen_.window()->overlay() != nullptr)
        large_screen_.window()->overlay()->retranslate();
}

}  // namespace glintdeck
