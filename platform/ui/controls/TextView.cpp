/*
 * Edits and draws multi-line text that may carry styled runs. The runs count only while their
 * string equals the plain text, so drawing, hit testing and attributedText check that first. An
 * edit is spliced into the runs as well, which keeps the two equal.
 */
#include "platform/ui/controls/TextView.h"

namespace platform::ui {

TextView::TextView(const QRectF& frame) : EditableText(frame) { setClipsToBounds(true); }

bool TextView::shouldChangeText(int position, int length, const QString& replacement) {
  return !delegate_ || delegate_->textViewShouldChangeText(*this, position, length, replacement);
}

void TextView::textWillChange(int position, int length, const QString& replacement) {
  // Has to run before the text itself changes: the check compares the runs with the old text, and
  // the splice below then gives them the new one.
  if (!showsAttributedText()) return;
  const Font& typingFont = typingLook_ ? typingLook_->font : font();
  const QColor typingColor = typingLook_ ? typingLook_->color : textColor();
  attributedText_.replaceCharacters({position, length}, AttributedString(replacement, typingFont, typingColor));
}

AttributedString TextView::attributedText() const {
  return showsAttributedText() ? attributedText_ : AttributedString(text(), font(), textColor());
}

void TextView::textDidChange() {
  if (delegate_) delegate_->textViewDidChange(*this);
}

void TextView::selectionDidChange() {
  if (delegate_) delegate_->textViewDidChangeSelection(*this);
}

bool TextView::showsAttributedText() const { return !attributedText_.isEmpty() && attributedText_.string() == text(); }

void TextView::draw(QPainter& painter) const {
  if (showsAttributedText()) return drawText(painter, attributedText_, 0);
  drawText(painter, text(), textColor(), 0);
}

void TextView::touchesEnded(const Touch& touch) {
  // The base goes first, because the caret is placed only if the view is editing afterwards.
  EditableText::touchesEnded(touch);
  if (!isEditing() || text().isEmpty()) return;
  TextLayout layout(showsAttributedText() ? attributedText_ : AttributedString(text(), font(), textColor()), font());
  layout.layout(bounds().width(), 0);
  const int index = layout.characterIndexAt(touch.locationIn(*this), bounds(), textAlignment());
  // A negative index puts the caret after the last character.
  setSelectedRange({index < 0 ? int(text().size()) : index, 0});
}

}  // namespace platform::ui
