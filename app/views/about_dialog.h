#pragma once
// The about box: the icon, the program's name and version, its licence and the fonts its
// glyphs come from, and an OK button.

#include <QDialog>

namespace glintdeck {

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent);
};

}  // namespace glintdeck
