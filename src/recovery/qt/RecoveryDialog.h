#pragma once
// The question asked at start-up about documents left by a program that
// ended without saving them: a list of the snapshots (document name, folder,
// time) and "Recover", "Discard" and "Later", each acting on the selected
// one. Tests answer it through hook().
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QTreeWidget;

class RecoveryDialog : public QDialog {
  Q_OBJECT
 public:
  struct Item {
    QString name;
    QString folder;
    QString time;
  };
  enum class Choice { Recover, Discard, Later };
  struct Answer {
    Choice choice = Choice::Later;
    int row = 0;
  };

  RecoveryDialog(const QList<Item>& items, QWidget* parent = nullptr);

  /// Shows the dialog (or asks the hook); the Escape key and the close box
  /// answer Later.
  static Answer ask(QWidget* parent, const QList<Item>& items);
  /// When set, answers instead of the dialog.
  static std::function<Answer(const QList<Item>&)>& hook();

  QTreeWidget* list() const { return list_; }

 private:
  void answer(Choice c);
  QTreeWidget* list_;
  Answer answer_;
};
