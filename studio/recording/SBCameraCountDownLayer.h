#pragma once

#include "platform/ui/views/Layer.h"

#include <QString>

#include <memory>

namespace platform::ui {
class ShapeLayer;
class TextLayer;
}  // namespace platform::ui

// A red disc with a large white number: one beat of the count-in over the record
// preview. Main thread.
class SBCameraCountDownLayer : public platform::ui::Layer {
 public:
  // Font size used when the layer has no width yet.
  static constexpr double fallbackFontSize = 92;

  // The disc and a 150 x 150 text layer showing "4", for a layer of `bounds`.
  explicit SBCameraCountDownLayer(const QRectF& bounds = {});

  const std::shared_ptr<platform::ui::ShapeLayer>& circleLayer() const { return circleLayer_; }
  const std::shared_ptr<platform::ui::TextLayer>& textLayer() const { return textLayer_; }

  // Re-fits the disc (inset by 1 point, shadowed) and centres the text after a change of bounds.
  void layoutSublayers();
  // White text in the bold app font of half the layer's width (92 without a width).
  void setAttributedStringWithString(const QString& text);
  double fontSize() const;

 private:
  std::shared_ptr<platform::ui::ShapeLayer> circleLayer_;
  std::shared_ptr<platform::ui::TextLayer> textLayer_;
};
