#pragma once
// Builds the panel's controls where the dialog template puts them: the frames, labels,
// the two indicators and the buttons along the top, the 25 keys with their keyboard
// shortcuts, and the seven knobs (a spin control and a picture each). Every control takes
// its template id as object name. Keys and knob steps go to the KeyPoster.

#include <QRect>
#include <functional>

#include "app/output/dialog_units.h"

class QCheckBox;
class QDialog;
class QPushButton;
class QString;

namespace glintdeck {

class KeyPoster;

// A template rectangle in the window's pixels.
QRect place_on_template(DluRect r, BaseUnits units);

struct PanelIndicators {
    QCheckBox* online = nullptr;
    QCheckBox* synchronised = nullptr;
};

class PanelBuilder {
  public:
    PanelBuilder(QDialog& window, BaseUnits units, KeyPoster& keys);
    // "退出" accepts the window; "存为文件" and "打印" call `save` and `print`.
    PanelIndicators build_template_controls(const std::function<void()>& save,
                                            const std::function<void()>& print);
    void build_keys();
    void build_knobs();
    // "CH1" and "CH2" over the two columns of vertical knobs, in the room beside the
    // channel menu keys, which the template leaves free.
    void build_channel_labels();

  private:
    QRect place(DluRect r) const { return place_on_template(r, units_); }
    QPushButton* make_key_button(int index);
    void add_shortcut(const QString& sequence, QPushButton* button, uint8_t code);

    QDialog& window_;
    BaseUnits units_;
    KeyPoster& keys_;
};

}  // namespace glintdeck
