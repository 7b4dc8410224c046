// The window's actions: the context menu's entries with their shortcuts, and what the
// quick ones (quick save, copy, the large screen, the language) do. None of the shortcuts
// takes a key that the front panel uses: those are single keys without Ctrl.
#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>

#include "app/dialog_template.h"
#include "app/history_window.h"
#include "app/image_export.h"
#include "app/language.h"
#include "app/large_screen_overlay.h"
#include "app/large_screen_window.h"
#include "app/main_window.h"
#include "app/quick_save.h"
#include "app/screen_area.h"

namespace glintdeck {

namespace {

constexpr int kCaptionNoteMs = 5000;

QAction* separator(QObject* parent) {
    auto* action = new QAction(parent);
    action->setSeparator(true);
    return action;
}

}  // namespace

QAction* CglintdeckDlg::action(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void CglintdeckDlg::build_actions() {
    const auto make = [this](const char* name, QKeySequence keys, auto slot) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        a->setShortcutVisibleInContextMenu(true);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* save = make("save", QKeySequence::Save, &CglintdeckDlg::on_save);
    QAction* quick = make("quick_save", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                          &CglintdeckDlg::quick_save);
    QAction* copy = make("copy", QKeySequence::Copy, &CglintdeckDlg::copy_screen);
    QAction* print = make("print", QKeySequence::Print, &CglintdeckDlg::on_print);
    QAction* large =
        make("large_screen", QKeySequence(Qt::Key_F11), &CglintdeckDlg::open_large_screen);
    QAction* about = make("16", QKeySequence(), &CglintdeckDlg::on_about);
    QAction* quit = make("quit", QKeySequence(Qt::CTRL | Qt::Key_Q), &QDialog::accept);

    // The language of these texts: the desktop's, or one chosen here and remembered.
    auto* language = new QAction(this);
    language->setObjectName("language");
    auto* languages = new QMenu(this);
    auto* group = new QActionGroup(languages);
    const std::optional<UiLanguage> chosen = settings_.values().language;
    const auto add_language = [&](const char* name, std::optional<UiLanguage> value) {
        QAction* a = languages->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setChecked(value == chosen);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, value] { choose_language(value); });
    };
    add_language("language_desktop", std::nullopt);
    add_language("language_zh", UiLanguage::chinese);
    add_language("language_en", UiLanguage::english);
    language->setMenu(languages);

    addActions({save, quick, copy, print, separator(this), large, separator(this), language, about,
                separator(this), quit});
}

void CglintdeckDlg::choose_language(std::optional<UiLanguage> language) {
    settings_.set_language(language);
    // The new translation reaches every window as a LanguageChange event.
    install_ui_language(*QCoreApplication::instance(),
                        choose_ui_language(QLocale::system().uiLanguages(), language));
}

bool CglintdeckDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == screen_area_ && event->type() == QEvent::MouseButtonDblClick) {
        open_large_screen();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString CglintdeckDlg::quick_save() {
    const QString folder = quick_save_folder(settings_.values().last_folder);
    QDir().mkpath(folder);
    const QString path = quick_save_path(folder, QDateTime::currentDateTime());
    // Not remembered as the last save: the dialog keeps offering the format chosen there.
    if (!write_picture(path, export_scale_)) return {};
    show_caption_note(tr("已存为 %1").arg(QDir::toNativeSeparators(path)));
    return path;
}

QWidget* CglintdeckDlg::dialog_parent() {
    if (large_screen_ != nullptr && large_screen_->isActiveWindow()) return large_screen_;
    return this;
}

void CglintdeckDlg::show_caption_note(const QString& note) {
    // In both captions: a quick save may come from either window.
    setWindowTitle(QString("%1 — %2").arg(QString::fromUtf8(kMainDialogCaption), note));
    if (large_screen_ != nullptr)
        large_screen_->setWindowTitle(QString("%1 — %2").arg(large_screen_caption(), note));
    caption_timer_.start(kCaptionNoteMs);
}

void CglintdeckDlg::end_caption_note() {
    setWindowTitle(QString::fromUtf8(kMainDialogCaption));
    if (large_screen_ != nullptr) large_screen_->setWindowTitle(large_screen_caption());
}

void CglintdeckDlg::copy_screen() {
    QGuiApplication::clipboard()->setImage(screen_picture(export_scale_));
}

void CglintdeckDlg::open_large_screen() {
    if (large_screen_ == nullptr) {
        large_screen_ = new CLargeScreenWindow(backend_.layers(), this);
        auto* overlay = new LargeScreenOverlay(
            {backend_.export_hub(), backend_.history(), backend_.shared_cursors()}, large_screen_);
        if (CursorSet saved; cursors_from_text(settings_.values().large_screen_cursors, saved))
            overlay->set_cursors(saved);
        overlay->add_actions(large_screen_);
        // The saving, copying, printing and quitting shortcuts work there as well: at full
        // screen the panel may be out of sight.
        large_screen_->addActions({separator(large_screen_), action("save"), action("quick_save"),
                                   action("copy"), action("print"), separator(large_screen_),
                                   action("quit")});
        // A moment on show in the history window is the frame to pin.
        overlay->set_pin_source([this](FrameSnapshot& out) {
            ScreenHistory* history = backend_.history();
            if (history == nullptr || history_window_ == nullptr || !history_window_->isVisible() ||
                history_window_->live())
                return false;
            const uint64_t frame = history_window_->shown_frame();
            if (!history->redraw(frame)) return false;
            history->redrawn_frame_data(frame, out);
            return true;
        });
        large_screen_->set_overlay(overlay);
        connect(large_screen_, &CLargeScreenWindow::closed, this,
                [this, overlay](const QByteArray& geometry, int zoom) {
                    settings_.set_large_screen(geometry, zoom);
                    settings_.set_large_screen_cursors(cursors_to_text(overlay->cursors()));
                });
        apply_texts();
    }
    const SavedSettings& saved = settings_.values();
    large_screen_->open(saved.large_screen_geometry, saved.large_screen_zoom);
}

}  // namespace glintdeck
