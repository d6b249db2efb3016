// Writes the layout lists, the mask pictures of shaped layouts and their cell
// outline files into the folder given as the only argument. Cell outlines are
// numbered in the order the contour finder returns the mask's cells, which is
// the order the layout engine gives the cells of a project.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Side of the square in which the shape templates are drawn. Masks scale it to their pixel size;
// outline files keep these coordinates unscaled.
constexpr double unitSide = 1024;
// Pixels of black drawn along the cell edges. The gap makes neighbouring cells separate white
// areas, which contourOrder relies on to find one contour per cell.
constexpr int borderWidth = 6;
constexpr double pi = 3.14159265358979323846;

using Polygon = std::vector<cv::Point2d>;

// ---- property list text -------------------------------------------------------------

struct Value {
  // Tells writeValue which of the members below to write; the others keep their defaults and are
  // ignored.
  enum Kind { String, Integer, Boolean, Array, Dictionary } kind = String;
  std::string text;
  long number = 0;
  bool flag = false;
  std::vector<Value> items;
  // Pairs in a vector rather than a map, so keys are written in the order they were added and the
  // output stays the same from run to run.
  std::vector<std::pair<std::string, Value>> entries;
};

Value str(std::string text) {
  Value v;
  v.kind = Value::String;
  v.text = std::move(text);
  return v;
}
Value integer(long number) {
  Value v;
  v.kind = Value::Integer;
  v.number = number;
  return v;
}
Value boolean(bool flag) {
  Value v;
  v.kind = Value::Boolean;
  v.flag = flag;
  return v;
}
Value array(std::vector<Value> items) {
  Value v;
  v.kind = Value::Array;
  v.items = std::move(items);
  return v;
}
Value dict(std::vector<std::pair<std::string, Value>> entries) {
  Value v;
  v.kind = Value::Dictionary;
  v.entries = std::move(entries);
  return v;
}

// Enough for text between tags, where quotes need no escape. It works byte by byte, which leaves
// UTF-8 intact because the bytes of its multi-byte characters never equal these three signs.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// Recurses into arrays and dictionaries, one tab deeper per level. A dictionary's key and its
// value are written one after the other at the same depth, since a property list pairs them by
// position alone.
void writeValue(std::ostream& out, const Value& value, int depth) {
  const std::string indent(depth, '\t');
  switch (value.kind) {
    case Value::String:
      out << indent << "<string>" << escaped(value.text) << "</string>\n";
      break;
    case Value::Integer:
      out << indent << "<integer>" << value.number << "</integer>\n";
      break;
    case Value::Boolean:
      out << indent << (value.flag ? "<true/>" : "<false/>") << "\n";
      break;
    case Value::Array:
      out << indent << "<array>\n";
      for (const Value& item : value.items) writeValue(out, item, depth + 1);
      out << indent << "</array>\n";
      break;
    case Value::Dictionary:
      out << indent << "<dict>\n";
      for (const auto& [key, item] : value.entries) {
        out << indent << "\t<key>" << escaped(key) << "</key>\n";
        writeValue(out, item, depth + 1);
      }
      out << indent << "</dict>\n";
      break;
  }
}

void writePlist(const std::string& path, const Value& root) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\">\n";
  writeValue(out, root, 0);
  out << "</plist>\n";
}

// ---- classic and special layouts -------------------------------------------------------

struct Classic {
  int id;
  bool rowsFirst;
  // Whole numbers in even layouts; in uneven ones, fractions joined by semicolons.
  std::vector<std::string> partitions;
  bool notEvenly = false;
};

// One cell on a grid of `columns` by `rows`, with position and size counted in grid units: 3, 3,
// 0, 0, 2, 2 covers the left two thirds of the top two thirds.
struct Placement {
  int columns, rows, x, y, w, h;
};

struct Special {
  int id;
  bool rowsFirst;
  std::vector<Placement> placements;  // listed in the engine's sorted order
};

