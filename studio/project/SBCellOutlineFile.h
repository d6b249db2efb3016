#pragma once

#include <QPainterPath>
#include <QString>

#include <optional>

// One closed cell outline in the 1024 × 1024 unit square, stored as text
// (the format is described in resources/grids/README.md).
class SBCellOutlineFile {
 public:
  static constexpr double unitSide = 1024;

  static std::optional<QPainterPath> read(const QString& path);
  static bool write(const QPainterPath& outline, const QString& path);
};
