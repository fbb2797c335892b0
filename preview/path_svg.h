#pragma once
// The drawing of a dry run as SVG: the X-Y view (from above) and the X-Z view
// (from the front) side by side, each scaled to its path, the segments of
// one listing line drawn in the highlight colour, an envelope dashed and
// labelled with its turns.
#include <string>

#include "preview/dry_run.h"

namespace tolmek::preview {

// The two views of the drawing.
enum class Plane { kXY, kXZ };

// The coordinates of a point in a view: horizontal X, vertical Y or Z.
inline double Horizontal(const PathPoint& p, Plane) { return p.x; }
inline double Vertical(const PathPoint& p, Plane plane) { return plane == Plane::kXY ? p.y : p.z; }

// Whether every coordinate of a point is a finite number; a drawing leaves
// out any point that is not.
bool IsFinite(const PathPoint& p);

// The turns an envelope stands for, as the drawing labels it: "477.3 turns".
std::string TurnsText(double turns);

// The extent of points; points that are not finite add nothing.
struct Bounds {
  double minH = 0, maxH = 0, minV = 0, maxV = 0;
  bool empty = true;
  void Add(double h, double v);
};
// The extent of every segment in a view, and of the start point.
Bounds PathBounds(const DryRunResult& result, Plane plane);

// highlightLine 0: nothing highlighted. title: a line of text above the views.
std::string PathSvg(const DryRunResult& result, int highlightLine, const std::string& title);

}  // namespace tolmek::preview
