#pragma once

#include <QString>

namespace platform::ui {

// A view that takes typed text while it has the keyboard.
class TextInput {
 public:
  virtual ~TextInput() = default;
  virtual void insertText(const QString& text) = 0;
  virtual void deleteBackward() = 0;
  // The arrow keys: the caret goes `by` characters on; a selection collapses to its
  // end on that side.
  virtual void moveCaret(int by) = 0;
  virtual void selectAll() = 0;
  // What a copy takes: the selected text; none from text that is not shown (a password).
  virtual QString copyableSelection() const = 0;
  // Text from the clipboard as it came, put in as typed text is, as much of it as the
  // input takes; a single line takes its lines as one.
  virtual void paste(const QString& clipboardText) = 0;
  // Whether a paste of `clipboardText`, the start of the clipboard's text, already
  // fills the input, so that the rest of the clipboard need not be read.
  virtual bool isFilledByPaste(const QString& clipboardText) const = 0;
};

}  // namespace platform::ui
