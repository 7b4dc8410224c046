#include "app/window/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <algorithm>

#include "app/views/about_dialog.h"
#include "app/views/app_icon.h"
#include "app/views/dialog_font.h"
#include "app/views/dialog_template.h"
#include "app/views/screen_area.h"
#include "app/window/front_panel_keys.h"
#include "app/window/status_strip.h"

namespace glintdeck {

MainWindow::MainWindow(PanelBackend& backend, QWidget* parent)
    : QDialog(parent),
      backend_(backend),
      keys_(record_.link_mode, backend.keys(), [this](uint8_t code) { emit key_pressed(code); }),
      output_(
          *this, backend, settings_, [this] { return dialog_parent(); },
          [this] { return shut_down_; }) {
    setObjectName("102");
    setWindowTitle(QString::fromUtf8(kMainDialogCaption));
    setFont(dialog_font());
    units_ = dialog_base_units(font());
    const PixelRect size = dlu_to_pixels(kMainDialogSize, units_);
    // The template's size is the smallest; a larger window gives the screen the room.
    setMinimumSize(size.w, size.h);
    resize(size.w, size.h);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // A click on the panel's background takes the focus from a key button, so Enter there
    // does nothing.
    setFocusPolicy(Qt::ClickFocus);
    PanelBuilder builder(*this, units_, keys_);
    const PanelIndicators indicators = builder.build_template_controls(
        [this] { output_.on_save(); }, [this] { output_.on_print(); });
    online_indicator_ = indicators.online;
    synchronised_indicator_ = indicators.synchronised;
    builder.build_keys();
    builder.build_knobs();
    builder.build_channel_labels();
    refresh_timer_.setObjectName("5101");
    connect(&refresh_timer_, &QTimer::timeout, this, &MainWindow::on_refresh_timer);
    caption_timer_.setSingleShot(true);
    connect(&caption_timer_, &QTimer::timeout, this, &MainWindow::end_caption_note);
    apply_texts();
}

MainWindow::~MainWindow() {
    shut_down();
}

QRect MainWindow::place(DluRect r) const {
    return place_on_template(r, units_);
}

void MainWindow::showEvent(QShowEvent* event) {
    if (!initialised_) on_init_dialog();
    QDialog::showEvent(event);
}

void MainWindow::on_init_dialog() {
    initialised_ = true;
    // No system menu under X11: the about item lives in the window's context menu, with
    // the other actions and their shortcuts.
    build_actions();
    data_export_ = std::make_unique<DataExport>(*this, backend_);
    history_ = std::make_unique<HistoryLauncher>(*this, backend_);
    watch_ = std::make_unique<WatchLauncher>(*this, backend_, *history_);
    order_context_menu();
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setWindowIcon(app_icon());
    // Under the screen, right of the instrument's name: free in the template.
    status_strip_ = new StatusStrip(this);
    status_strip_->setGeometry(place(kStatusStripRect));
    status_strip_->show();
    add_status_sources();
    status_strip_->set_boards({&window_status_, backend_.status_board()});
    // The template's places, before the screen area that follows its group box.
    layout_.capture(*this, *findChild<QWidget*>(QString::number(kScreenGroupBoxId)));
    const QRect box = layout_.screen_box_at(layout_.template_size());
    record_.screen_rect = screen_rect_from_group_box({box.x(), box.y(), box.width(), box.height()});
    const ScreenRect r = record_.screen_rect;
    screen_area_ = new ScreenArea(backend_.layers(), this);
    screen_area_->setObjectName("screen");
    screen_area_->set_scaling(settings_.values().exact_pixels ? ScreenScaling::exact
                                                              : ScreenScaling::sharp);
    screen_area_->setGeometry(r.left, r.top, std::max(0, r.width()), std::max(0, r.height()));
    screen_area_->show();
    screen_area_->installEventFilter(this);  // a double click opens the large screen
    backend_.start_display_engine();
    backend_.start_link(&record_.link_mode);
    refresh_timer_.start(kRefreshTimerMs);
    apply_texts();
    show_link_case(
        link_case(backend_.presence(), record_.link_mode.load(std::memory_order_acquire)));
    placement_.restore(*this);
    follow_size();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    follow_size();
}

void MainWindow::follow_size() {
    if (!layout_.captured() || screen_area_ == nullptr) return;
    layout_.apply(size());
    const QRect box = layout_.screen_box_at(size());
    record_.screen_rect = screen_rect_from_group_box({box.x(), box.y(), box.width(), box.height()});
    const ScreenRect r = record_.screen_rect;
    screen_area_->setGeometry(r.left, r.top, std::max(0, r.width()), std::max(0, r.height()));
}

void MainWindow::on_refresh_timer() {
    const int32_t mode = record_.link_mode.load(std::memory_order_acquire);
    online_indicator_->setChecked(mode != kOffline);
    synchronised_indicator_->setChecked(mode == kSynchronised);
    if (data_export_) data_export_->check_measurement_log();
    if (!recording_problem_shown_) {
        if (const std::string problem = backend_.recording_problem(); !problem.empty())
            show_recording_problem(problem);
    }
    const uint32_t silent_ms = backend_.ms_without_answer();
    show_link_case(link_case(backend_.presence(), mode, silent_ms), silent_ms / 1000);
    if (repaint_rule_.due(backend_.layers()) && screen_area_ != nullptr) screen_area_->update();
}

void MainWindow::show_recording_problem(const std::string& problem) {
    recording_problem_shown_ = true;
    // Not modal: the panel goes on working; only the capture has ended.
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kMainDialogCaption),
                                tr("录制已停止：\n%1").arg(QString::fromStdString(problem)),
                                QMessageBox::Ok, this);
    box->setObjectName("recording_stopped");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void MainWindow::show_link_case(LinkCase link, uint32_t seconds) {
    if (const auto caption = link_caption_.change(link, seconds)) setWindowTitle(*caption);
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The screen itself is painted by its own widget; minimised, the client area shows
    // the icon (where the window system shows a client area at all).
    if (!isMinimized()) return;
    const QPixmap icon = windowIcon().pixmap(32, 32);
    painter.fillRect(rect(), palette().window());
    painter.drawPixmap((width() - icon.width()) / 2, (height() - icon.height()) / 2, icon);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // "+" and "-" from the keyboard: the press code first, the repeat code while the
    // keyboard repeats the key.
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            event->isAutoRepeat() ? post_repeat(kPlusRepeatCode) : post(kPlusPressCode);
            return;
        case Qt::Key_Minus:
            event->isAutoRepeat() ? post_repeat(kMinusRepeatCode) : post(kMinusPressCode);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Only a focused button acts on Enter (it takes the key itself); Enter on the
            // panel, a knob or a spin control does not end the program through the
            // default button "退出". Escape, the close box and "退出" still do.
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void MainWindow::on_about() {
    AboutDialog about(this);
    about.exec();
}

void MainWindow::done(int result) {
    shut_down();
    QDialog::done(result);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        apply_texts();
        link_caption_.forget();  // the caption follows at the next tick
    }
    QDialog::changeEvent(event);
}

void MainWindow::shut_down() {
    if (shut_down_) return;
    shut_down_ = true;
    refresh_timer_.stop();
    if (!initialised_) return;
    large_screen_.close();
    placement_.remember(*this);
    backend_.stop_link();
    backend_.stop_display_engine();
    data_export_->close_all();
}

}  // namespace glintdeck
