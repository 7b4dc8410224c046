#pragma once
// The save-file dialog of the save button: the four picture filters, the first selected,
// and the question before a file is replaced. The question is asked about the file that
// will be written, after the selected filter's extension is added to a bare name, so that
// "shot" over an existing "shot.bmp" is asked about just like "shot.bmp" typed in full.

#include <QFileDialog>

namespace glintdeck {

class SaveFileDialog : public QFileDialog {
    Q_OBJECT
  public:
    explicit SaveFileDialog(QWidget* parent);

    // The selected filter, counting from 1 in the order of kSaveFilterNames.
    int filter_index() const;
    // The file to write: the chosen name with the filter's extension when it has none.
    QString chosen_path() const;

  public slots:
    void accept() override;
};

}  // namespace glintdeck
