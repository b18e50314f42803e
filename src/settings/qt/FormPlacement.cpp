#include "settings/qt/FormPlacement.h"

#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "platform/WindowFrame.h"
#include "settings/SettingsFile.h"

namespace quillet {

namespace {

std::function<QSize()>& screenSizeSource() {
  static std::function<QSize()> source;
  return source;
}

std::string localPath(const QString& fileName) {
  return QFile::encodeName(fileName).toStdString();
}

// a * num / den rounded to the nearest whole number, halves away from zero.
int mulDiv(int a, int num, int den) {
  const long long p = static_cast<long long>(a) * num;
  long long q = p / den;
  const long long r = p % den;
  if (2 * std::llabs(r) >= std::llabs(static_cast<long long>(den)))
    q += ((p < 0) != (den < 0)) ? -1 : 1;
  return static_cast<int>(q);
}

QFont scaledFont(QFont font, int num, int den) {
  if (font.pointSizeF() > 0) {
    const long size = std::lround(font.pointSizeF() * num / den);
    font.setPointSize(static_cast<int>(std::max(1L, size)));
  } else if (font.pixelSize() > 0) {
    font.setPixelSize(std::max(1, mulDiv(font.pixelSize(), num, den)));
  }
  return font;
}

bool layoutHolds(const QLayout* layout, const QWidget* w) {
  if (layout->menuBar() == w) return true;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w) return true;
    if (item->layout() && layoutHolds(item->layout(), w)) return true;
  }
  return false;
}

bool keepsAsItIs(const QWidget* w) {
  return qobject_cast<const QToolBar*>(w) || w->property("quilletNoScale").toBool();
}

// Containers whose children are placed by hand rather than by the widget's own
// code (as scroll areas, combo boxes and the like place theirs).
bool placesChildrenByHand(const QWidget* w, const QWidget* form) {
  const QMetaObject* m = w->metaObject();
  return w == form || m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject ||
         m == &QGroupBox::staticMetaObject;
}

struct Scaled {
  QPointer<QWidget> widget;
  QFont font;          // before scaling
  bool ownFont;        // has a font of its own
  bool scaleGeometry;  // placed by hand
  QRect geometry;      // before scaling
};

void collect(QWidget* w, QWidget* form, std::vector<Scaled>& scaled,
             std::vector<QPointer<QWidget>>& kept) {
  for (QObject* o : w->children()) {
    auto* child = qobject_cast<QWidget*>(o);
    if (!child || child->isWindow()) continue;
    if (keepsAsItIs(child)) {
      kept.emplace_back(child);
      continue;
    }
    const QLayout* layout = w->layout();
    const bool byHand = placesChildrenByHand(w, form) && !(layout && layoutHolds(layout, child));
    scaled.push_back(
        {child, child->font(), child->testAttribute(Qt::WA_SetFont), byHand, child->geometry()});
    collect(child, form, scaled, kept);
  }
}

}  // namespace

QSize screenSize() {
  if (screenSizeSource()) return screenSizeSource()();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

std::pair<int, int> formScale(const QWidget* form) {
  const QSize ratio = form ? form->property("quilletScale").toSize() : QSize();
  return ratio.isValid() && !ratio.isEmpty() ? std::pair{ratio.width(), ratio.height()}
                                             : std::pair{1, 1};
}

void setScreenSizeSource(std::function<QSize()> source) {
  screenSizeSource() = std::move(source);
}

}  // namespace quillet

namespace {
constexpr char kStoredLeft[] = "quilletStoredLeft";
constexpr char kStoredTop[] = "quilletStoredTop";
}  // namespace

