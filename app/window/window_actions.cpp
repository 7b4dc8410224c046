// The window's actions: the context menu's entries with their shortcuts, and what the
// quick ones (quick save, copy, the large screen, the language) do. None of the shortcuts
// takes a key that the front panel uses: those are single keys without Ctrl.
#include <QAction>
#include <QDir>
#include <QEvent>
#include <string_view>

#include "app/views/dialog_template.h"
#include "app/views/history_window.h"
#include "app/views/large_screen_overlay.h"
#include "app/views/large_screen_window.h"
#include "app/views/screen_area.h"
#include "app/window/language_menu.h"
#include "app/window/main_window.h"
#include "app/window/menu_separator.h"

namespace glintdeck {

QAction* MainWindow::action(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void MainWindow::build_actions() {
    const auto make = [this](const char* name, QKeySequence keys, auto slot) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        a->setShortcutVisibleInContextMenu(true);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    make("save", QKeySequence::Save, [this] { output_.on_save(); });
    make("quick_save", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &MainWindow::quick_save);
    make("copy", QKeySequence::Copy, [this] { output_.copy_screen(); });
    make("print", QKeySequence::Print, [this] { output_.on_print(); });
    make("large_screen", QKeySequence(Qt::Key_F11), &MainWindow::open_large_screen);
    make("16", QKeySequence(), &MainWindow::on_about);
    make("quit", QKeySequence(Qt::CTRL | Qt::Key_Q), &QDialog::accept);
    QAction* exact =
        make("exact_pixels", QKeySequence(), [this](bool on) { set_exact_pixels(on); });
    exact->setCheckable(true);
    exact->setChecked(settings_.values().exact_pixels);

    // The language of these texts: the desktop's, or one chosen here and remembered.
    language_menu_ = std::make_unique<LanguageMenu>(*this, settings_);
}

void MainWindow::order_context_menu() {
    // The parts that own an entry add it when they are made; the menu is put in order
    // once all are there: what goes out of the window, the views, the data, the program,
    // and Exit last of all.
    const char* const groups[][4] = {{"save", "quick_save", "copy", nullptr},
                                     {"print", nullptr, nullptr, nullptr},
                                     {"large_screen", "exact_pixels", "history", nullptr},
                                     {"export_data", "measurement_log", "watch", nullptr},
                                     {"language", "16", nullptr, nullptr},
                                     {"quit", nullptr, nullptr, nullptr}};
    for (QAction* a : actions()) removeAction(a);
    bool first = true;
    for (const auto& group : groups) {
        // Save and print stay together, as before.
        if (!first && std::string_view(group[0]) != "print") addAction(menu_separator(this));
        first = false;
        for (const char* name : group)
            if (name != nullptr)
                if (QAction* a = action(name)) addAction(a);
    }
}

void MainWindow::set_exact_pixels(bool exact) {
    settings_.set_exact_pixels(exact);
    if (screen_area_ != nullptr)
        screen_area_->set_scaling(exact ? ScreenScaling::exact : ScreenScaling::sharp);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == screen_area_ && event->type() == QEvent::MouseButtonDblClick) {
        open_large_screen();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString MainWindow::quick_save() {
    const QString path = output_.quick_save();
    if (path.isEmpty()) return {};
    show_caption_note(tr("已存为 %1").arg(QDir::toNativeSeparators(path)));
    return path;
}

QWidget* MainWindow::dialog_parent() {
    if (large_screen_.active()) return large_screen_.window();
    return this;
}

void MainWindow::show_caption_note(const QString& note) {
    // In both captions: a quick save may come from either window.
    setWindowTitle(QString("%1 — %2").arg(QString::fromUtf8(kMainDialogCaption), note));
    large_screen_.show_caption(note);
    caption_timer_.start(caption_note_ms_);
}

void MainWindow::end_caption_note() {
    // The link's case comes back at once, not only when it next changes.
    link_caption_.forget();
    show_link_case(
        link_case(backend_.presence(), record_.link_mode.load(std::memory_order_acquire)));
    large_screen_.show_caption();
}

void MainWindow::open_large_screen() {
    // The saving, copying, printing and quitting shortcuts work there as well: at full
    // screen the panel may be out of sight.
    if (large_screen_.open({action("save"), action("quick_save"), action("copy"), action("print")},
                           action("quit"))) {
        LargeScreenOverlay* overlay = large_screen_.window()->overlay();
        output_.set_overlay_source([overlay] { return overlay; });
        // A moment on show in the history window is the frame to pin.
        overlay->set_pin_source([this](FrameSnapshot& out) {
            HistoryWindow* shown = history_window();
            ScreenHistory* history = backend_.history();
            if (history == nullptr || shown == nullptr || !shown->isVisible() || shown->live())
                return false;
            const uint64_t frame = shown->shown_frame();
            if (!history->redraw(frame)) return false;
            history->redrawn_frame_data(frame, out);
            return true;
        });
        apply_texts();
    }
}

}  // namespace glintdeck
