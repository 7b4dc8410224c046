#pragma once
// The window at any size from the template's up: the panel (keys, knobs, buttons) keeps
// its size and its place beside the screen, and the screen's group box takes what the
// window gains. Controls right of the group box move right by the gain in width, controls
// under it move down by the gain in height, frames around it grow with it. At the
// template's size every control is where the template puts it.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace glintdeck {

class PanelLayout {
  public:
    // Takes the places of `window`'s controls as they are now, the template's; `screen_box`
    // is the group box the picture lies in.
    void capture(QWidget& window, const QWidget& screen_box);
    bool captured() const { return !places_.empty(); }
    QSize template_size() const { return template_size_; }
    // Every control for a client area of `size` (never smaller than the template's).
    void apply(QSize size) const;
    // Where the screen's group box is at `size`.
    QRect screen_box_at(QSize size) const;
    // The place a control has in the template, whatever the window's size.
    static QRect template_place(const QWidget& control);

  private:
    struct Place {
        QWidget* control;
        QRect at;
        bool grows;  // the screen's box, or a frame around it
    };
    QRect place_at(const Place& p, QSize gain) const;

    std::vector<Place> places_;
    QRect screen_box_;
    QSize template_size_;
};

}  // namespace glintdeck
