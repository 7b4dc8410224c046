#include "app/main_window.h"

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

#include "app/about_dialog.h"
#include "app/app_icon.h"
#include "app/dialog_font.h"
#include "app/dialog_template.h"
#include "app/front_panel_keys.h"
#include "app/image_export.h"
#include "app/indicator_check_box.h"
#include "app/knob_widget.h"
#include "app/large_screen_overlay.h"
#include "app/large_screen_window.h"
#include "app/picture_scale.h"
#include "app/print_screen.h"
#include "app/repeat_key_button.h"
#include "app/save_dialog.h"
#include "app/screen_area.h"
#include "app/screen_picture.h"
#include "app/spin_widget.h"
#include "export/session_logs.h"

namespace glintdeck {

namespace {

constexpr int kShortcutFlashMs = 100;
// A remembered position counts as on screen when this corner of the window is.
constexpr int kTitleGrip = 40;

// Multi-line buttons wrap their label at spaces, as a Windows multi-line button does.
QString wrapped_label(const QString& text, const QFontMetrics& metrics, int width) {
    // Greedy fill: a word joins the current line while the result still fits. At a width that
    // takes "Save all" but not "Save all data", the label "Save all data" becomes "Save all" and
    // "data". A single word wider than the button gets its own line and is not split, because an
    // empty line accepts whatever comes.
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
    // The loop writes a line out only when the next word overflows it, so the last one is still
    // pending here.
    return out + line;
}

}  // namespace

CglintdeckDlg::CglintdeckDlg(PanelBackend& backend, QWidget* parent)
    : QDialog(parent), backend_(backend) {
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
    connect(&refresh_timer_, &QTimer::timeout, this, &CglintdeckDlg::on_refresh_timer);
    caption_timer_.setSingleShot(true);
    connect(&caption_timer_, &QTimer::timeout, this, &CglintdeckDlg::end_caption_note);
    apply_texts();
}

// Covers a window destroyed without passing through done(). The link thread holds the address of
// record_.link_mode, so it has to be joined here, before the members go.
CglintdeckDlg::~CglintdeckDlg() {
    shut_down();
}

QRect CglintdeckDlg::place(DluRect r) const {
    const PixelRect p = dlu_to_pixels(r, units_);
    return {p.x, p.y, p.w, p.h};
}

void CglintdeckDlg::build_template_controls() {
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
                    connect(button, &QPushButton::clicked, this, &CglintdeckDlg::on_save);
                if (c.id == kPrintButtonId)
                    connect(button, &QPushButton::clicked, this, &CglintdeckDlg::on_print);
                widget = button;
                break;
            }
        }
        widget->setObjectName(QString::number(c.id));
        widget->setGeometry(place(c.rect));
    }
}

QPushButton* CglintdeckDlg::make_key_button(int index) {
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

void CglintdeckDlg::add_shortcut(const QString& sequence, QPushButton* button, uint8_t code) {
    auto* shortcut = new QShortcut(QKeySequence(sequence), this);
    // Holding the shortcut down sends its code once, not a stream of them.
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [this, button, code] {
        // Post at once; the button only shows the press.
        post(code);
        // setDown() changes only the look and emits no clicked(), so the code is not posted a
        // second time. With the button as the timer's context, the release is dropped if the
        // button is gone by then.
        button->setDown(true);
        QTimer::singleShot(kShortcutFlashMs, button, [button] { button->setDown(false); });
    });
}

void CglintdeckDlg::build_keys() {
    for (int i = 0; i < static_cast<int>(front_panel_keys().size()); ++i) make_key_button(i);
}

void CglintdeckDlg::build_knobs() {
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
        knob_pictures_[i] = picture;
    }
}

void CglintdeckDlg::showEvent(QShowEvent* event) {
    // Show events also come when a hidden window returns; the flag keeps the threads and actions
    // from being set up twice.
    if (!initialised_) on_init_dialog();
    QDialog::showEvent(event);
}

void CglintdeckDlg::on_init_dialog() {
    initialised_ = true;
    // No system menu under X11: the about item lives in the window's context menu, with
    // the other actions and their shortcuts.
    build_actions();
    build_export_actions();
    build_history_action();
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
    place_on_screen();
}

void CglintdeckDlg::place_on_screen() {
    if (parentWidget()) return;
    // Where the window was last, while that place is still on a screen.
    if (const auto at = settings_.values().window_position;
        at && QGuiApplication::screenAt(*at + QPoint(kTitleGrip, kTitleGrip))) {
        move(*at);
        return;
    }
    // Else as the framework does: centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void CglintdeckDlg::on_refresh_timer() {
    const int32_t mode = record_.link_mode.load(std::memory_order_acquire);
    online_indicator_->setChecked(mode != kOffline);
    synchronised_indicator_->setChecked(mode == kSynchronised);
    check_measurement_log();
    if (!recording_problem_shown_) {
        if (const std::string problem = backend_.recording_problem(); !problem.empty())
            show_recording_problem(problem);
    }
    show_link_case(link_case(backend_.presence(), mode));
    const uint32_t count = backend_.layers().change_count.load(std::memory_order_acquire);
    if (count == last_change_count_) return;
    last_change_count_ = count;
    // A commit with content is due, but a stopped picture re-committed unchanged every
    // engine turn must not cost a repaint; a blank commit that removed something waits,
    // as before, for the next commit with content.
    const uint32_t picture = backend_.layers().picture_count.load(std::memory_order_acquire);
    if (picture == last_picture_count_) return;
    last_picture_count_ = picture;
    ++repaint_requests_;
    if (screen_area_ != nullptr) screen_area_->update();
}

