#include "platform/ui/controls/TextView.h"

namespace platform::ui {

TextView::TextView(const QRectF& frame) : EditableText(frame) { setClipsToBounds(true); }

bool TextView::shouldChangeText(int position, int length, const QString& replacement) {
  return !delegate_ || delegate_->textViewShouldChangeText(*this, position, length, replacement);
}

void TextView::textDidChange() {
  if (delegate_) delegate_->textViewDidChange(*this);
}

void TextView::draw(QPainter& painter) const {
  if (!attributedText_.isEmpty() && attributedText_.string() == text()) return drawText(painter, attributedText_, 0);
  drawText(painter, text(), textColor(), 0);
}

}  // namespace platform::ui
