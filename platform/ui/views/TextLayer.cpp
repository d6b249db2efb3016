#include "platform/ui/views/TextLayer.h"

#include "platform/ui/views/TextLayout.h"

namespace platform::ui {

void TextLayer::drawContent(QPainter& painter) const {
  Layer::drawContent(painter);
  if (string_.isEmpty()) return;
  TextLayout layout(string_, string_.runs().front().font);
  layout.layout(bounds().width(), 0);
  layout.draw(painter, bounds(), TextAlignment::Center);
}

}  // namespace platform::ui
