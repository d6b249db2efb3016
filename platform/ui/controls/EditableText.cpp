#include "platform/ui/controls/EditableText.h"

#include "platform/ui/views/Window.h"

#include <QPainter>

namespace platform::ui {

EditableText::EditableText(const QRectF& frame) : Control(frame) { setIsAccessibilityElement(true); }

bool EditableText::isEditing() const { return window() && window()->firstResponder() == this; }

bool EditableText::becomeFirstResponder() {
  if (!window() || !canEdit()) return false;
  if (isEditing()) return true;
  if (!shouldBeginEditing()) return false;
  if (auto* current = dynamic_cast<EditableText*>(window()->firstResponder())) current->resignFirstResponder();
  window()->setFirstResponder(this);
  sendActions(EditingDidBegin);
  return true;
}

bool EditableText::resignFirstResponder() {
  if (!isEditing()) return true;
  if (!shouldEndEditing()) return false;
  window()->setFirstResponder(nullptr);
  sendActions(EditingDidEnd);
  return true;
}

bool EditableText::shouldChangeText(int, int, const QString&) { return true; }

void EditableText::replace(int position, int length, const QString& replacement) {
  if (!shouldChangeText(position, length, replacement)) return;
  text_.replace(position, length, replacement);
  textDidChange();
  sendActions(EditingChanged);
}

void EditableText::insertText(const QString& text) {
  if (!canEdit()) return;
  if (text == QLatin1String("\n") && !acceptsNewline()) return;
  replace(int(text_.size()), 0, text);
}

void EditableText::deleteBackward() {
  if (canEdit() && !text_.isEmpty()) replace(int(text_.size()) - 1, 1, {});
}

void EditableText::touchesEnded(const Touch& touch) {
  Control::touchesEnded(touch);
  if (bounds().contains(touch.locationIn(*this))) becomeFirstResponder();
}

void EditableText::drawText(QPainter& painter, const QString& shown, const QColor& colour, int lines) const {
  if (!shown.isEmpty()) drawText(painter, AttributedString(shown, font_, colour), lines);
}

void EditableText::drawText(QPainter& painter, const AttributedString& shown, int lines) const {
  if (shown.isEmpty()) return;
  TextLayout layout(shown, font_);
  layout.layout(bounds().width(), lines);
  painter.save();
  painter.setClipRect(bounds());
  layout.draw(painter, bounds(), alignment_);
  painter.restore();
}

}  // namespace platform::ui
