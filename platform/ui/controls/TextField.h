#pragma once

#include "platform/ui/controls/EditableText.h"

namespace platform::ui {

class TextField;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  // Asked before the field takes the keyboard and before it gives it up.
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual bool textFieldShouldChangeCharacters(TextField&, int /*position*/, int /*length*/, const QString&) {
    return true;
  }
  // Return pressed: answering true ends editing.
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// One line of editable text with a placeholder; Return ends editing.
class TextField : public EditableText {
 public:
  explicit TextField(const QRectF& frame = {});

  const QString& placeholder() const { return placeholder_; }
  void setPlaceholder(const QString& placeholder) { placeholder_ = placeholder; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure) { secure_ = secure; }
  TextFieldDelegate* delegate() const { return delegate_; }
  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

  void draw(QPainter& painter) const override;
  // A secure field shows no text to the driver either.
  QString displayedText() const override { return secure_ ? QString() : text(); }

 protected:
  bool shouldChangeText(int position, int length, const QString& replacement) override;
  bool acceptsNewline() override;
  bool isSingleLine() const override { return true; }
  bool shouldBeginEditing() override;
  bool shouldEndEditing() override;

 private:
  QString placeholder_;
  bool secure_ = false;
  TextFieldDelegate* delegate_ = nullptr;
};

}  // namespace platform::ui
