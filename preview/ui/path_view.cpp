/*
 * Shows one view of a dry run's path and lets the user zoom and pan it. The whole view state is a
 * scale and the path point at the widget's centre; ToWidget and ToPath convert between pixels and
 * millimetres from these, and are inverses of each other. Mouse, wheel and key events only change
 * that state and ask for a repaint, and paintEvent draws the grid and the segments from it. A flag
 * remembers whether the view is still fitted, so that a resize fits it again only until the user
 * zooms or pans.
 */
#include "preview/ui/path_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tolmek::preview {

namespace {

constexpr double kMinScale = 1e-3;  // px per mm
constexpr double kMaxScale = 1e5;
constexpr double kZoomStep = 1.25;
constexpr int kMarginPx = 16;

// A grid step of 1, 2 or 5 times a power of ten, about 60 px apart.
double GridStep(double scale) {
  // The smallest step of at least 60 px is taken, so lines lie from 60 to about 150 px apart. At 2
  // px per mm, raw is 30 and power 10; 10 and 20 are too small, so the step is 50 mm, or 100 px.
  const double raw = 60.0 / scale;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  // Reached when raw is more than five times the power: 7 gives 10.
  return 10.0 * power;
}

QString Mm(double v) { return QString::number(v, 'g', 6); }

}  // namespace

PathView::PathView(Plane plane, QWidget* parent) : QWidget(parent), plane_(plane) {
  // Without a focus policy that accepts clicks and Tab, the widget would not get the keys handled
  // in keyPressEvent.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  setAccessibleName(plane == Plane::kXY ? tr("X-Y 路徑圖") : tr("X-Z 路徑圖"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QString PathView::TurnsLabel(double turns) { return tr("%1 圈").arg(turns, 0, 'f', 1); }

void PathView::SetResult(const DryRunResult* result) {
  // Only the pointer is kept, and every repaint reads through it, so the result must outlive the
  // view or be replaced by another or by null first.
  result_ = result;
  Fit();
}

void PathView::SetHighlightLine(int listingLine) {
  if (highlightLine_ == listingLine) return;
  highlightLine_ = listingLine;
  update();
}

int PathView::HighlightedSegments() const {
  if (result_ == nullptr || highlightLine_ <= 0) return 0;
  return static_cast<int>(result_->SegmentsOfLine(highlightLine_).size());
}

void PathView::Fit() {
  fitted_ = true;
  Bounds b = result_ ? PathBounds(*result_, plane_) : Bounds{};
  if (b.empty) b.Add(0, 0);
  const double spanH = std::max(b.maxH - b.minH, 1.0);
  const double spanV = std::max(b.maxV - b.minV, 1.0);
  // The floor of 10 px keeps the scale positive when the widget is smaller than its two margins.
  const double w = std::max(width() - 2 * kMarginPx, 10);
  const double h = std::max(height() - 2 * kMarginPx, 10);
  // The tighter direction decides, so the whole path fits. With 388 px each way and a path of 194
  // by 97 mm, the ratios are 2 and 4, and the scale becomes 2.
  scale_ = std::clamp(std::min(w / spanH, h / spanV), kMinScale, kMaxScale);
  centre_ = QPointF((b.minH + b.maxH) / 2, (b.minV + b.maxV) / 2);
  update();
}

void PathView::ZoomBy(double factor) { ZoomAbout(QPointF(width() / 2.0, height() / 2.0), factor); }

void PathView::ZoomAbout(QPointF widgetPoint, double factor) {
  // The path point under widgetPoint stays under it.
  const QPointF before = ToPath(widgetPoint);
  scale_ = std::clamp(scale_ * factor, kMinScale, kMaxScale);
  // The same pixel now gives another path point, because the scale has changed; the difference is
  // added to the centre. For a pixel 100 px right of a centre at 0, going from scale 1 to 2 gives
  // 100 before and 50 after, so the centre moves to 50. At a scale limit both agree and nothing
  // shifts.
  const QPointF after = ToPath(widgetPoint);
  centre_ += before - after;
  fitted_ = false;
  update();
}

void PathView::PanByPixels(QPointF delta) {
  // Dragging right moves the drawing right: the centre moves left.
  centre_ += QPointF(-delta.x() / scale_, delta.y() / scale_);
  fitted_ = false;
  update();
}

QPointF PathView::ToWidget(double h, double v) const {
  // Widget y grows downwards while path values grow upwards, hence the minus sign for the
  // vertical.
  return QPointF(width() / 2.0 + (h - centre_.x()) * scale_, height() / 2.0 - (v - centre_.y()) * scale_);
}

QPointF PathView::ToWidget(const PathPoint& p) const { return ToWidget(Horizontal(p, plane_), Vertical(p, plane_)); }

QPointF PathView::ToPath(QPointF w) const {
  return QPointF(centre_.x() + (w.x() - width() / 2.0) / scale_, centre_.y() - (w.y() - height() / 2.0) / scale_);
}

void PathView::DrawGrid(QPainter& painter) const {
  const double step = GridStep(scale_);
  const QPointF topLeft = ToPath(QPointF(0, 0));
  const QPointF bottomRight = ToPath(QPointF(width(), height()));
  painter.setFont(QFont(painter.font().family(), 8));
  for (double h = std::ceil(topLeft.x() / step) * step; h <= bottomRight.x(); h += step) {
    const double x = ToWidget(h, 0).x();
    // Adding up steps can miss zero by a rounding error, so the line within half a step of zero
    // counts as the axis: it is drawn darker and labelled 0.
    painter.setPen(QPen(std::fabs(h) < step / 2 ? QColor(150, 150, 150) : QColor(228, 228, 228), 1));
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    painter.setPen(QColor(120, 120, 120));
    painter.drawText(QPointF(x + 2, height() - 4), Mm(std::fabs(h) < step / 2 ? 0.0 : h));
  }
  // The bottom edge holds the smaller value, so the loop starts there and climbs to the top edge.
  for (double v = std::ceil(bottomRight.y() / step) * step; v <= topLeft.y(); v += step) {
    const double y = ToWidget(0, v).y();
    painter.setPen(QPen(std::fabs(v) < step / 2 ? QColor(150, 150, 150) : QColor(228, 228, 228), 1));
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
    painter.setPen(QColor(120, 120, 120));
    painter.drawText(QPointF(2, y - 2), Mm(std::fabs(v) < step / 2 ? 0.0 : v));
  }
  const QString axes = plane_ == Plane::kXY ? QStringLiteral("X → / Y ↑ (mm)") : QStringLiteral("X → / Z ↑ (mm)");
  painter.setPen(QColor(80, 80, 80));
  painter.drawText(QRectF(0, 4, width() - 6, 16), Qt::AlignRight | Qt::AlignTop, axes);
}

void PathView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing, true);
  DrawGrid(painter);
  if (result_ == nullptr) return;

  // A point that is not finite is left out of the drawing.
  auto pathOf = [this](const Segment& s) {
    QPainterPath path;
    bool started = false;
    for (const PathPoint& p : s.points) {
      if (!IsFinite(p)) continue;
      if (started) path.lineTo(ToWidget(p));
      else path.moveTo(ToWidget(p));
      started = true;
    }
    return path;
  };
  // An envelope is drawn dashed, labelled with the turns it stands for.
  auto draw = [&](const Segment& s, QPen pen) {
    if (s.envelope) pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawPath(pathOf(s));
    if (s.envelope && !s.points.empty() && IsFinite(s.points.front())) {
      painter.drawText(ToWidget(s.points.front()) + QPointF(4, -4), TurnsLabel(s.turns));
    }
  };
  painter.setBrush(Qt::NoBrush);
  const QPen plain(QColor(31, 95, 191), 1.2);
  // The highlighted segments come in a second pass, so that they are painted over the plain ones.
  for (const Segment& s : result_->segments) {
    if (s.where.listingLine != highlightLine_) draw(s, plain);
  }
  const QPen highlight(QColor(224, 48, 30), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  for (const Segment& s : result_->segments) {
    if (s.where.listingLine == highlightLine_) draw(s, highlight);
  }
  // Where the cycle starts: a small green circle.
  if (!result_->segments.empty() && IsFinite(result_->segments.front().points.front())) {
    painter.setPen(QPen(QColor(20, 140, 60), 2));
    painter.drawEllipse(ToWidget(result_->segments.front().points.front()), 4, 4);
  }
}

