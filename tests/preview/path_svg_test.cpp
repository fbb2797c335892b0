// The SVG drawing of a dry run: both views, every segment in each, the
// highlighted line in its own colour, the title escaped.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "preview/path_svg.h"

namespace tolmek::preview {
namespace {

// The search resumes one character after the start of a hit, not after its end, so occurrences
// that overlap are counted separately.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

DryRunResult TwoSegments() {
  DryRunResult r;
  Segment a;
  a.where = StepWhere{1, 0, 1};
  a.points = {PathPoint{0, 0, 0}, PathPoint{10, 5, 0}};
  Segment b;
  b.where = StepWhere{3, 0, 3};
  b.points = {PathPoint{10, 5, 0}, PathPoint{10, 5, 2}, PathPoint{0, 0, 2}};
  r.segments = {a, b};
  return r;
}

TEST(PathSvg, DrawsEverySegmentInBothViews) {
  const std::string svg = PathSvg(TwoSegments(), 0, "t");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_EQ(Count(svg, "<polyline"), 4);
  EXPECT_EQ(Count(svg, "id=\"view-xy\""), 1);
  EXPECT_EQ(Count(svg, "id=\"view-xz\""), 1);
  EXPECT_EQ(Count(svg, "#e0301e"), 0);
}

TEST(PathSvg, HighlightsTheSegmentsOfTheSelectedLine) {
  const std::string svg = PathSvg(TwoSegments(), 3, "t");
  EXPECT_EQ(Count(svg, "stroke=\"#e0301e\""), 2);  // line 3 in each view
  EXPECT_EQ(Count(svg, "data-line=\"3\""), 2);
  EXPECT_EQ(Count(svg, "data-line=\"1\""), 2);
}

TEST(PathSvg, EscapesTheTitle) {
  const std::string svg = PathSvg(TwoSegments(), 0, "a<b & \"c\"");
  EXPECT_NE(svg.find("a&lt;b &amp; &quot;c&quot;"), std::string::npos);
}

TEST(PathSvg, BoundsCoverEveryPointOfAView) {
  // Here H is X and V is Z. Had Y been taken for the vertical, maxV would be 5 instead of 2.
  const Bounds xz = PathBounds(TwoSegments(), Plane::kXZ);
  EXPECT_EQ(xz.minH, 0);
  EXPECT_EQ(xz.maxH, 10);
  EXPECT_EQ(xz.minV, 0);
  EXPECT_EQ(xz.maxV, 2);
  EXPECT_TRUE(PathBounds(DryRunResult{}, Plane::kXY).empty);
}

TEST(PathSvg, EnvelopeIsDashedAndLabelledWithItsTurns) {
  DryRunResult r = TwoSegments();
  r.segments[1].envelope = true;
  // The label keeps one decimal: 68754.94 is drawn as 68754.9.
  r.segments[1].turns = 68754.94;
  const std::string svg = PathSvg(r, 0, "t");
  EXPECT_EQ(Count(svg, "stroke-dasharray"), 2);  // one polyline in each view
  EXPECT_EQ(Count(svg, ">68754.9 turns</text>"), 2);
  EXPECT_EQ(Count(svg, "class=\"turns\" data-line=\"3\""), 2);
}

TEST(PathSvg, NoPointThatIsNotFiniteReachesTheDrawing) {
  DryRunResult r = TwoSegments();
  r.segments[1].points.push_back(PathPoint{std::numeric_limits<float>::quiet_NaN(), 1, 1});
  r.segments[1].points.push_back(PathPoint{1, std::numeric_limits<float>::infinity(), 1});
  const std::string svg = PathSvg(r, 0, "t");
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
  const Bounds xy = PathBounds(r, Plane::kXY);
  // The infinite Y of the last point would otherwise push maxV past 5 and ruin the scale of the
  // view.
  EXPECT_EQ(xy.maxH, 10);
  EXPECT_EQ(xy.maxV, 5);
}

}  // namespace
}  // namespace tolmek::preview