void CglintdeckDlg::show_recording_problem(const std::string& problem) {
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

void CglintdeckDlg::show_link_case(LinkCase link) {
    if (shown_link_case_ == link) return;
    shown_link_case_ = link;
    setWindowTitle(window_caption(link));
}

void CglintdeckDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The screen itself is painted by its own widget; minimised, the client area shows
    // the icon (where the window system shows a client area at all).
    if (!isMinimized()) return;
    const QPixmap icon = windowIcon().pixmap(32, 32);
    painter.fillRect(rect(), palette().window());
    painter.drawPixmap((width() - icon.width()) / 2, (height() - icon.height()) / 2, icon);
}

KeyPost CglintdeckDlg::post(uint8_t code) {
    return announce(code, post_key(record_.link_mode, backend_.keys(), code));
}

KeyPost CglintdeckDlg::post_repeat(uint8_t code) {
    return announce(code, post_repeat_key(record_.link_mode, backend_.keys(), code));
}

KeyPost CglintdeckDlg::announce(uint8_t code, KeyPost result) {
    if (result == KeyPost::queued || result == KeyPost::offline) emit key_pressed(code);
    return result;
}

void CglintdeckDlg::on_knob_delta(int knob_index, int delta, bool repeat) {
    if (knob_index < 0 || knob_index >= kKnobCount) return;
    const KnobStep step = knob_step(front_panel_knobs()[knob_index].number, delta);
    const KeyPost result = repeat ? post_repeat(step.code) : post(step.code);
    // A step the link did not take leaves the knob where it is, so that the picture keeps
    // matching the instrument; offline the knob turns all the same.
    if (result == KeyPost::full || result == KeyPost::busy) return;
    knob_angles_[knob_index] = (knob_angles_[knob_index] + step.step) % 24;
    knob_pictures_[knob_index]->set_angle(knob_angles_[knob_index]);
}

void CglintdeckDlg::keyPressEvent(QKeyEvent* event) {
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

void CglintdeckDlg::on_save() {
    const SavedSettings& saved = settings_.values();
    const bool from_large_screen = large_screen_ != nullptr && dialog_parent() == large_screen_;
    const auto choice =
        ask_where_to_save(dialog_parent(), {saved.last_folder, saved.last_format, export_scale_,
                                            QDateTime::currentDateTime(), from_large_screen});
    if (!choice || shut_down_) return;
    set_export_scale(choice->scale);
    save_with_overlays_ = choice->with_overlays;
    save_picture_to(choice->path, choice->filter_index, choice->scale);
    save_with_overlays_ = false;
}

bool CglintdeckDlg::save_picture_to(const QString& chosen, int filter_index, int scale) {
    const QString path = path_with_filter_extension(chosen, filter_index);
    if (!write_picture(path, scale)) return false;
    const QFileInfo saved(path);
    settings_.set_last_save(saved.absolutePath(), saved.suffix());
    return true;
}

bool CglintdeckDlg::write_picture(const QString& path, int scale) {
    const SaveResult result =
        save_screen_image(path, save_with_overlays_ ? large_screen_picture_with_overlays(scale)
                                                    : screen_picture(scale));
    if (result.ok()) return true;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kMainDialogCaption),
                    save_failure_message(result), QMessageBox::Ok, dialog_parent());
    box.exec();
    return false;
}

QImage CglintdeckDlg::large_screen_picture_with_overlays(int scale) const {
    const QImage picture =
        composite_screen_picture(backend_.layers(), ColourColumn::screen, qRgb(0, 0, 0));
    LargeScreenOverlay* overlay = large_screen_ != nullptr ? large_screen_->overlay() : nullptr;
    return overlay != nullptr ? overlay->saved_picture(picture, scale)
                              : scale_picture(picture, scale);
}

QImage CglintdeckDlg::screen_picture(int scale) const {
    return scale_picture(
        composite_screen_picture(backend_.layers(), ColourColumn::screen, qRgb(0, 0, 0)), scale);
}

void CglintdeckDlg::set_export_scale(int scale) {
    export_scale_ = std::clamp(scale, kMinExportScale, kMaxExportScale);
}

void CglintdeckDlg::on_print() {
    QPrinter printer(QPrinter::HighResolution);
    prepare_printer(printer);
    QPrintDialog dialog(&printer, dialog_parent());
    dialog.setMinMax(1, 0xFFFF);
    if (dialog.exec() != QDialog::Accepted || shut_down_) return;
    print_on(printer);
}

void CglintdeckDlg::print_on(QPrinter& printer) {
    const PrintResult result = print_screen(printer, backend_.layers());
    // A printer that cannot start says nothing, as before; a PDF file that could not be
    // written is data lost, and is said.
    if (result.file.ok()) return;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kMainDialogCaption),
                    print_failure_message(result), QMessageBox::Ok, this);
    box.exec();
}

void CglintdeckDlg::on_about() {
    CAboutDlg about(this);
    about.exec();
}

void CglintdeckDlg::end_now() {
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

// Exit button, Escape and the window's close button all arrive here. The threads are stopped
// first, so they are already joined when the base class hides the window and emits its finished
// signals.
void CglintdeckDlg::done(int result) {
    shut_down();
    QDialog::done(result);
}

void CglintdeckDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        apply_texts();
        shown_link_case_.reset();  // the caption follows at the next tick
    }
    QDialog::changeEvent(event);
}

void CglintdeckDlg::shut_down() {
    if (shut_down_) return;
    shut_down_ = true;
    refresh_timer_.stop();
    if (!initialised_) return;
    if (large_screen_ != nullptr && large_screen_->isVisible()) large_screen_->close();
    settings_.set_window_position(pos());
    backend_.stop_link();
    backend_.stop_display_engine();
    if (logs_) {
        for (const std::string& message : logs_->close_all())
            std::fprintf(stderr, "glintdeck: %s\n", message.c_str());
    }
}

}  // namespace glintdeck
