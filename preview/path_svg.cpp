/*
 * Builds the SVG text of a dry run's path by appending to one string. Each of the two views first
 * takes the bounds of the whole path in its plane, derives one scale and a centre from them, and
 * then maps every point through the same pair of functions. The bounds, the finiteness test and
 * the turn text are open to other drawings too, while the view drawing itself stays local. Title
 * and frame geometry come from the constants, so the views and the page size move together.
 */
#include "preview/path_svg.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "text/format.h"

namespace tolmek::preview {

namespace {

constexpr double kViewSize = 400;  // px, each view is square
constexpr double kMargin = 40;
constexpr double kTitleHeight = 30;

std::string Num(double v) { return text::FormatNumber("%.2f", v); }

// Works one input character at a time, so the ampersand of an entity just written is not escaped
// again.
std::string Escape(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

// One view: frame, axis names, the path scaled into the square at left.
void DrawView(std::string& svg, const DryRunResult& result, Plane plane, double left, int highlightLine) {
  const double top = kTitleHeight + kMargin;
  Bounds b = PathBounds(result, plane);
  // With no finite point the view is centred on the origin instead of on unset bounds.
  if (b.empty) b.Add(0, 0);
  // Equal scale on both axes, so a circle stays a circle.
  const double span = std::max({b.maxH - b.minH, b.maxV - b.minV, 1.0});
  // The 20 px taken off leave 10 px free at each end of the longer extent. A path 190 mm across is
  // drawn at 380 / 190 = 2 px per mm. The span is at least 1 mm, so a path of a single spot does
  // not divide by zero.
  const double scale = (kViewSize - 20) / span;
  const double midH = (b.minH + b.maxH) / 2, midV = (b.minV + b.maxV) / 2;
  // The middle of the bounds lands in the middle of the square, so the shorter extent is centred
  // as well.
  auto sx = [&](double h) { return left + kViewSize / 2 + (h - midH) * scale; };
  auto sy = [&](double v) { return top + kViewSize / 2 - (v - midV) * scale; };  // up is positive

  const char* name = plane == Plane::kXY ? "X-Y" : "X-Z";
  const char* vertical = plane == Plane::kXY ? "Y" : "Z";
  svg += "<g id=\"view-" + std::string(plane == Plane::kXY ? "xy" : "xz") + "\">\n";
  svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(top) + "\" width=\"" + Num(kViewSize) + "\" height=\"" +
         Num(kViewSize) + "\" fill=\"white\" stroke=\"#888\"/>\n";
  svg += "<text x=\"" + Num(left) + "\" y=\"" + Num(top - 8) + "\" font-size=\"14\">" + name + "</text>\n";
  svg += "<text x=\"" + Num(left + kViewSize - 12) + "\" y=\"" + Num(top + kViewSize + 16) +
         "\" font-size=\"12\">X</text>\n";
  svg += "<text x=\"" + Num(left - 14) + "\" y=\"" + Num(top + 12) + "\" font-size=\"12\">" + vertical + "</text>\n";
  svg += "<text x=\"" + Num(left) + "\" y=\"" + Num(top + kViewSize + 16) + "\" font-size=\"11\">" +
         Num(b.minH) + " .. " + Num(b.maxH) + " mm</text>\n";

  auto polyline = [&](const Segment& s, const char* colour, double width) {
    svg += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" + Num(width) + "\"";
    // An envelope is drawn dashed, with the turns it stands for.
    if (s.envelope) svg += " stroke-dasharray=\"6 3\"";
    svg += " data-line=\"" + std::to_string(s.where.listingLine) + "\" points=\"";
    bool first = true;
    for (const PathPoint& p : s.points) {
      // The separator depends on whether a point was written, not on the index, so skipping
      // leading points leaves no stray space.
      if (!IsFinite(p)) continue;
      if (!first) svg += ' ';
      first = false;
      svg += Num(sx(Horizontal(p, plane))) + "," + Num(sy(Vertical(p, plane)));
    }
    svg += "\"/>\n";
    if (s.envelope && !s.points.empty() && IsFinite(s.points.front())) {
      const PathPoint& at = s.points.front();
      svg += "<text class=\"turns\" data-line=\"" + std::to_string(s.where.listingLine) + "\" x=\"" +
             Num(sx(Horizontal(at, plane)) + 4) + "\" y=\"" + Num(sy(Vertical(at, plane)) - 4) +
             "\" font-size=\"11\" fill=\"" + colour + "\">" + TurnsText(s.turns) + "</text>\n";
    }
  };
  // Two passes: SVG paints later elements over earlier ones, so the highlighted line's segments
  // must be written last to stay visible where paths overlap.
  for (const Segment& s : result.segments) {
    if (s.where.listingLine != highlightLine) polyline(s, "#1f5fbf", 1.2);
  }
  for (const Segment& s : result.segments) {
    if (s.where.listingLine == highlightLine) polyline(s, "#e0301e", 2.5);
  }
  svg += "</g>\n";
}

}  // namespace

bool IsFinite(const PathPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

std::string TurnsText(double turns) { return text::FormatNumber("%.1f", turns) + " turns"; }

void Bounds::Add(double h, double v) {
  // One NaN or infinity would spoil the scale of the entire view, so the pair is dropped if either
  // coordinate is bad.
  if (!std::isfinite(h) || !std::isfinite(v)) return;
  // The first point sets all four limits. Comparing it with the initial zeros would pull the
  // origin into the extent of a path that never goes near it.
  if (empty) {
    minH = maxH = h;
    minV = maxV = v;
    empty = false;
    return;
  }
  minH = std::min(minH, h);
  maxH = std::max(maxH, h);
  minV = std::min(minV, v);
  maxV = std::max(maxV, v);
}

Bounds PathBounds(const DryRunResult& result, Plane plane) {
  Bounds b;
  for (const Segment& s : result.segments) {
    for (const PathPoint& p : s.points) b.Add(Horizontal(p, plane), Vertical(p, plane));
  }
  return b;
}

std::string PathSvg(const DryRunResult& result, int highlightLine, const std::string& title) {
  // Two views with a margin before, between and after them: 2 * 400 + 3 * 40 = 920 px. The second
  // view therefore starts at 2 * 40 + 400 = 480 px.
  const double width = 2 * kViewSize + 3 * kMargin;
  const double height = kTitleHeight + kViewSize + 2 * kMargin;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
         "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#f4f4f4\"/>\n";
  svg += "<text x=\"" + Num(kMargin) + "\" y=\"24\" font-size=\"15\">" + Escape(title) + "</text>\n";
  DrawView(svg, result, Plane::kXY, kMargin, highlightLine);
  DrawView(svg, result, Plane::kXZ, 2 * kMargin + kViewSize, highlightLine);
  svg += "</svg>\n";
  return svg;
}

}  // namespace tolmek::preview