void PathView::resizeEvent(QResizeEvent*) {
  if (fitted_) Fit();
}

void PathView::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 units for a usual wheel notch. Finer wheels send fractions: 60 units are half a
  // notch and zoom by the square root of 1.25, so two of them equal one full step.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0) ZoomAbout(event->position(), std::pow(kZoomStep, notches));
  event->accept();
}

void PathView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = true;
    lastDrag_ = event->position();
    setCursor(Qt::ClosedHandCursor);
  }
}

void PathView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  PanByPixels(event->position() - lastDrag_);
  // Each move pans by the distance since the previous event, so this must follow the pan or the
  // same distance would be counted again.
  lastDrag_ = event->position();
}

void PathView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = false;
    unsetCursor();
  }
}

void PathView::mouseDoubleClickEvent(QMouseEvent*) { Fit(); }

void PathView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: ZoomBy(kZoomStep); break;
    case Qt::Key_Minus: ZoomBy(1.0 / kZoomStep); break;
    // An arrow key moves the drawing, not the window over it: Left shifts the path 20 px to the
    // left.
    case Qt::Key_Left: PanByPixels(QPointF(-20, 0)); break;
    case Qt::Key_Right: PanByPixels(QPointF(20, 0)); break;
    case Qt::Key_Up: PanByPixels(QPointF(0, -20)); break;
    case Qt::Key_Down: PanByPixels(QPointF(0, 20)); break;
    case Qt::Key_0: Fit(); break;
    // Returns before the accept below, so the base class decides whether the key goes on to the
    // parent widget.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

}  // namespace tolmek::preview
