#pragma once

#include "platform/ui/controls/EditableText.h"
#include "platform/ui/views/AttributedString.h"

#include <optional>

namespace platform::ui {

class TextView;

class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldChangeText(TextView&, int /*position*/, int /*length*/, const QString&) { return true; }
  virtual void textViewDidChange(TextView&) {}
  // The caret moved or the selection changed, by the user or by `setSelectedRange`.
  virtual void textViewDidChangeSelection(TextView&) {}
};

// Several lines of text, editable unless turned off. A tap in the text gives it the
// keyboard with the caret before the character tapped.
class TextView : public EditableText {
 public:
  explicit TextView(const QRectF& frame = {});

  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  TextViewDelegate* delegate() const { return delegate_; }
  void setDelegate(TextViewDelegate* delegate) { delegate_ = delegate; }
  // Runs of their own font and colour, shown while their text is the view's text.
  // While they are shown, typed text joins them in the typing look.
  void setAttributedText(const AttributedString& text) { attributedText_ = text; }
  // The runs shown, or the plain text in the view's font and colour.
  AttributedString attributedText() const;
  // The look of typed text; the view's font and colour until one is given.
  void setTypingAttributes(const Font& font, const QColor& color) { typingLook_ = {{}, font, color, {}}; }

  void draw(QPainter& painter) const override;
  void touchesEnded(const Touch& touch) override;

 protected:
  bool shouldChangeText(int position, int length, const QString& replacement) override;
  void textWillChange(int position, int length, const QString& replacement) override;
  void textDidChange() override;
  void selectionDidChange() override;
  bool canEdit() const override { return editable_ && EditableText::canEdit(); }

 private:
  bool editable_ = true;
  TextViewDelegate* delegate_ = nullptr;
  AttributedString attributedText_;
  std::optional<AttributedString::Run> typingLook_;

  bool showsAttributedText() const;
};

}  // namespace platform::ui
