#pragma once
// A separator line for a widget's context menu of actions (Qt::ActionsContextMenu), which
// takes actions, not a QMenu's addSeparator.

#include <QAction>

namespace glintdeck {

inline QAction* menu_separator(QObject* parent) {
    auto* action = new QAction(parent);
    action->setSeparator(true);
    return action;
}

}  // namespace glintdeck
