/*
 * Routes the editing questions of a single-line field to its delegate, taking a missing delegate
 * as consent, and draws either the placeholder or the text.
 */
#include "platform/ui/controls/TextField.h"

namespace platform::ui {

TextField::TextField(const QRectF& frame) : EditableText(frame) {}

bool TextField::shouldChangeText(int position, int length, const QString& replacement) {
  return !delegate_ || delegate_->textFieldShouldChangeCharacters(*this, position, length, replacement);
}

bool TextField::shouldBeginEditing() { return !delegate_ || delegate_->textFieldShouldBeginEditing(*this); }

bool TextField::shouldEndEditing() { return !delegate_ || delegate_->textFieldShouldEndEditing(*this); }

// False whatever the delegate answers: Return can end editing but is not accepted as text.
bool TextField::acceptsNewline() {
  if (!delegate_ || delegate_->textFieldShouldReturn(*this)) resignFirstResponder();
  return false;
}

void TextField::draw(QPainter& painter) const {
  if (text().isEmpty()) {
    drawText(painter, placeholder_, QColor(199, 199, 205), 1);
  } else {
    // One bullet for each UTF-16 unit, so an emoji stored as a surrogate pair shows as two.
    drawText(painter, secure_ ? QString(text().size(), QChar(0x2022)) : text(), textColor(), 1);
  }
}

}  // namespace platform::ui
