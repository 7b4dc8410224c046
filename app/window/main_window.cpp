#include "app/window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStringList>
#include <algorithm>
#include <cstdio>

#include "app/output/image_export.h"
#include "app/output/picture_scale.h"
#include "app/output/print_screen.h"
#include "app/output/screen_picture.h"
#include "app/views/about_dialog.h"
#include "app/views/app_icon.h"
#include "app/views/dialog_font.h"
#include "app/views/dialog_template.h"
#include "app/views/large_screen_window.h"
#include "app/views/save_dialog.h"
#include "app/views/screen_area.h"
#include "app/window/data_export.h"
#include "app/window/front_panel_keys.h"
#include "app/window/indicator_check_box.h"
#include "app/window/knob_widget.h"
#include "app/window/repeat_key_button.h"
#include "app/window/spin_widget.h"
#include "export/session_logs.h"

namespace glintdeck {

namespace {

constexpr int kShortcutFlashMs = 100;

// Multi-line buttons wrap their label at spaces, as a Windows multi-line button does.
QString wrapped_label(const QString& text, const QFontMetrics& metrics, int width) {
    const QStringList words = text.split(' ');
    QString out;
    QString line;
    for (const QString& word : words) {
        const QString candidate = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            out += line + '\n';
            line = word;
        } else {
            line = candidate;
        }
    }
    return out + line;
}

}  // namespace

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
    setFixedSize(size.w, size.h);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // A click on the panel's background takes the focus from a key button, so Enter there
    // does nothing.
    setFocusPolicy(Qt::ClickFocus);
    build_template_controls();
    build_keys();
    build_knobs();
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
    const PixelRect p = dlu_to_pixels(r, units_);
    return {p.x, p.y, p.w, p.h};
}

void MainWindow::build_template_controls() {
    for (const TemplateControl& c : main_dialog_controls()) {
        const QString text = QString::fromUtf8(c.text);
        QWidget* widget = nullptr;
        switch (c.kind) {
            case ControlKind::group_box:
                widget = new QGroupBox(text, this);
                break;
            case ControlKind::label: {
                auto* label = new QLabel(text, this);
                label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                widget = label;
                break;
            }
            case ControlKind::check_box: {
                auto* box = new IndicatorCheckBox(text, this);
                (c.id == kOnlineIndicatorId ? online_indicator_ : synchronised_indicator_) = box;
                widget = box;
                break;
            }
            case ControlKind::push_button:
            case ControlKind::default_button: {
                auto* button = new QPushButton(text, this);
                button->setDefault(c.kind == ControlKind::default_button);
                if (c.id == kExitButtonId)
                    connect(button, &QPushButton::clicked, this, &QDialog::accept);
                if (c.id == kSaveButtonId)
                    connect(button, &QPushButton::clicked, this, [this] { output_.on_save(); });
                if (c.id == kPrintButtonId)
                    connect(button, &QPushButton::clicked, this, [this] { output_.on_print(); });
                widget = button;
                break;
            }
        }
        widget->setObjectName(QString::number(c.id));
        widget->setGeometry(place(c.rect));
    }
}

QPushButton* MainWindow::make_key_button(int index) {
    const FrontPanelKey& key = front_panel_keys()[index];
    const QRect at = place(key.rect);
    QString text = QString::fromUtf8(key.text);
    if (key.multi_line) text = wrapped_label(text, fontMetrics(), at.width() - 4);
    QPushButton* button = nullptr;
    if (key.id == kPlusKeyId || key.id == kMinusKeyId) {
        const bool plus = key.id == kPlusKeyId;
        const auto poster = [this](uint8_t code, bool repeat) {
            return (repeat ? post_repeat(code) : post(code)) != KeyPost::busy;
        };
        button = new RepeatKeyButton(text, plus ? kPlusPressCode : kMinusPressCode,
                                     plus ? kPlusRepeatCode : kMinusRepeatCode, poster, this);
    } else {
        button = new QPushButton(text, this);
        const uint8_t code = key.code;
        connect(button, &QPushButton::clicked, this, [this, code] { post(code); });
        add_shortcut(QString::fromLatin1(key.shortcut), button, code);
    }
    button->setObjectName(QString::number(key.id));
    button->setGeometry(at);
    return button;
}

void MainWindow::add_shortcut(const QString& sequence, QPushButton* button, uint8_t code) {
    auto* shortcut = new QShortcut(QKeySequence(sequence), this);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [this, button, code] {
        // Post at once; the button only shows the press.
        post(code);
        button->setDown(true);
        QTimer::singleShot(kShortcutFlashMs, button, [button] { button->setDown(false); });
    });
}

void MainWindow::build_keys() {
    for (int i = 0; i < static_cast<int>(front_panel_keys().size()); ++i) make_key_button(i);
}

void MainWindow::build_knobs() {
    const auto knobs = front_panel_knobs();
    for (int i = 0; i < kKnobCount; ++i) {
        const FrontPanelKnob& knob = knobs[i];
        auto* spin = new SpinWidget(knob.orientation, this);
        spin->setObjectName(QString::number(knob.spin_id));
        spin->setGeometry(place(knob.spin_rect));
        auto* picture = new KnobWidget(this);
        picture->setObjectName(QString::number(knob.picture_id));
        picture->setGeometry(place(knob.picture_rect));
        const QString tip = QString("%1: arrows, wheel or drag to turn").arg(knob.role);
        spin->setToolTip(tip);
        picture->setToolTip(tip);
        connect(spin, &SpinWidget::delta_proposed, this,
                [this, i](int d, bool repeat) { on_knob_delta(i, d, repeat); });
        connect(picture, &KnobWidget::delta_proposed, this,
                [this, i](int d) { on_knob_delta(i, d); });
        keys_.set_knob_picture(i, picture);
    }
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
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setWindowIcon(app_icon());
    const QRect box = findChild<QWidget*>(QString::number(kScreenGroupBoxId))->geometry();
    record_.screen_rect = screen_rect_from_group_box({box.x(), box.y(), box.width(), box.height()});
    const ScreenRect r = record_.screen_rect;
    screen_area_ = new ScreenArea(backend_.layers(), this);
    screen_area_->setObjectName("screen");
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
    show_link_case(link_case(backend_.presence(), mode));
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

void MainWindow::show_link_case(LinkCase link) {
    if (shown_link_case_ == link) return;
    shown_link_case_ = link;
    setWindowTitle(window_caption(link));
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
    CAboutDlg about(this);
    about.exec();
}

void MainWindow::end_now() {
    // The innermost dialog first; each one rejected leaves the stack of modal widgets. A
    // bound, in case a modal widget will not go.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == this) break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    reject();
}

void MainWindow::done(int result) {
    shut_down();
    QDialog::done(result);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        apply_texts();
        shown_link_case_.reset();  // the caption follows at the next tick
    }
    QDialog::changeEvent(event);
}

void MainWindow::shut_down() {
    if (shut_down_) return;
    shut_down_ = true;
    refresh_timer_.stop();
    if (!initialised_) return;
    if (large_screen_ != nullptr && large_screen_->isVisible()) large_screen_->close();
    placement_.remember(*this);
    backend_.stop_link();
    backend_.stop_display_engine();
    data_export_->close_all();
}

}  // namespace glintdeck
