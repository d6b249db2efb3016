#pragma once

#include "platform/ui/render/OverlayText.h"
#include "platform/ui/views/ShadowLayer.h"

#include <optional>

namespace platform::ui {

// A layer that draws one styled text from the top of its bounds, each line aligned
// in the bounds' width, with the layer's shadow beneath the glyphs.
class TextLayer : public ShadowLayer {
 public:
  // None: the layer draws no text.
  const std::optional<OverlayText>& string() const { return string_; }
  void setString(std::optional<OverlayText> string) { string_ = std::move(string); }
  TextAlignment alignmentMode() const { return alignmentMode_; }
  void setAlignmentMode(TextAlignment alignment) { alignmentMode_ = alignment; }
  bool isWrapped() const { return wrapped_; }
  void setWrapped(bool wrapped) { wrapped_ = wrapped; }

  void drawContent(QPainter& painter) const override;

 private:
  std::optional<OverlayText> string_;
  TextAlignment alignmentMode_ = TextAlignment::Natural;
  bool wrapped_ = false;
};

}  // namespace platform::ui
