#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/TextInput.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextLayout.h"

#include <algorithm>

namespace platform::ui {

// The selected characters of an editable text; a caret is a selection of length 0.
// Positions count UTF-16 units.
struct TextSelection {
  int location = 0;
  int length = 0;
  bool operator==(const TextSelection&) const = default;
};

// Text the user types into once a tap gives it the keyboard. Typing replaces the
// selection, or goes in at the caret. Changes send EditingChanged; gaining and losing
// the keyboard send EditingDidBegin and EditingDidEnd.
class EditableText : public Control, public TextInput {
 public:
  explicit EditableText(const QRectF& frame = {});

  const QString& text() const { return text_; }
  // Puts the caret after the new text.
  void setText(const QString& text);
  TextSelection selectedRange() const { return selection_; }
  // Kept within the text; a change of selection is reported.
  void setSelectedRange(TextSelection range);
  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& color) { textColor_ = color; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
  // The most UTF-16 units typing and pasting bring the text to: a paste keeps what
  // fits of it, typing past it is refused. `setText` is not bound by it.
  static constexpr int defaultMaximumLength = 10000;
  int maximumLength() const { return maximumLength_; }
  void setMaximumLength(int length) { maximumLength_ = std::max(length, 0); }

  bool isEditing() const;
  bool becomeFirstResponder();
  bool resignFirstResponder();

  void insertText(const QString& text) override;
  void deleteBackward() override;
  void moveCaret(int by) override;
  void selectAll() override { setSelectedRange({0, int(text_.size())}); }
  QString copyableSelection() const override;
  void paste(const QString& clipboardText) override;
  bool isFilledByPaste(const QString& clipboardText) const override;
  void touchesEnded(const Touch& touch) override;
  QString displayedText() const override { return text_; }

 protected:
  // Whether `replacement` may replace the characters from `position` (length `length`).
  virtual bool shouldChangeText(int position, int length, const QString& replacement);
  // A change that was allowed, just before the text takes it.
  virtual void textWillChange(int /*position*/, int /*length*/, const QString& /*replacement*/) {}
  virtual void textDidChange() {}
  virtual void selectionDidChange() {}
  // Whether the Return key inserts a line (else it is handled here and inserts nothing).
  virtual bool acceptsNewline() { return true; }
  // One line of text: pasted lines are joined.
  virtual bool isSingleLine() const { return false; }
  virtual bool canEdit() const { return isEnabled(); }
  // Whether the keyboard may come (a tap or `becomeFirstResponder`) or go (a resign).
  virtual bool shouldBeginEditing() { return true; }
  virtual bool shouldEndEditing() { return true; }
  void drawText(QPainter& painter, const QString& shown, const QColor& colour, int lines) const;
  void drawText(QPainter& painter, const AttributedString& shown, int lines) const;

 private:
  void replace(int position, int length, const QString& replacement);
  // What typing may still add in place of the selection.
  int room() const;

  QString text_;
  TextSelection selection_;
  Font font_ = Font::systemFont(17);
  QColor textColor_ = Qt::black;
  TextAlignment alignment_ = TextAlignment::Natural;
  int maximumLength_ = defaultMaximumLength;
};

}  // namespace platform::ui
