/*
 * Shows the lines of several status boards as a row of labels, read again at each timer tick. A
 * refresh walks the boards in order and fills labels_ from the front, makes a label only when the
 * existing ones run out, and hides those left over.
 */
#include "app/window/status_strip.h"

#include <QHBoxLayout>
#include <QLabel>

namespace glintdeck {

StatusStrip::StatusStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("status_strip");
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(12);
    row_->addStretch(1);  // the lines keep to the left
    timer_.setObjectName("status_strip_timer");
    connect(&timer_, &QTimer::timeout, this, &StatusStrip::refresh);
    timer_.start(kStatusStripMs);
}

void StatusStrip::set_boards(std::vector<const StatusBoard*> boards) {
    boards_ = std::move(boards);
    refresh();
}

void StatusStrip::refresh() {
    size_t used = 0;
    for (const StatusBoard* board : boards_) {
        if (board == nullptr) continue;
        for (const auto& [name, line] : board->lines()) {
            if (used == labels_.size()) {
                auto* label = new QLabel(this);
                // Index `used` is the stretch's place: with two labels the third goes in at 2 and
                // pushes the stretch to 3.
                row_->insertWidget(static_cast<int>(used), label);
                labels_.push_back(label);
            }
            QLabel* label = labels_[used++];
            // Named anew each time, because a label serves another source once an earlier line
            // drops out.
            label->setObjectName(QString::fromStdString("status_" + name));
            const QString text = QString::fromStdString(line.text);
            if (label->text() != text) label->setText(text);
            label->setToolTip(QString::fromStdString(line.tooltip));
            label->show();
        }
    }
    for (size_t i = used; i < labels_.size(); ++i) labels_[i]->hide();
}

std::vector<QLabel*> StatusStrip::shown() const {
    std::vector<QLabel*> out;
    for (QLabel* l : labels_)
        if (!l->isHidden()) out.push_back(l);
    return out;
}

}  // namespace glintdeck
