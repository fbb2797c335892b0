/*
 * Draws the icon from fractions of its side, so one routine serves the four sizes that
 * ApplicationIcon collects.
 */
#include "app/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace tolmek::app {

QPixmap DrawApplicationIcon(int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's content is undefined until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  // Bobbin flanges.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(60, 60, 70));
  painter.drawRect(QRectF(0.12 * s, 0.12 * s, 0.12 * s, 0.76 * s));
  painter.drawRect(QRectF(0.76 * s, 0.12 * s, 0.12 * s, 0.76 * s));
  // Copper windings.
  painter.setBrush(QColor(196, 110, 40));
  painter.drawRect(QRectF(0.24 * s, 0.24 * s, 0.52 * s, 0.52 * s));
  // At 64 pixels the line is 2 wide; at 16 the computed 0.5 is raised to 1.
  painter.setPen(QPen(QColor(120, 60, 15), qMax<qreal>(1.0, s / 32)));
  for (int i = 1; i < 6; ++i) {
    // Five lines cut the windings into six equal strips.
    const qreal x = 0.24 * s + i * 0.52 * s / 6;
    painter.drawLine(QPointF(x, 0.24 * s), QPointF(x, 0.76 * s));
  }
  return pixmap;
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) icon.addPixmap(DrawApplicationIcon(size));
  return icon;
}

}  // namespace tolmek::app
