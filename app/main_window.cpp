/*
 * Builds the fixed-size dialog from tables of controls, keys and knobs, and brings clicks,
 * shortcuts, +/- keys and knob turns together in post(), which hands the backend a one-byte code.
 * The constructor only makes widgets; the first show runs on_init_dialog(), which places the
 * screen area, starts the display engine and the link thread, then the refresh timer. From then on
 * the window thread learns of changes by polling two atomics, the link mode and the layers' change
 * count. Saving and printing read the same layer store. Closing and destruction both end in
 * shut_down(), which does its work once.
 */
#include "app/main_window.h"

#include <QAction>
#include <QFileDialog>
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
#include "app/print_screen.h"
#include "app/repeat_key_button.h"
#include "app/screen_area.h"
#include "app/screen_picture.h"
#include "app/spin_widget.h"
#include "export/session_logs.h"

namespace glintdeck {

namespace {

constexpr int kShortcutFlashMs = 100;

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
    // The order matters: the dialog units are derived from the font, and the window size and every
    // place() call are derived from the units. Changing the font after this point would leave the
    // controls laid out for the old one.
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
                // A check box with any id but kOnlineIndicatorId becomes the synchronised
                // indicator, so a third one in the table would take over that pointer.
                auto* box = new IndicatorCheckBox(text, this);
                (c.id == kOnlineIndicatorId ? online_indicator_ : synchronised_indicator_) = box;
                widget = box;
                break;
            }
            case ControlKind::push_button:
            case ControlKind::default_button: {
                auto* button = new QPushButton(text, this);
                button->setDefault(c.kind == ControlKind::default_button);
                // accept() leads to done(), so the exit button also stops the threads.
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
        // The id as object name is more than a label: on_init_dialog() finds the screen's group
        // box by it.
        widget->setObjectName(QString::number(c.id));
        widget->setGeometry(place(c.rect));
    }
    // Both pointers are used unchecked here and on each timer tick, so the table must supply both
    // check boxes.
    online_indicator_->setToolTip("Checked while the instrument answers");
    synchronised_indicator_->setToolTip("Checked while the instrument's screen is mirrored");
}

QPushButton* CglintdeckDlg::make_key_button(int index) {
    const FrontPanelKey& key = front_panel_keys()[index];
    const QRect at = place(key.rect);
    QString text = QString::fromUtf8(key.text);
    // Wraps 4 pixels short of the button's width: a button 40 pixels wide gets lines of at most
    // 36, unless one word alone is wider.
    if (key.multi_line) text = wrapped_label(text, fontMetrics(), at.width() - 4);
    QPushButton* button = nullptr;
    // These two keys send one code on the press and another while held, which a plain clicked()
    // cannot tell apart. They get no QShortcut either; keyPressEvent() serves them from the
    // keyboard.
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
    button->setToolTip(
        QString("%1 (%2)").arg(QString::fromUtf8(key.text), QString::fromLatin1(key.shortcut)));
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
        // Spin and picture report to the same handler under the same index, so either one turns
        // the knob. The index is the position in the table, not the knob's own number, which
        // on_knob_delta() looks up.
        connect(spin, &SpinWidget::delta_proposed, this, [this, i](int d) { on_knob_delta(i, d); });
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
    // No system menu under X11: the about item lives in the window's context menu.
    auto* about = new QAction(QString::fromUtf8(kAboutMenuText), this);
    about->setObjectName("16");
    connect(about, &QAction::triggered, this, &CglintdeckDlg::on_about);
    addAction(about);
    build_export_actions();
    // The menu is the window's own action list, so it follows the order of the addAction() calls:
    // about, export, measurement log.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setWindowIcon(app_icon());
    const QRect box = findChild<QWidget*>(QString::number(kScreenGroupBoxId))->geometry();
    record_.screen_rect = screen_rect_from_group_box({box.x(), box.y(), box.width(), box.height()});
    const ScreenRect r = record_.screen_rect;
    screen_area_ = new ScreenArea(backend_.layers(), this);
    screen_area_->setObjectName("screen");
    // A group box too small for its margins could give a negative extent, which is cut to zero.
    screen_area_->setGeometry(r.left, r.top, std::max(0, r.width()), std::max(0, r.height()));
    screen_area_->show();
    // Engine before link here, link before engine in shut_down(): the link thread runs only while
    // the engine is up. The link keeps the pointer to link_mode until stop_link() returns.
    backend_.start_display_engine();
    backend_.start_link(&record_.link_mode);
    refresh_timer_.start(kRefreshTimerMs);
    // The framework centres the dialog on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && !parentWidget())
        move(screen->availableGeometry().center() - rect().center());
}

