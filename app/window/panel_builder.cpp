/*
 * Turns the tables of template controls, front-panel keys and knobs into child widgets of the
 * panel window, placing each by converting dialog units to pixels. The connections made here
 * outlast the builder: their slots hold the KeyPoster by reference, not the builder, so the poster
 * must be alive whenever one of these signals fires. Keys post a code, knobs a step together with
 * their index. Qt stacks later siblings above earlier ones and puts them later in the tab order,
 * so the order of the build calls shows in the window.
 */
#include "app/window/panel_builder.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
#include <QTimer>

#include "app/views/dialog_template.h"
#include "app/window/front_panel_keys.h"
#include "app/window/indicator_check_box.h"
#include "app/window/key_poster.h"
#include "app/window/knob_widget.h"
#include "app/window/repeat_key_button.h"
#include "app/window/spin_widget.h"

namespace glintdeck {

namespace {

constexpr int kShortcutFlashMs = 100;

// Multi-line buttons wrap their label at spaces, as a Windows multi-line button does.
QString wrapped_label(const QString& text, const QFontMetrics& metrics, int width) {
    // Greedy wrap: a word joins the current line while the joined text fits. With a width of 40, a
    // line of 30 pixels and a word that would bring it to 45, the line is closed and the word
    // opens the next one.
    const QStringList words = text.split(' ');
    QString out;
    QString line;
    for (const QString& word : words) {
        const QString candidate = line.isEmpty() ? word : line + ' ' + word;
        // A word too wide on its own stays whole: an empty line takes it without the width test,
        // so no blank line is put before it.
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            out += line + '\n';
            line = word;
        } else {
            line = candidate;
        }
    }
    // The last line is still pending when the words run out, and gets no trailing break.
    return out + line;
}

}  // namespace

QRect place_on_template(DluRect r, BaseUnits units) {
    const PixelRect p = dlu_to_pixels(r, units);
    return {p.x, p.y, p.w, p.h};
}

PanelBuilder::PanelBuilder(QDialog& window, BaseUnits units, KeyPoster& keys)
    : window_(window), units_(units), keys_(keys) {}

// Both functions are copied into the connections, so the caller may pass temporaries; what they
// capture must stay valid as long as the window can receive clicks.
PanelIndicators PanelBuilder::build_template_controls(const std::function<void()>& save,
                                                      const std::function<void()>& print) {
    PanelIndicators indicators;
    for (const TemplateControl& c : main_dialog_controls()) {
        const QString text = QString::fromUtf8(c.text);
        QWidget* widget = nullptr;
        switch (c.kind) {
            case ControlKind::group_box:
                widget = new QGroupBox(text, &window_);
                break;
            case ControlKind::label: {
                auto* label = new QLabel(text, &window_);
                label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                widget = label;
                break;
            }
            case ControlKind::check_box: {
                // Any id but kOnlineIndicatorId is taken for the synchronised indicator, so a
                // third check box in the template would replace that pointer.
                auto* box = new IndicatorCheckBox(text, &window_);
                (c.id == kOnlineIndicatorId ? indicators.online : indicators.synchronised) = box;
                widget = box;
                break;
            }
            case ControlKind::push_button:
            case ControlKind::default_button: {
                auto* button = new QPushButton(text, &window_);
                button->setDefault(c.kind == ControlKind::default_button);
                if (c.id == kExitButtonId)
                    QObject::connect(button, &QPushButton::clicked, &window_, &QDialog::accept);
                if (c.id == kSaveButtonId)
                    QObject::connect(button, &QPushButton::clicked, &window_, save);
                if (c.id == kPrintButtonId)
                    QObject::connect(button, &QPushButton::clicked, &window_, print);
                widget = button;
                break;
            }
        }
        // The widget is used from here on without a null test: a new control kind needs a case
        // above that makes one.
        widget->setObjectName(QString::number(c.id));
        widget->setGeometry(place(c.rect));
    }
    return indicators;
}

