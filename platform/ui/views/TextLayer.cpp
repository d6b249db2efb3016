/*
 * Draws a string over whatever the base layer paints, wrapped to the width of the bounds. When the
 * shadow follows the drawing, the text is first laid out again in the shadow colour and drawn
 * offset beneath.
 */
#include "platform/ui/views/TextLayer.h"

#include <QPainter>

namespace platform::ui {

void TextLayer::drawContent(QPainter& painter) const {
  ShadowLayer::drawContent(painter);
  if (!string_ || string_->text.isEmpty()) return;
  const QRectF box = presentationBounds();
  if (castsDrawingShadow()) {
    OverlayTextLayout shadow(*string_, alignmentMode_, wrapped_, shadowColor());
    shadow.layout(box.width());
    painter.save();
    painter.setOpacity(painter.opacity() * shadowOpacity());
    shadow.draw(painter, box.translated(shadowOffset().width(), shadowOffset().height()));
    painter.restore();
  }
  OverlayTextLayout text(*string_, alignmentMode_, wrapped_);
  text.layout(box.width());
  text.draw(painter, box);
}

}  // namespace platform::ui