void LoadFormPlacement(QWidget* form, const QString& fileName, const QString& prefix) {
  if (!form) return;
  const auto stored =
      quillet::readFormPlacement(quillet::localPath(fileName), prefix.toStdString());
  if (!stored) return;
  // The stored values are outer bounds. They are applied now, with the frame
  // as far as it is known, and again once the window manager has framed the
  // window; a placement no screen shows any more is brought back then.
  QRect outer(form->pos(), quillet::outerSize(form));
  // Kept for SaveFormPlacement where the window system tells no position.
  if (stored->left) form->setProperty(kStoredLeft, *stored->left);
  if (stored->top) form->setProperty(kStoredTop, *stored->top);
  if (stored->height) outer.setHeight(*stored->height);
  if (stored->left) outer.moveLeft(*stored->left);
  if (stored->top) outer.moveTop(*stored->top);
  if (stored->width) outer.setWidth(*stored->width);
  QPointer<QWidget> w(form);
  quillet::placeWhenFramed(form, [w, outer] {
    if (!w) return;
    const QMargins frame = quillet::frameMargins(w);
    // Measured as large as the window can become, so that all of it is seen.
    const QRect possible(outer.topLeft(),
                         outer.size().expandedTo(w->minimumSizeHint().grownBy(frame)));
    const QRect reachable =
        quillet::reachableBounds(possible, frame.top(), quillet::availableScreenAreas(w));
    w->resize(reachable.size().shrunkBy(frame));
    quillet::moveFrame(w, reachable.topLeft());
  });
  const int screenWidth = quillet::screenSize().width();
  if (screenWidth > 800) ScaleBy(form, screenWidth, 800);
}

void SaveFormPlacement(QWidget* form, const QString& fileName, const QString& prefix) {
  if (!form) return;
  const QRect outer = quillet::outerGeometry(form);
  const std::string path = quillet::localPath(fileName);
  quillet::FormBounds bounds{outer.height(), outer.x(), outer.y(), outer.width()};
  if (!quillet::windowPositionsKnown()) {
    // The position read is no position: the one the form was placed from stays.
    const QVariant left = form->property(kStoredLeft), top = form->property(kStoredTop);
    if (left.isValid()) bounds.left = left.toInt();
    if (top.isValid()) bounds.top = top.toInt();
  }
  quillet::writeFormPlacement(path, prefix.toStdString(), bounds);
}

void CenterFormOver(QWidget* owner, QWidget* dialog) {
  if (!owner || !dialog) return;
  QPointer<QWidget> o(owner), d(dialog);
  // Again once the dialog is framed: its outer size is then known exactly.
  quillet::placeWhenFramed(dialog, [o, d] {
    if (!o || !d) return;
    const QRect ownerFrame = quillet::outerGeometry(o);
    const QSize size = quillet::outerSize(d);
    const QSize screen = quillet::screenSize();
    auto place = [](int ownerStart, int ownerLength, int length, int screenLength) {
      int start = ownerStart + (ownerLength - length) / 2;
      if (screenLength < start + length)
        start = screenLength - length - 20;
      else if (start < 0)
        start = 20;
      return start;
    };
    quillet::moveFrame(
        d, QPoint(place(ownerFrame.x(), ownerFrame.width(), size.width(), screen.width()),
                  place(ownerFrame.y(), ownerFrame.height(), size.height(), screen.height())));
  });
}

void ScaleBy(QWidget* form, int num, int den) {
  using quillet::mulDiv;
  if (!form || num == den || num <= 0 || den <= 0) return;
  const QPoint pos = form->pos();
  const QSize size = form->size();
  std::vector<quillet::Scaled> scaled;
  std::vector<QPointer<QWidget>> kept;
  quillet::collect(form, form, scaled, kept);

  // What keeps its size must not inherit the form's new font.
  for (const auto& w : kept) {
    QFont font = w->font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    w->setFont(font);
  }
  form->setFont(quillet::scaledFont(form->font(), num, den));
  for (const auto& s : scaled) {
    if (!s.widget) continue;
    // From the size before scaling, so a widget that set only part of its
    // font ends where inheritance would have taken it.
    if (s.ownFont) s.widget->setFont(quillet::scaledFont(s.font, num, den));
    if (s.scaleGeometry) {
      const QRect g = s.geometry;
      const int left = mulDiv(g.x(), num, den);
      const int top = mulDiv(g.y(), num, den);
      s.widget->setGeometry(left, top, mulDiv(g.x() + g.width(), num, den) - left,
                            mulDiv(g.y() + g.height(), num, den) - top);
    }
  }

  form->move(pos);
  form->resize(size);

  auto [n, d] = quillet::formScale(form);
  long long total[2] = {static_cast<long long>(n) * num, static_cast<long long>(d) * den};
  const long long g = std::gcd(total[0], total[1]);
  form->setProperty("quilletScale", QSize(int(total[0] / g), int(total[1] / g)));
}
