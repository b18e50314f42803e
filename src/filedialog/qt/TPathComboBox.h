#pragma once
// The file dialog's folder combo: the drive view, the mounted volumes, and
// the chain of folders from the volume down to the current path, indented,
// with the desktop's icons. Picking an entry moves the path there. The
// volumes are asked for their status only when the list drops down; a
// change of path uses what they answered last.
#include <QComboBox>
#include <QString>

class TPathComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TPathComboBox(QWidget* parent = nullptr);

  /// The folder shown, ending in "/", or "Drives" for the drive view.
  QString Path() const { return path_; }
  /// Adds the trailing "/" when missing (the folder need not exist). A path
  /// equal to the current one changes nothing; otherwise the entries are
  /// rebuilt and Change is raised. An empty path is ignored.
  void setPath(const QString& path);

  /// Asks the volumes again before the list drops down.
  void showPopup() override;

 signals:
  /// The path changed, by the user's pick or by setPath.
  void Change();

 private:
  void rebuild();
  void entryPicked(int index);

  QString path_;
};
