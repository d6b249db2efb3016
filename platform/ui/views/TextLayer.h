#pragma once

#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/Layer.h"

namespace platform::ui {

// A layer that draws one attributed string, wrapped to its bounds and centred
// horizontally from its top. Main thread.
class TextLayer : public Layer {
 public:
  const AttributedString& string() const { return string_; }
  void setString(const AttributedString& string) { string_ = string; }
  // Pixels per point the text is drawn at; kept for callers that size bitmaps by it.
  double contentsScale() const { return contentsScale_; }
  void setContentsScale(double scale) { contentsScale_ = scale; }

 protected:
  void drawContent(QPainter& painter) const override;

 private:
  AttributedString string_;
  double contentsScale_ = 1;
};

}  // namespace platform::ui
