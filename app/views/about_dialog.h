#pragma once
// The about box: the icon, the program's name and version, its licence and the fonts its
// glyphs come from, and an OK button.

#include <QDialog>

namespace glintdeck {

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent);
};

}  // namespace glintdeck
