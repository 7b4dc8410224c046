#include "app/main_window.h"

#include <QAction>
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

#include "app/about_dialog.h"
#include "app/app_icon.h"
#include "app/dialog_font.h"
#include "app/dialog_template.h"
#include "app/front_panel_keys.h"
#include "app/image_export.h"
#include "app/indicator_check_box.h"
#include "app/knob_widget.h"
#include "app/large_screen_window.h"
#include "app/picture_scale.h"
#include "app/print_screen.h"
#include "app/repeat_key_button.h"
#include "app/save_dialog.h"
#include "app/screen_area.h"
#include "app/screen_picture.h"
#include "app/spin_widget.h"

namespace glintdeck {

namespace {

constexpr int kShortcutFlashMs = 100;
// A remembered position counts as on screen when this corner of the window is.
constexpr int kTitleGrip = 40;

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
    build_template_controls();
    build_keys();
    build_knobs();
    refresh_timer_.setObjectName("5101");
    connect(&refresh_timer_, &QTimer::timeout, this, &CglintdeckDlg::on_refresh_timer);
    caption_timer_.setSingleShot(true);
    connect(&caption_timer_, &QTimer::timeout, this, &CglintdeckDlg::end_caption_note);
    apply_texts();
}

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
        auto* repeat = new RepeatKeyButton(text, plus ? kPlusPressCode : kMinusPressCode,
                                           plus ? kPlusRepeatCode : kMinusRepeatCode, this);
        connect(repeat, &RepeatKeyButton::key_code, this, &CglintdeckDlg::post);
        button = repeat;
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
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [this, button, code] {
        // Post at once; the button only shows the press.
        post(code);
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
        connect(spin, &SpinWidget::delta_proposed, this, [this, i](int d) { on_knob_delta(i, d); });
        connect(picture, &KnobWidget::delta_proposed, this,
                [this, i](int d) { on_knob_delta(i, d); });
        knob_pictures_[i] = picture;
    }
}

void CglintdeckDlg::showEvent(QShowEvent* event) {
    if (!initialised_) on_init_dialog();
    QDialog::showEvent(event);
}

void CglintdeckDlg::on_init_dialog() {
    initialised_ = true;
    // No system menu under X11: the about item lives in the window's context menu, with
    // the other actions and their shortcuts.
    build_actions();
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
    const uint32_t count = backend_.layers().change_count.load(std::memory_order_acquire);
    if (count == last_change_count_) return;
    last_change_count_ = count;
    ++repaint_requests_;
    if (screen_area_ != nullptr) screen_area_->update();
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

void CglintdeckDlg::post(uint8_t code) {
    post_key(record_.link_mode, backend_.keys(), code);
    emit key_pressed(code);
}

void CglintdeckDlg::on_knob_delta(int knob_index, int delta) {
    if (knob_index < 0 || knob_index >= kKnobCount) return;
    const KnobStep step = knob_step(front_panel_knobs()[knob_index].number, delta);
    knob_angles_[knob_index] = (knob_angles_[knob_index] + step.step) % 24;
    knob_pictures_[knob_index]->set_angle(knob_angles_[knob_index]);
    post(step.code);
}

void CglintdeckDlg::keyPressEvent(QKeyEvent* event) {
    // "+" and "-" from the keyboard: the press code first, the repeat code while the
    // keyboard repeats the key.
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            post(event->isAutoRepeat() ? kPlusRepeatCode : kPlusPressCode);
            return;
        case Qt::Key_Minus:
            post(event->isAutoRepeat() ? kMinusRepeatCode : kMinusPressCode);
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CglintdeckDlg::on_save() {
    const SavedSettings& saved = settings_.values();
    const auto choice = ask_where_to_save(
        dialog_parent(),
        {saved.last_folder, saved.last_format, export_scale_, QDateTime::currentDateTime()});
    if (!choice) return;
    set_export_scale(choice->scale);
    save_picture_to(choice->path, choice->filter_index, choice->scale);
}

bool CglintdeckDlg::save_picture_to(const QString& chosen, int filter_index, int scale) {
    const QString path = path_with_filter_extension(chosen, filter_index);
    if (!write_picture(path, scale)) return false;
    const QFileInfo saved(path);
    settings_.set_last_save(saved.absolutePath(), saved.suffix());
    return true;
}

bool CglintdeckDlg::write_picture(const QString& path, int scale) {
    const SaveResult result = save_screen_image(path, screen_picture(scale));
    if (result.ok()) return true;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kMainDialogCaption),
                    save_failure_message(result), QMessageBox::Ok, dialog_parent());
    box.exec();
    return false;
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
    if (dialog.exec() != QDialog::Accepted) return;
    print_on(printer);
}

void CglintdeckDlg::print_on(QPrinter& printer) {
    print_screen(printer, backend_.layers());
}

void CglintdeckDlg::on_about() {
    CAboutDlg about(this);
    about.exec();
}

void CglintdeckDlg::done(int result) {
    shut_down();
    QDialog::done(result);
}

void CglintdeckDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) apply_texts();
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
}

}  // namespace glintdeck