Value classicValue(const Classic& layout) {
  std::vector<Value> parts;
  // Uneven partitions have to stay text: std::stol would read "0.4" as 0 and drop everything after
  // the first number of "0.3333;0.6667".
  for (const std::string& p : layout.partitions) parts.push_back(layout.notEvenly ? str(p) : integer(std::stol(p)));
  std::vector<std::pair<std::string, Value>> entries = {{"identifier", str(std::to_string(layout.id))},
                                                        {"rowsFirst", boolean(layout.rowsFirst)},
                                                        {"partitions", array(parts)}};
  // Written for uneven layouts alone, so an even layout is one without this key.
  if (layout.notEvenly) entries.push_back({"notEvenly", boolean(true)});
  return dict(entries);
}

// The ends are left out, so ranges that merely touch do not overlap: for 0 to 1 and 1 to 2, the
// smaller end 1 is not above the larger start 1. Cells meeting at a corner are therefore no
// neighbours.
bool overlapOpen(int a0, int a1, int b0, int b1) { return std::min(a1, b1) > std::max(a0, b0); }

// Writes each cell's place and, for each side, the indices of the cells that touch it there. The
// layout comes by value because its cells are sorted here, and the sort has to come first, as the
// indices are positions in the sorted list. In layout 107, cell 0 gets right "1;2", cell 1 gets
// left "0" and bottom "2", and cell 2 gets left "0" and top "1".
Value specialValue(Special layout) {
  // The engine sorts cells by top then left (rows first) or left then top; list them so.
  std::stable_sort(layout.placements.begin(), layout.placements.end(), [&](const Placement& a, const Placement& b) {
    // Positions are compared as fractions of the whole, not as grid units.
    const double ay = double(a.y) / a.rows, by = double(b.y) / b.rows;
    const double ax = double(a.x) / a.columns, bx = double(b.x) / b.columns;
    return layout.rowsFirst ? std::tie(ay, ax) < std::tie(by, bx) : std::tie(ax, ay) < std::tie(bx, by);
  });
  const auto& cells = layout.placements;
  std::vector<Value> partitions, left, right, top, bottom;
  for (const Placement& p : cells) {
    partitions.push_back(str(std::to_string(p.columns) + ";" + std::to_string(p.rows) + ";" + std::to_string(p.x) +
                             ";" + std::to_string(p.y) + ";" + std::to_string(p.w) + ";" + std::to_string(p.h)));
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Placement& a = cells[i];
    std::string l, r, t, b;
    const auto add = [](std::string& list, std::size_t j) { list += (list.empty() ? "" : ";") + std::to_string(j); };
    for (std::size_t j = 0; j < cells.size(); ++j) {
      if (j == i) continue;
      const Placement& o = cells[j];
      // Sharing a side takes two things: overlapping ranges along it and edges at the same
      // coordinate. The edges are compared as plain grid units, so the cells of one layout must
      // all use the same columns and rows.
      if (overlapOpen(a.y, a.y + a.h, o.y, o.y + o.h)) {
        if (o.x + o.w == a.x) add(l, j);
        if (a.x + a.w == o.x) add(r, j);
      }
      if (overlapOpen(a.x, a.x + a.w, o.x, o.x + o.w)) {
        if (o.y + o.h == a.y) add(t, j);
        if (a.y + a.h == o.y) add(b, j);
      }
    }
    // An empty string stands for a side with no neighbour, so the four lists keep one item per
    // cell and line up with the partitions.
    left.push_back(str(l));
    right.push_back(str(r));
    top.push_back(str(t));
    bottom.push_back(str(b));
  }
  return dict({{"identifier", str(std::to_string(layout.id))},
               {"special", boolean(true)},
               {"rowsFirst", boolean(layout.rowsFirst)},
               {"partitions", array(partitions)},
               {"left", array(left)},
               {"right", array(right)},
               {"top", array(top)},
               {"bottom", array(bottom)}});
}

