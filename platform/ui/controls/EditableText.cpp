/*
 * Keeps a text with one selection and puts typing, deleting and pasting through a single path.
 * insertText and deleteBackward end in replace(), which asks shouldChangeText, edits, moves the
 * caret and then reports. The window holds which view has the keyboard, so isEditing asks it
 * rather than a flag here. setText skips that path and sends nothing.
 */
#include "platform/ui/controls/EditableText.h"

#include "platform/ui/controls/PastedText.h"

#include "platform/ui/views/Window.h"

#include <QPainter>

#include <algorithm>

namespace platform::ui {

EditableText::EditableText(const QRectF& frame) : Control(frame) { setIsAccessibilityElement(true); }

bool EditableText::isEditing() const { return window() && window()->firstResponder() == this; }

bool EditableText::becomeFirstResponder() {
  if (!window() || !canEdit()) return false;
  if (isEditing()) return true;
  if (!shouldBeginEditing()) return false;
  // Asked first, so that the old field's EditingDidEnd comes before EditingDidBegin here.
  if (auto* current = dynamic_cast<EditableText*>(window()->firstResponder())) current->resignFirstResponder();
  window()->setFirstResponder(this);
  sendActions(EditingDidBegin);
  return true;
}

bool EditableText::resignFirstResponder() {
  if (!isEditing()) return true;
  if (!shouldEndEditing()) return false;
  // Cleared before the event, so a handler already sees isEditing() as false.
  window()->setFirstResponder(nullptr);
  sendActions(EditingDidEnd);
  return true;
}

void EditableText::setText(const QString& text) {
  text_ = text;
  selection_ = {int(text_.size()), 0};
}

void EditableText::setSelectedRange(TextSelection range) {
  const int size = int(text_.size());
  // The location is settled first because the length is limited by what follows it: in a text of
  // 5, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
  range.location = std::clamp(range.location, 0, size);
  range.length = std::clamp(range.length, 0, size - range.location);
  if (range == selection_) return;
  selection_ = range;
  selectionDidChange();
}

bool EditableText::shouldChangeText(int, int, const QString&) { return true; }

void EditableText::replace(int position, int length, const QString& replacement) {
  if (!shouldChangeText(position, length, replacement)) return;
  textWillChange(position, length, replacement);
  text_.replace(position, length, replacement);
  // The delegate told of the change sees the caret after what was put in.
  selection_ = {position + int(replacement.size()), 0};
  textDidChange();
  sendActions(EditingChanged);
}

// The selection counts as free since typing replaces it: a limit of 10 with 8 units of text, 3 of
// them selected, leaves 5. The outer max matters when setText has gone over the limit.
int EditableText::room() const { return std::max(0, maximumLength_ - int(text_.size()) + selection_.length); }

void EditableText::insertText(const QString& text) {
  // Text that is too long is refused whole; paste() passes room() along so that its text is cut
  // beforehand.
  if (!canEdit() || text.size() > room()) return;
  if (text == QLatin1String("\n") && !acceptsNewline()) return;
  replace(selection_.location, selection_.length, text);
}

void EditableText::deleteBackward() {
  if (!canEdit()) return;
  if (selection_.length > 0) return replace(selection_.location, selection_.length, {});
  const int caret = selection_.location;
  if (caret == 0) return;
  // A character outside the basic plane goes whole.
  const int width = caret >= 2 && text_.at(caret - 1).isLowSurrogate() && text_.at(caret - 2).isHighSurrogate() ? 2 : 1;
  replace(caret - width, width, {});
}

void EditableText::moveCaret(int by) {
  // With a selection the caret only drops to its edge: from {2, 3}, left gives 2 and right gives
  // 5.
  const int from = by < 0 ? selection_.location : selection_.location + selection_.length;
  int to = selection_.length > 0 ? from : from + by;
  // A character outside the basic plane is passed whole.
  if (to > 0 && to < text_.size() && text_.at(to - 1).isHighSurrogate() && text_.at(to).isLowSurrogate())
    to += by < 0 ? -1 : 1;
  setSelectedRange({to, 0});
}

// Reads the displayed text, so a subclass that shows something else must keep its positions in
// step with text_.
QString EditableText::copyableSelection() const { return displayedText().mid(selection_.location, selection_.length); }

void EditableText::paste(const QString& clipboardText) {
  const QString pasted = typeablePaste(clipboardText, room(), isSingleLine());
  if (!pasted.isEmpty()) insertText(pasted);
}

bool EditableText::isFilledByPaste(const QString& clipboardText) const {
  return pasteFillsRoom(clipboardText, room(), isSingleLine());
}

void EditableText::touchesEnded(const Touch& touch) {
  Control::touchesEnded(touch);
  // Stricter than the 70 unit slop of TouchUpInside: the keyboard comes only for a finger lifted
  // within the bounds.
  if (bounds().contains(touch.locationIn(*this))) becomeFirstResponder();
}

void EditableText::drawText(QPainter& painter, const QString& shown, const QColor& colour, int lines) const {
  drawText(painter, AttributedString(shown, font_, colour), lines);
}

// Draws the text and, while it has the keyboard and nothing is selected, the caret
// where typing goes in: before the placeholder of an empty field, at the start of an
// empty view.
void EditableText::drawText(QPainter& painter, const AttributedString& shown, int lines) const {
  const bool showsCaret = isEditing() && selection_.length == 0;
  if (shown.isEmpty() && !showsCaret) return;
  TextLayout layout(shown, font_);
  layout.layout(bounds().width(), lines);
  painter.save();
  painter.setClipRect(bounds(), Qt::IntersectClip);
  layout.draw(painter, bounds(), alignment_);
  // An empty text has its caret at 0, which is a valid place in a placeholder too.
  if (showsCaret) painter.fillRect(layout.caretRect(selection_.location, bounds(), alignment_, 2), QColor(0, 122, 255));
  painter.restore();
}

}  // namespace platform::ui
