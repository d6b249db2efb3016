#pragma once

#include <QPointF>

#include <optional>

// One handle of an overlay's editing frame and where it is.
class SBViewTouchPoint {
 public:
  // Handle types: the four corners of the layer's bounds, and the body.
  static constexpr int topLeft = 0;
  static constexpr int rotateHandle = 1;  // the top-right corner
  static constexpr int bottomLeft = 2;
  static constexpr int bottomRight = 3;
  static constexpr int body = 8;

  SBViewTouchPoint() = default;
  SBViewTouchPoint(int pointType, QPointF touchPoint) : pointType_(pointType), touchPoint_(touchPoint) {}

  // None for the body.
  static std::optional<SBViewTouchPoint> sbPointWithType(int pointType, QPointF point);

  int pointType() const { return pointType_; }
  void setPointType(int type) { pointType_ = type; }
  QPointF touchPoint() const { return touchPoint_; }
  void setTouchPoint(QPointF point) { touchPoint_ = point; }

 private:
  int pointType_ = body;
  QPointF touchPoint_;
};
