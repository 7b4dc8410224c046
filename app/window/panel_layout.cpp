/*
 * Keeps the template geometry of the window's direct children and derives every later geometry
 * from it, never from the current one, so repeated resizing adds up no error. capture must run
 * while the window still has its template size, and the captured controls must outlive the calls
 * to apply.
 */
#include "app/window/panel_layout.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace glintdeck {

namespace {

constexpr const char* kTemplatePlace = "template_place";

}  // namespace

void PanelLayout::capture(QWidget& window, const QWidget& screen_box) {
    places_.clear();
    screen_box_ = screen_box.geometry();
    template_size_ = window.size();
    for (QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow()) continue;
        const QRect at = w->geometry();
        w->setProperty(kTemplatePlace, at);
        places_.push_back({w, at, at.contains(screen_box_)});
    }
}

QRect PanelLayout::template_place(const QWidget& control) {
    const QVariant at = control.property(kTemplatePlace);
    return at.isValid() ? at.toRect() : control.geometry();
}

// With a box whose right() is 209 and a window 50 pixels wider, a control at left 220 moves to
// 270, while one at left 100 keeps its column.
QRect PanelLayout::place_at(const Place& p, QSize gain) const {
    if (p.grows) return p.at.adjusted(0, 0, gain.width(), gain.height());
    const int dx = p.at.left() >= screen_box_.right() ? gain.width() : 0;
    const int dy = p.at.top() >= screen_box_.bottom() ? gain.height() : 0;
    return p.at.translated(dx, dy);
}

void PanelLayout::apply(QSize size) const {
    const QSize gain = (size - template_size_).expandedTo(QSize(0, 0));
    for (const Place& p : places_) {
        const QRect at = place_at(p, gain);
        if (p.control->geometry() != at) p.control->setGeometry(at);
    }
}

QRect PanelLayout::screen_box_at(QSize size) const {
    const QSize gain = (size - template_size_).expandedTo(QSize(0, 0));
    return screen_box_.adjusted(0, 0, gain.width(), gain.height());
}

}  // namespace glintdeck