// The list order is the order in the property list, where the special layouts follow. Both kinds
// share one list, so a new id must be free in both functions.
std::vector<Classic> classicLayouts() {
  // The two short forms differ in rowsFirst alone and leave notEvenly false; fractions have to go
  // through `uneven`.
  const auto rf = [](int id, std::vector<std::string> p) { return Classic{id, true, std::move(p)}; };
  const auto cf = [](int id, std::vector<std::string> p) { return Classic{id, false, std::move(p)}; };
  const auto uneven = [](int id, bool rowsFirst, std::vector<std::string> p) {
    return Classic{id, rowsFirst, std::move(p), true};
  };
  return {rf(0, {"0"}),
          rf(1, {"1"}),
          rf(2, {"0", "0"}),
          rf(3, {"1", "1"}),
          rf(4, {"2"}),
          rf(5, {"0", "0", "0"}),
          rf(6, {"0", "1"}),
          rf(7, {"1", "0"}),
          cf(8, {"0", "1"}),
          cf(9, {"1", "0"}),
          rf(10, {"2", "2"}),
          cf(11, {"2", "2"}),
          rf(12, {"2", "2", "2"}),
          rf(13, {"3"}),
          rf(14, {"0", "0", "0", "0"}),
          rf(15, {"3", "3"}),
          rf(16, {"1", "1", "1"}),
          cf(17, {"1", "1", "1"}),
          rf(18, {"3", "3", "3", "3"}),
          rf(19, {"0", "2"}),
          rf(20, {"2", "0"}),
          cf(23, {"0", "2"}),
          cf(24, {"2", "0"}),
          rf(25, {"1", "2"}),
          rf(26, {"2", "1"}),
          rf(27, {"0", "1", "0"}),
          cf(28, {"0", "1", "0"}),
          rf(29, {"1", "0", "1"}),
          cf(30, {"1", "0", "1"}),
          rf(31, {"2", "2", "2", "2"}),
          rf(32, {"3", "3", "3"}),
          rf(37, {"4", "4"}),
          rf(38, {"4", "4", "4", "4", "4"}),
          rf(39, {"1", "2", "1"}),
          cf(43, {"1", "2", "1"}),
          rf(47, {"0", "3"}),
          rf(52, {"3", "0"}),
          cf(53, {"0", "3"}),
          cf(54, {"3", "0"}),
          rf(55, {"2", "3"}),
          rf(56, {"3", "2"}),
          rf(57, {"1", "1", "1", "1"}),
          cf(68, {"1", "1", "1", "1"}),
          rf(69, {"2", "1", "2"}),
          rf(78, {"5", "5", "5"}),
          rf(79, {"5", "5", "5", "5", "5", "5"}),
          rf(80, {"0", "2", "0"}),
          cf(82, {"0", "2", "0"}),
          uneven(97, true, {"0.4"}),
          uneven(98, true, {"0.6"}),
          uneven(99, true, {"0.3333;0.6667", "0.5"}),
          uneven(100, false, {"0.25;0.5", "0.5"}),
          uneven(101, true, {"0.7", "0.3"}),
          uneven(102, false, {"0.35", "0.65"})};
}

