#pragma once
// PathView: one view of a dry run's path, X across and Y (from above) or Z
// (from the front) up, drawn with QPainter on a millimetre grid. The
// segments of the highlighted listing line stand out in red. The wheel and
// the zoom calls zoom about a point, dragging pans, a double click fits the
// whole path into the view again.
#include <QPointF>
#include <QWidget>

#include "preview/dry_run.h"
#include "preview/path_svg.h"

namespace tolmek::preview {

class PathView final : public QWidget {
  Q_OBJECT
 public:
  PathView(Plane plane, QWidget* parent = nullptr);

  void SetResult(const DryRunResult* result);
  void SetHighlightLine(int listingLine);
  int highlightLine() const { return highlightLine_; }
  // The number of segments drawn highlighted.
  int HighlightedSegments() const;

  // Pixels per millimetre, and the millimetre point at the view's centre.
  double scale() const { return scale_; }
  QPointF centre() const { return centre_; }
  void ZoomBy(double factor);  // about the centre of the view
  void PanByPixels(QPointF delta);
  void Fit();

  // The label of an envelope: the turns it stands for.
  static QString TurnsLabel(double turns);

  // Where a point of the path lands in the widget.
  QPointF ToWidget(const PathPoint& p) const;

  QSize sizeHint() const override { return {420, 420}; }
  QSize minimumSizeHint() const override { return {160, 160}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ZoomAbout(QPointF widgetPoint, double factor);
  QPointF ToWidget(double h, double v) const;
  QPointF ToPath(QPointF widgetPoint) const;
  void DrawGrid(QPainter& painter) const;

  Plane plane_;
  const DryRunResult* result_ = nullptr;
  int highlightLine_ = 0;
  double scale_ = 1.0;
  QPointF centre_;
  bool fitted_ = false;
  bool dragging_ = false;
  QPointF lastDrag_;
};

}  // namespace tolmek::preview
