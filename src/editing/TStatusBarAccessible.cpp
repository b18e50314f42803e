#include "editing/TStatusBarAccessible.h"

#include <QPointer>

#include "editing/TStatusBar.h"

namespace {

/// One panel: a label with the panel's text, placed where it is painted.
class PanelAccessible : public QAccessibleInterface {
 public:
  PanelAccessible(TStatusBar* bar, int index) : bar_(bar), index_(index) {}

  bool isValid() const override { return bar_ && index_ < bar_->PanelCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(bar_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return {};
    return bar_->Panel(index_).Text;
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    int x = 0;
    for (int i = 0; i < index_; ++i) x += bar_->Panel(i).Width;
    const QRect local(x, 0, bar_->Panel(index_).Width, bar_->height());
    return QRect(bar_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid() || !bar_->isVisible() || bar_->Panel(index_).Width == 0) s.invisible = true;
    s.readOnly = true;
    return s;
  }

 private:
  QPointer<TStatusBar> bar_;
  int index_;
};

QAccessibleInterface* statusBarAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("TStatusBar"))
    return new TStatusBarAccessible(static_cast<TStatusBar*>(object));
  return nullptr;
}

}  // namespace

TStatusBarAccessible::TStatusBarAccessible(TStatusBar* bar)
    : QAccessibleWidget(bar, QAccessible::StatusBar) {}

TStatusBarAccessible::~TStatusBarAccessible() {
  for (QAccessible::Id id : panels_) QAccessible::deleteAccessibleInterface(id);
}

void TStatusBarAccessible::install() {
  static const bool installed = (QAccessible::installFactory(statusBarAccessible), true);
  (void)installed;
}

void TStatusBarAccessible::panelTextChanged(TStatusBar* bar, int i) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
  QAccessibleInterface* panel = iface ? iface->child(i) : nullptr;
  if (!panel) return;
  QAccessibleEvent event(panel, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

TStatusBar* TStatusBarAccessible::bar() const {
  return static_cast<TStatusBar*>(widget());
}

int TStatusBarAccessible::childCount() const {
  return bar()->PanelCount();
}

QAccessibleInterface* TStatusBarAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  while (int(panels_.size()) <= index)
    panels_.push_back(
        QAccessible::registerAccessibleInterface(new PanelAccessible(bar(), int(panels_.size()))));
  return QAccessible::accessibleInterface(panels_[std::size_t(index)]);
}

int TStatusBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
  for (std::size_t i = 0; i < panels_.size(); ++i)
    if (panels_[i] == id) return int(i);
  return -1;
}

QAccessibleInterface* TStatusBarAccessible::childAt(int x, int y) const {
  for (int i = 0; i < childCount(); ++i) {
    QAccessibleInterface* panel = child(i);
    if (panel && panel->rect().contains(x, y)) return panel;
  }
  return nullptr;
}