// Each row gives columns, rows, x, y, w and h. The cells of a layout fill its grid without
// overlap: in layout 109 the areas 4, 1, 1, 1, 1 and 1 make up the 9 units of a 3 by 3 grid.
// Nothing checks this when a layout is added.
std::vector<Special> specialLayouts() {
  return {
      {107, true, {{2, 2, 0, 0, 1, 2}, {2, 2, 1, 0, 1, 1}, {2, 2, 1, 1, 1, 1}}},
      {108, true, {{2, 2, 0, 0, 1, 1}, {2, 2, 1, 0, 1, 2}, {2, 2, 0, 1, 1, 1}}},
      {109,
       true,
       {{3, 3, 0, 0, 2, 2},
        {3, 3, 2, 0, 1, 1},
        {3, 3, 2, 1, 1, 1},
        {3, 3, 0, 2, 1, 1},
        {3, 3, 1, 2, 1, 1},
        {3, 3, 2, 2, 1, 1}}},
      {110, true, {{2, 2, 0, 0, 2, 1}, {2, 2, 0, 1, 1, 1}, {2, 2, 1, 1, 1, 1}}},
      {111,
       true,
       {{4, 4, 0, 0, 1, 1},
        {4, 4, 1, 0, 1, 1},
        {4, 4, 2, 0, 1, 1},
        {4, 4, 3, 0, 1, 1},
        {4, 4, 0, 1, 1, 1},
        {4, 4, 1, 1, 2, 2},
        {4, 4, 3, 1, 1, 1},
        {4, 4, 0, 2, 1, 1},
        {4, 4, 3, 2, 1, 1},
        {4, 4, 0, 3, 1, 1},
        {4, 4, 1, 3, 1, 1},
        {4, 4, 2, 3, 1, 1},
        {4, 4, 3, 3, 1, 1}}},
      {112, false, {{3, 2, 0, 0, 1, 2}, {3, 2, 1, 0, 1, 1}, {3, 2, 1, 1, 1, 1}, {3, 2, 2, 0, 1, 2}}},
      {21, true, {{2, 2, 0, 0, 1, 1}, {2, 2, 1, 0, 1, 1}, {2, 2, 0, 1, 1, 1}, {2, 2, 1, 1, 1, 1}}},
      {22, false, {{3, 3, 0, 0, 1, 3}, {3, 3, 1, 0, 2, 2}, {3, 3, 1, 2, 1, 1}, {3, 3, 2, 2, 1, 1}}},
  };
}

// ---- shaped layouts --------------------------------------------------------------------