QPushButton* PanelBuilder::make_key_button(int index) {
    const FrontPanelKey& key = front_panel_keys()[index];
    const QRect at = place(key.rect);
    QString text = QString::fromUtf8(key.text);
    // Wrapping leaves 4 pixels of the width free, so a key 40 pixels wide wraps at 36. The text is
    // measured once, in the font the window has now; a later font change does not wrap it again.
    if (key.multi_line) text = wrapped_label(text, window_.fontMetrics(), at.width() - 4);
    QPushButton* button = nullptr;
    if (key.id == kPlusKeyId || key.id == kMinusKeyId) {
        const bool plus = key.id == kPlusKeyId;
        KeyPoster& keys = keys_;
        // Only busy answers false, which makes the button retry after the short delay. A code
        // discarded for another reason counts as done, and the hold goes on at its normal period.
        const auto poster = [&keys](uint8_t code, bool repeat) {
            return (repeat ? keys.post_repeat(code) : keys.post(code)) != KeyPost::busy;
        };
        button = new RepeatKeyButton(text, plus ? kPlusPressCode : kMinusPressCode,
                                     plus ? kPlusRepeatCode : kMinusRepeatCode, poster, &window_);
    } else {
        button = new QPushButton(text, &window_);
        const uint8_t code = key.code;
        KeyPoster& keys = keys_;
        // QPushButton emits clicked on release inside the button, so a press dragged off it posts
        // nothing; the plus and minus keys above post on the press itself.
        QObject::connect(button, &QPushButton::clicked, &window_,
                         [&keys, code] { keys.post(code); });
        add_shortcut(QString::fromLatin1(key.shortcut), button, code);
    }
    button->setObjectName(QString::number(key.id));
    button->setGeometry(at);
    return button;
}

void PanelBuilder::add_shortcut(const QString& sequence, QPushButton* button, uint8_t code) {
    auto* shortcut = new QShortcut(QKeySequence(sequence), &window_);
    // Holding the keyboard key down posts one code, not a stream of them.
    shortcut->setAutoRepeat(false);
    KeyPoster& keys = keys_;
    QObject::connect(shortcut, &QShortcut::activated, &window_, [&keys, button, code] {
        // Post at once; the button only shows the press.
        keys.post(code);
        // setDown changes only the look and emits no clicked signal, so the code is not posted a
        // second time.
        button->setDown(true);
        // With the button as context, the pending call is dropped if the button is deleted first.
        QTimer::singleShot(kShortcutFlashMs, button, [button] { button->setDown(false); });
    });
}

void PanelBuilder::build_keys() {
    for (int i = 0; i < static_cast<int>(front_panel_keys().size()); ++i) make_key_button(i);
}

void PanelBuilder::build_channel_labels() {
    struct ChannelLabel {
        const char* name;
        const char* text;
        DluRect rect;
    };
    // Left of CH1 MENU (414, 216) in the CH1 column, right of CH2 MENU (468..498) in the
    // CH2 column, between each column's two knobs.
    constexpr ChannelLabel kLabels[] = {{"ch1_label", "CH1", {380, 222, 32, 12}},
                                        {"ch2_label", "CH2", {502, 222, 32, 12}}};
    // These labels are not in the template, so they carry a name instead of a numeric id.
    for (const ChannelLabel& l : kLabels) {
        auto* label = new QLabel(QString::fromLatin1(l.text), &window_);
        label->setObjectName(QString::fromLatin1(l.name));
        label->setAlignment(Qt::AlignCenter);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setGeometry(place(l.rect));
    }
}

void PanelBuilder::build_knobs() {
    const auto knobs = front_panel_knobs();
    for (int i = 0; i < kKnobCount; ++i) {
        const FrontPanelKnob& knob = knobs[i];
        auto* spin = new SpinWidget(knob.orientation, &window_);
        spin->setObjectName(QString::number(knob.spin_id));
        spin->setGeometry(place(knob.spin_rect));
        auto* picture = new KnobWidget(&window_);
        picture->setObjectName(QString::number(knob.picture_id));
        picture->setGeometry(place(knob.picture_rect));
        const QString tip = QString("%1: arrows, wheel or drag to turn").arg(knob.role);
        spin->setToolTip(tip);
        picture->setToolTip(tip);
        KeyPoster& keys = keys_;
        // The index is captured by value and ties spin control, picture and poster to the same
        // knob. The spin control says whether a step is a repeat, which may be skipped; the
        // picture's steps carry no such flag.
        QObject::connect(spin, &SpinWidget::delta_proposed, &window_,
                         [&keys, i](int d, bool repeat) { keys.on_knob_delta(i, d, repeat); });
        QObject::connect(picture, &KnobWidget::delta_proposed, &window_,
                         [&keys, i](int d) { keys.on_knob_delta(i, d); });
        keys_.set_knob_picture(i, picture);
    }
}

}  // namespace glintdeck
