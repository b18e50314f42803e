#include "editing/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kInk(40, 52, 70);
const QColor kPaper(255, 255, 255);
const QColor kAccent(40, 110, 200);

void page(QPainter& p, QRectF r) {
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 4, r.top());
  path.lineTo(r.right(), r.top() + 4);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setBrush(kPaper);
  p.setPen(QPen(kInk, 1.2));
  p.drawPath(path);
}

void textLines(QPainter& p, int x0, int x1, int y0, int n, int step, int align) {
  p.setPen(QPen(kInk, 1.6));
  for (int i = 0; i < n; ++i) {
    const int w = (i % 2) ? (x1 - x0) * 2 / 3 : (x1 - x0);
    int left = x0;
    if (align == 1) left = x0 + (x1 - x0 - w) / 2;
    if (align == 2) left = x1 - w;
    p.drawLine(left, y0 + i * step, left + w, y0 + i * step);
  }
}

void arrow(QPainter& p, QPointF from, QPointF to) {
  p.setPen(QPen(kAccent, 2));
  p.drawLine(from, to);
  const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
  const QPointF n(-d.y(), d.x());
  QPolygonF head;
  head << to + d * 2 << to - d * 3 + n * 3 << to - d * 3 - n * 3;
  p.setBrush(kAccent);
  p.setPen(Qt::NoPen);
  p.drawPolygon(head);
}

void draw(QPainter& p, Glyph g) {
  switch (g) {
    case Glyph::New:
      page(p, QRectF(5.5, 3.5, 13, 17));
      break;
    case Glyph::Open:
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(QRectF(3.5, 7.5, 16, 11));
      p.setBrush(QColor(250, 220, 120));
      p.drawPolygon(QPolygonF{{5.5, 10.5}, {21.5, 10.5}, {19.5, 18.5}, {3.5, 18.5}});
      break;
    case Glyph::Save:
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(kAccent);
      p.drawRect(QRectF(4.5, 4.5, 15, 15));
      p.setBrush(kPaper);
      p.drawRect(QRectF(7.5, 4.5, 9, 6));
      p.drawRect(QRectF(7.5, 13.5, 9, 6));
      break;
    case Glyph::Undo: {
      p.setPen(QPen(kAccent, 2));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(6, 7, 13, 11), 90 * 16, -200 * 16);
      arrow(p, QPointF(10, 7), QPointF(6, 7));
      break;
    }
    case Glyph::Find:
      p.setPen(QPen(kInk, 2));
      p.setBrush(QColor(220, 235, 250));
      p.drawEllipse(QRectF(4.5, 4.5, 10, 10));
      p.drawLine(QPointF(13, 13), QPointF(19.5, 19.5));
      break;
    case Glyph::Replace:
      p.setPen(QPen(kInk, 1.6));
      p.drawText(QRectF(2, 2, 12, 12), Qt::AlignCenter, "a");
      p.drawText(QRectF(11, 10, 12, 12), Qt::AlignCenter, "b");
      arrow(p, QPointF(8, 16), QPointF(11, 19));
      break;
    case Glyph::Properties:
      page(p, QRectF(5.5, 3.5, 13, 17));
      p.setPen(QPen(kAccent, 1.2));
      p.drawText(QRectF(5, 6, 14, 12), Qt::AlignCenter, "T");
      break;
    case Glyph::SelectAll:
      p.setPen(QPen(kInk, 1, Qt::DashLine));
      p.setBrush(QColor(200, 220, 245));
      p.drawRect(QRectF(4.5, 4.5, 15, 15));
      textLines(p, 7, 17, 8, 4, 3, 0);
      break;
    case Glyph::Cut:
      p.setPen(QPen(kInk, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(4.5, 14.5, 5, 5));
      p.drawEllipse(QRectF(14.5, 14.5, 5, 5));
      p.drawLine(QPointF(8.5, 15), QPointF(16, 4));
      p.drawLine(QPointF(15.5, 15), QPointF(8, 4));
      break;
    case Glyph::Copy:
      page(p, QRectF(4.5, 3.5, 10, 13));
      page(p, QRectF(9.5, 7.5, 10, 13));
      break;
    case Glyph::Paste:
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(QColor(190, 150, 100));
      p.drawRect(QRectF(4.5, 5.5, 13, 15));
      p.setBrush(QColor(150, 150, 150));
      p.drawRect(QRectF(8.5, 3.5, 5, 4));
      page(p, QRectF(10.5, 10.5, 9, 11));
      break;
    case Glyph::Delete:
      p.setPen(QPen(QColor(200, 40, 40), 2.4));
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
    case Glyph::About:
      p.setPen(QPen(kAccent, 1.4));
      p.setBrush(QColor(225, 238, 252));
      p.drawEllipse(QRectF(3.5, 3.5, 17, 17));
      {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(13);
        p.setFont(f);
      }
      p.drawText(QRectF(3.5, 3.5, 17, 17), Qt::AlignCenter, "?");
      break;
    case Glyph::Color: {
      QFont f = p.font();
      f.setBold(true);
      f.setPixelSize(14);
      p.setFont(f);
      p.setPen(kInk);
      p.drawText(QRectF(4, 1, 16, 16), Qt::AlignCenter, "A");
      p.fillRect(QRectF(4, 17, 16, 4), QColor(210, 30, 30));
      break;
    }
    case Glyph::AlignLeft:
      textLines(p, 4, 20, 6, 5, 3, 0);
      break;
    case Glyph::AlignCenter:
      textLines(p, 4, 20, 6, 5, 3, 1);
      break;
    case Glyph::AlignRight:
      textLines(p, 4, 20, 6, 5, 3, 2);
      break;
    case Glyph::IndentIncrease:
      textLines(p, 10, 20, 6, 5, 3, 0);
      arrow(p, QPointF(3, 12), QPointF(7, 12));
      break;
    case Glyph::IndentDecrease:
      textLines(p, 10, 20, 6, 5, 3, 0);
      arrow(p, QPointF(8, 12), QPointF(4, 12));
      break;
    case Glyph::None:
      break;
  }
}

}  // namespace

QIcon glyphIcon(Glyph g) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  {
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, g);
  }
  return QIcon(pm);
}