Polygon arc(cv::Point2d centre, double radius, double from, double to, int steps) {
  // Gives steps + 1 points, both ends included. With `to` below `from` the arc runs backwards. As
  // y grows downwards, a rising angle turns clockwise on screen: from 0 to -pi / 2 about (512,
  // 512) with radius 300, it goes from (812, 512) up to (512, 212).
  Polygon points;
  for (int i = 0; i <= steps; ++i) {
    const double angle = from + (to - from) * i / steps;
    points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
  return points;
}

Polygon concat(std::initializer_list<Polygon> parts) {
  // Joins the points in the order given and removes no repeats, so each part has to start near
  // where the one before it ended or the outline crosses itself.
  Polygon all;
  for (const Polygon& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Templates in the unit square; each is a list of non-overlapping cells covering it.
std::map<std::string, std::vector<Polygon>> shapeTemplates() {
  const double s = unitSide, h = unitSide / 2;
  std::map<std::string, std::vector<Polygon>> shapes;
  // The slanted edge runs from x 600 at the top to 424 at the bottom; its middle is 512, so both
  // cells have the same area.
  shapes["slant2"] = {{{0, 0}, {600, 0}, {424, s}, {0, s}}, {{600, 0}, {s, 0}, {s, s}, {424, s}}};
  shapes["slant3"] = {{{0, 0}, {400, 0}, {280, s}, {0, s}},
                      {{400, 0}, {744, 0}, {624, s}, {280, s}},
                      {{744, 0}, {s, 0}, {s, s}, {624, s}}};
  shapes["cross4"] = {
      {{0, 0}, {s, 0}, {h, h}}, {{s, 0}, {s, s}, {h, h}}, {{s, s}, {0, s}, {h, h}}, {{0, s}, {0, 0}, {h, h}}};
  const double r = 300;
  const cv::Point2d c(h, h);
  // The full circle takes 96 steps and each corner's quarter 24, so the points on both sides of
  // the shared edge coincide. The corner arcs run against the circle's direction to carry their
  // own outlines round.
  shapes["circle5"] = {
      arc(c, r, 0, 2 * pi, 96),
      concat({{{0, 0}, {h, 0}}, arc(c, r, -pi / 2, -pi, 24), {{0, h}}}),
      concat({{{h, 0}, {s, 0}, {s, h}}, arc(c, r, 0, -pi / 2, 24)}),
      concat({{{0, h}}, arc(c, r, pi, pi / 2, 24), {{h, s}, {0, s}}}),
      concat({{{s, h}, {s, s}, {h, s}}, arc(c, r, pi / 2, 0, 24)}),
  };
  shapes["diamond5"] = {{{h, 180}, {844, h}, {h, 844}, {180, h}},
                        {{0, 0}, {h, 0}, {h, 180}, {180, h}, {0, h}},
                        {{h, 0}, {s, 0}, {s, h}, {844, h}, {h, 180}},
                        {{0, h}, {180, h}, {h, 844}, {h, s}, {0, s}},
                        {{s, h}, {s, s}, {h, s}, {h, 844}, {844, h}}};
  // The bands are bent, yet each must contain its own centroid for contourOrder to recognise it.
  // The lowest has its centroid near y 837, below the tip of its upper edge at 760.
  shapes["chevron3"] = {{{0, 0}, {s, 0}, {s, 200}, {h, 400}, {0, 200}},
                        {{0, 200}, {h, 400}, {s, 200}, {s, 560}, {h, 760}, {0, 560}},
                        {{0, 560}, {h, 760}, {s, 560}, {s, s}, {0, s}}};
  shapes["zigzag2"] = {{{0, 0}, {560, 0}, {440, 256}, {560, h}, {440, 768}, {560, s}, {0, s}},
                       {{560, 0}, {s, 0}, {s, s}, {560, s}, {440, 768}, {560, h}, {440, 256}}};
  shapes["slant4"] = {{{0, 0}, {560, 0}, {464, 440}, {0, 560}},
                      {{560, 0}, {s, 0}, {s, 464}, {464, 440}},
                      {{0, 560}, {464, 440}, {584, s}, {0, s}},
                      {{464, 440}, {s, 464}, {s, s}, {584, s}}};
  // Three horizontal bands whose edges bow: curve(y0, bow) runs left to right.
  const auto curve = [&](double y0, double bow) {
    Polygon points;
    for (int i = 0; i <= 32; ++i) {
      const double x = s * i / 32;
      // A positive bow bends the curve downwards, a negative one upwards; both ends stay at y0.
      // The upper curve reaches 390 in the middle and the lower 634, so the two never meet.
      points.push_back({x, y0 + bow * std::sin(pi * x / s)});
    }
    return points;
  };
  const Polygon upper = curve(300, 90);
  const Polygon lower = curve(724, -90);
  Polygon top = {{0, 0}, {s, 0}};
  // Added in reverse: the outline has just reached the top right corner, so the curve must run
  // from right to left to close the cell without crossing.
  top.insert(top.end(), upper.rbegin(), upper.rend());
  Polygon middle(upper.begin(), upper.end());
  middle.insert(middle.end(), lower.rbegin(), lower.rend());
  Polygon bottom(lower.begin(), lower.end());
  bottom.push_back({s, s});
  bottom.push_back({0, s});
  shapes["wave3"] = {top, middle, bottom};
  return shapes;
}

struct Shaped {
  int id;
  std::string shape;
  int ratio;       // 0 = 1:1, 1 = 16:9, 2 = 4:5
  bool shapeData;  // writes one outline file per cell
  // False leaves out the picture; the outlines are then numbered in the template's own cell order.
  bool withMask = true;
};

// The sizes match the ratios exactly, 1280 by 720 being 16:9 and 768 by 960 being 4:5; other
// values give the square.
cv::Size maskSize(int ratio) {
  if (ratio == 1) return {1280, 720};
  if (ratio == 2) return {768, 960};
  return {960, 960};
}

// Layouts with outlines are named by group and id, such as 8_281. The rest are named by id with a
// suffix one above the ratio's number: shape_211, shape_221(ratio2), shape_231(ratio3).
std::string maskName(const Shaped& layout, int group) {
  if (layout.shapeData) return std::to_string(group) + "_" + std::to_string(layout.id);
  const char* suffix = layout.ratio == 1 ? "(ratio2)" : layout.ratio == 2 ? "(ratio3)" : "";
  return "shape_" + std::to_string(layout.id) + suffix;
}

std::vector<cv::Point> toPixels(const Polygon& polygon, cv::Size size) {
  std::vector<cv::Point> points;
  for (const cv::Point2d& p : polygon) {
    // Width and height scale separately, so wide and tall masks stretch the square template. At
    // 1280 by 720, x 600 becomes 750 while y 512 becomes 360.
    points.emplace_back(int(std::lround(p.x * size.width / unitSide)), int(std::lround(p.y * size.height / unitSide)));
  }
  return points;
}

cv::Mat drawMask(const std::vector<Polygon>& cells, cv::Size size) {
  cv::Mat mask = cv::Mat::zeros(size, CV_8UC1);
  std::vector<std::vector<cv::Point>> polygons;
  for (const Polygon& cell : cells) polygons.push_back(toPixels(cell, size));
  // Each cell is filled by its own call, because fillPoly treats several outlines passed together
  // as one shape and leaves out areas covered twice.
  for (const auto& polygon : polygons)
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{polygon}, 255, cv::LINE_8);
  // Edges are drawn after every cell is filled; otherwise a neighbour's fill would cover half of a
  // border. LINE_8 does no smoothing, so each pixel is either 0 or 255.
  cv::polylines(mask, polygons, true, 0, borderWidth, cv::LINE_8);
  cv::rectangle(mask, cv::Rect(0, 0, size.width, size.height), 0, borderWidth, cv::LINE_8);
  return mask;
}

// Cell index of each contour, in the finder's order (the same retrieval the layout engine uses).
std::vector<int> contourOrder(const cv::Mat& mask, const std::vector<Polygon>& cells) {
  std::vector<std::vector<cv::Point>> contours;
  // Some OpenCV releases change the image they search, and main still has to save this mask.
  cv::Mat work = mask.clone();
  // This mode returns the edges of holes as contours too. A hole in a cell would thus add a
  // contour, and main's count check would reject the mask.
  cv::findContours(work, contours, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE, cv::Point(0, 0));
  std::vector<int> order;
  for (const auto& contour : contours) {
    const cv::Moments m = cv::moments(contour);
    // The centroid is turned from pixels back into template units, so it can be tested against the
    // undistorted cells: x 640 in a mask 1280 wide becomes 512.
    const cv::Point2d centre(m.m10 / m.m00 * unitSide / mask.cols, m.m01 / m.m00 * unitSide / mask.rows);
    int found = -1;
    for (std::size_t i = 0; i < cells.size() && found < 0; ++i) {
      std::vector<cv::Point2f> polygon(cells[i].begin(), cells[i].end());
      // Above 0 means strictly inside, so a centroid on an edge matches nothing. The first match
      // ends the search, and -1 remains when no cell holds the point.
      if (cv::pointPolygonTest(polygon, cv::Point2f(centre), false) > 0) found = int(i);
    }
    order.push_back(found);
  }
  return order;
}

void writeOutline(const std::string& path, const Polygon& cell) {
  std::ofstream out(path);
  out << "vocalyne-outline 1\n";
  out.setf(std::ios::fixed);
  out.precision(3);
  // The first point moves, the rest draw lines, and Z closes the shape. The first cell of cross4
  // gives M 0.000 0.000, L 1024.000 0.000, L 512.000 512.000, Z. Wide and tall layouts get the
  // same numbers as square ones.
  for (std::size_t i = 0; i < cell.size(); ++i) out << (i ? "L " : "M ") << cell[i].x << ' ' << cell[i].y << '\n';
  out << "Z\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: GenerateGrids <resources/grids folder>\n";
    return 2;
  }
  // Its masks and outlines subfolders have to exist already, as neither the streams nor imwrite
  // create folders.
  const std::string folder = argv[1];

  std::vector<Value> grids;
  for (const Classic& layout : classicLayouts()) grids.push_back(classicValue(layout));
  for (const Special& layout : specialLayouts()) grids.push_back(specialValue(layout));
  writePlist(folder + "/frameGrids.plist", dict({{"grids", array(grids)}}));

  const auto shapes = shapeTemplates();
  // Groups 1, 4, 5, 6 and 7 are square, 2 and 8 wide (16:9), 3 and 9 tall (4:5); 7 to 9 carry outlines.
  const std::map<int, std::vector<Shaped>> groups = {
      {1, {{211, "slant2", 0, false}, {212, "cross4", 0, false}, {213, "slant3", 0, false}}},
      {2, {{221, "slant2", 1, false}, {222, "slant3", 1, false}, {223, "chevron3", 1, false}}},
      {3, {{231, "slant2", 2, false}, {232, "cross4", 2, false}, {233, "wave3", 2, false}}},
      {4, {{241, "diamond5", 0, false}, {242, "chevron3", 0, false}, {243, "zigzag2", 0, false}}},
      {5, {{251, "slant4", 0, false}, {252, "wave3", 0, false}, {253, "circle5", 0, false}}},
      {6, {{261, "slant3", 0, false}, {262, "diamond5", 0, false}, {263, "slant4", 0, false}}},
      {7,
       {{271, "circle5", 0, true},
        {272, "cross4", 0, true},
        {273, "diamond5", 0, true, false},
        {274, "wave3", 0, true, false}}},
      {8, {{281, "circle5", 1, true}, {282, "zigzag2", 1, true}, {283, "slant4", 1, true}}},
      {9, {{291, "circle5", 2, true}, {292, "chevron3", 2, true}, {293, "diamond5", 2, true}}},
  };
  std::vector<std::pair<std::string, Value>> custom;
  for (const auto& [group, layouts] : groups) {
    std::vector<Value> list;
    for (const Shaped& layout : layouts) {
      // `at` throws on a misspelt shape name instead of adding an empty template.
      const std::vector<Polygon>& cells = shapes.at(layout.shape);
      std::vector<std::pair<std::string, Value>> entries = {{"identifier", str(std::to_string(layout.id))},
                                                            {"isCustom", boolean(true)}};
      std::vector<int> order(cells.size());
      // Stands as it is for layouts without a mask; the others replace it with the contour order.
      for (std::size_t i = 0; i < cells.size(); ++i) order[i] = int(i);
      if (layout.withMask) {
        const std::string name = maskName(layout, group);
        const cv::Mat mask = drawMask(cells, maskSize(layout.ratio));
        order = contourOrder(mask, cells);
        std::set<int> distinct(order.begin(), order.end());
        // The tests cover different failures. For five cells, 0, 1, 1, 3, 4 has the right length
        // but four distinct values, while -1, 1, 2, 3, 4 passes both counts and is caught by the
        // search for -1.
        if (order.size() != cells.size() || distinct.size() != cells.size() || distinct.count(-1)) {
          std::cerr << "mask of layout " << layout.id << " does not separate its " << cells.size() << " cells\n";
          // Stops before this mask and customGrids.plist are written; frameGrids.plist and the
          // files of earlier layouts are already in the folder.
          return 1;
        }
        cv::imwrite(folder + "/masks/" + name + ".png", mask);
        entries.push_back({"mask", str(name)});
      }
      if (layout.shapeData) {
        entries.push_back({"hasShapeData", boolean(true)});
        entries.push_back({"gridCount", integer(long(cells.size()))});
        // File numbers start at 1 and follow the contours, not the template: if the first contour
        // is cell 2, the file ending in -1 holds cell 2. Layout 271 writes 271-1.dat to 271-5.dat.
        for (std::size_t n = 0; n < order.size(); ++n) {
          writeOutline(folder + "/outlines/" + std::to_string(layout.id) + "-" + std::to_string(n + 1) + ".dat",
                       cells[std::size_t(order[n])]);
        }
      }
      list.push_back(dict(entries));
    }
    custom.push_back({"group" + std::to_string(group), array(list)});
  }
  writePlist(folder + "/customGrids.plist", dict(custom));
  return 0;
}