void CglintdeckDlg::on_refresh_timer() {
    const int32_t mode = record_.link_mode.load(std::memory_order_acquire);
    // Synchronised counts as online too: mode 1 checks the first box, mode 2 checks both.
    online_indicator_->setChecked(mode != kOffline);
    synchronised_indicator_->setChecked(mode == kSynchronised);
    // Stands before the early return below, so a failed log is noticed even while the picture
    // stands still.
    check_measurement_log();
    const uint32_t count = backend_.layers().change_count.load(std::memory_order_acquire);
    // Compares for difference, not for greater, so the counter may wrap. Several changes between
    // two ticks cost one repaint: a count going from 7 to 12 asks for a single update.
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
    // The handler is public, so the index is checked before it reaches the three arrays.
    if (knob_index < 0 || knob_index >= kKnobCount) return;
    const KnobStep step = knob_step(front_panel_knobs()[knob_index].number, delta);
    // 24 steps of 15 degrees make a full turn. The remainder keeps its sign: from 23 a step of 1
    // gives 0, but from 0 a step of -1 gives -1, not 23, so the picture must accept -23 to 23.
    knob_angles_[knob_index] = (knob_angles_[knob_index] + step.step) % 24;
    knob_pictures_[knob_index]->set_angle(knob_angles_[knob_index]);
    post(step.code);
}

void CglintdeckDlg::keyPressEvent(QKeyEvent* event) {
    // "+" and "-" from the keyboard: the press code first, the repeat code while the
    // keyboard repeats the key.
    switch (event->key()) {
        case Qt::Key_Plus:
        // On many keyboards "+" is the shifted "=", so the key works without Shift as well.
        case Qt::Key_Equal:
            post(event->isAutoRepeat() ? kPlusRepeatCode : kPlusPressCode);
            return;
        case Qt::Key_Minus:
            post(event->isAutoRepeat() ? kMinusRepeatCode : kMinusPressCode);
            return;
        default:
            // The base class must still see the rest: it closes the dialog on Escape and presses
            // the default button on Enter.
            QDialog::keyPressEvent(event);
    }
}

void CglintdeckDlg::on_save() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const char* name : kSaveFilterNames) filters << QString::fromLatin1(name);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // Filter indices count from 1: the first filter gives 1, and a name not in the list gives -1 +
    // 1 = 0.
    const int filter_index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    save_picture_to(dialog.selectedFiles().front(), filter_index);
}

void CglintdeckDlg::save_picture_to(const QString& chosen, int filter_index) {
    const QString path = path_with_filter_extension(chosen, filter_index);
    // Composed only now, after the file dialog has closed, so the file shows the screen at the
    // moment of saving and not when the dialog opened.
    const QImage picture =
        composite_screen_picture(backend_.layers(), ColourColumn::screen, qRgb(0, 0, 0));
    const SaveResult result = save_screen_image(path, picture);
    if (result.ok()) return;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kMainDialogCaption),
                    save_failure_message(result), QMessageBox::Ok, this);
    box.exec();
}

void CglintdeckDlg::on_print() {
    QPrinter printer(QPrinter::HighResolution);
    // Comes before the dialog, which then opens with these settings and lets the user change them.
    prepare_printer(printer);
    QPrintDialog dialog(&printer, this);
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

// Exit button, Escape and the window's close button all arrive here. The threads are stopped
// first, so they are already joined when the base class hides the window and emits its finished
// signals.
void CglintdeckDlg::done(int result) {
    shut_down();
    QDialog::done(result);
}

// Runs once, from done() or the destructor, whichever comes first. Neither flag is reset, so a
// window shown again after closing does not restart its threads.
void CglintdeckDlg::shut_down() {
    if (shut_down_) return;
    shut_down_ = true;
    refresh_timer_.stop();
    // A window that was never shown has started no threads and has no logs_.
    if (!initialised_) return;
    backend_.stop_link();
    backend_.stop_display_engine();
    // Closed after the engine has stopped, so it sends no more frames while the files are being
    // finished.
    if (logs_) {
        for (const std::string& message : logs_->close_all())
            std::fprintf(stderr, "glintdeck: %s\n", message.c_str());
    }
}

}  // namespace glintdeck
