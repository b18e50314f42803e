#include "editing/TComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

/// The box as screen readers see it: named by what it sets ("Font family"),
/// its value the text, its children the drop-down list and the text field.
/// (Qt's own combo box on this system gives its text as its name.)
class TComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit TComboBoxAccessible(TComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->Text();
    return QAccessibleWidget::text(t);
  }
  int childCount() const override { return 2; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
    if (index == 1) return QAccessible::queryAccessibleInterface(box()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object() == box()->view()) return 0;
    if (child->object() == box()->lineEdit()) return 1;
    return -1;
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction())
      box()->showPopup();
    else
      QAccessibleWidget::doAction(action);
  }

 private:
  TComboBox* box() const { return static_cast<TComboBox*>(widget()); }
};

QAccessibleInterface* comboBoxAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("TComboBox"))
    return new TComboBoxAccessible(static_cast<TComboBox*>(object));
  return nullptr;
}

}  // namespace

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
  static const bool installed = (QAccessible::installFactory(comboBoxAccessible), true);
  (void)installed;
  setEditable(true);
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  setFocusPolicy(Qt::ClickFocus);
  lineEdit()->setFocusPolicy(Qt::ClickFocus);
  connect(this, &QComboBox::editTextChanged, this, [this] {
    if (!settingByProgram_) emit Change();
  });
}

void TComboBox::setText(const QString& text) {
  const bool was = settingByProgram_;
  settingByProgram_ = true;
  setEditText(text);
  settingByProgram_ = was;
}

void TComboBox::setItems(const QStringList& items) {
  const bool was = settingByProgram_;
  settingByProgram_ = true;
  const QString text = currentText();
  clear();
  addItems(items);
  setEditText(text);
  settingByProgram_ = was;
}
