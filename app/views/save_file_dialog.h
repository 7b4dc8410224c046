#pragma once
// The save-file dialogs: the save button's with the four picture filters, the first
// selected, and the data and capture dialogs with filters of their own. Each asks before a
// file is replaced, about the file that will be written, after the selected filter's
// extension is added to a bare name, so that "shot" over an existing "shot.bmp" is asked
// about just like "shot.bmp" typed in full.

#include <QFileDialog>
#include <QStringList>

namespace glintdeck {

class SaveFileDialog : public QFileDialog {
    Q_OBJECT
  public:
    // The picture filters (kSaveFilterNames).
    explicit SaveFileDialog(QWidget* parent);
    // `filters` with the extension each gives a bare name, in the same order.
    SaveFileDialog(QWidget* parent, const QString& title, const QStringList& filters,
                   const QStringList& extensions);

    // The selected filter, counting from 1 in the order of the filters.
    int filter_index() const;
    // The file to write: the chosen name with the filter's extension when it has none.
    QString chosen_path() const;

  public slots:
    void accept() override;

  private:
    QStringList filters_;
    QStringList extensions_;
};

// A new filter gives the suggested (or typed) name in `dialog` that filter's extension.
void follow_filter_extension(QFileDialog& dialog, const QStringList& filters,
                             const QStringList& extensions);

}  // namespace glintdeck
