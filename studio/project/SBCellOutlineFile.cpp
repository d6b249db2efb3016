/*
 * Stores an outline as lines of text: a header, then move, line, cubic and close commands with
 * their coordinates separated by spaces. The reader skips blank lines but gives up on the whole
 * file at a wrong header, an unknown command or a bad number, so a caller gets a full outline or
 * none. The writer walks the path's elements and puts the new file in place as its last step.
 */
#include "studio/project/SBCellOutlineFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <array>

namespace {
constexpr auto header = "vocalyne-outline 1";

// Parses "x y" pairs; false when a value is missing or not a number.
template <std::size_t N>
bool readPoints(const QStringList& parts, std::array<QPointF, N>& points) {
  // The command letter is part 0, so N points take 1 + 2N parts: a cubic with three points needs
  // exactly 7.
  if (parts.size() != static_cast<qsizetype>(1 + 2 * N)) return false;
  for (std::size_t i = 0; i < N; ++i) {
    bool xOk = false;
    bool yOk = false;
    points[i] = QPointF(parts[1 + 2 * i].toDouble(&xOk), parts[2 + 2 * i].toDouble(&yOk));
    if (!xOk || !yOk) return false;
  }
  return true;
}
}  // namespace

std::optional<QPainterPath> SBCellOutlineFile::read(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QTextStream stream(&file);
  if (stream.readLine().trimmed() != QLatin1String(header)) return std::nullopt;
  QPainterPath outline;
  while (!stream.atEnd()) {
    const QStringList parts = stream.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) continue;
    const QString& command = parts.front();
    if (command == QLatin1String("M") || command == QLatin1String("L")) {
      std::array<QPointF, 1> point;
      if (!readPoints(parts, point)) return std::nullopt;
      command == QLatin1String("M") ? outline.moveTo(point[0]) : outline.lineTo(point[0]);
    } else if (command == QLatin1String("C")) {
      std::array<QPointF, 3> points;
      if (!readPoints(parts, points)) return std::nullopt;
      outline.cubicTo(points[0], points[1], points[2]);
    } else if (command == QLatin1String("Z") && parts.size() == 1) {
      outline.closeSubpath();
    } else {
      return std::nullopt;
    }
  }
  // A path that holds nothing but a single move also counts as empty.
  if (outline.isEmpty()) return std::nullopt;
  return outline;
}

bool SBCellOutlineFile::write(const QPainterPath& outline, const QString& path) {
  // QSaveFile writes to a temporary file and replaces the target in commit(), so an early return
  // leaves an existing outline untouched.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QTextStream stream(&file);
  stream << header << '\n';
  for (int i = 0; i < outline.elementCount(); ++i) {
    const QPainterPath::Element element = outline.elementAt(i);
    if (element.isMoveTo()) {
      // A QPainterPath has no close element, so the previous subpath is closed when the next one
      // starts, and the last one after the loop.
      if (i > 0) stream << "Z\n";
      stream << "M " << element.x << ' ' << element.y << '\n';
    } else if (element.isLineTo()) {
      stream << "L " << element.x << ' ' << element.y << '\n';
    } else if (element.isCurveTo() && i + 2 < outline.elementCount()) {
      // A cubic takes three elements in a row: the first control point, the second and the end
      // point.
      const QPainterPath::Element second = outline.elementAt(i + 1);
      const QPainterPath::Element end = outline.elementAt(i + 2);
      stream << "C " << element.x << ' ' << element.y << ' ' << second.x << ' ' << second.y << ' ' << end.x << ' '
             << end.y << '\n';
      // With the loop's own step this passes the whole curve: one starting at element 4 uses 4 to
      // 6, and the loop goes on at 7.
      i += 2;
    }
  }
  stream << "Z\n";
  // The stream buffers its text; committed without this, the file could lack its end.
  stream.flush();
  return file.commit();
}
