#pragma once

#include "platform/ui/controls/EditableText.h"
#include "platform/ui/views/AttributedString.h"

namespace platform::ui {

class TextView;

class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldChangeText(TextView&, int /*position*/, int /*length*/, const QString&) { return true; }
  virtual void textViewDidChange(TextView&) {}
};

// Several lines of text, editable unless turned off.
class TextView : public EditableText {
 public:
  explicit TextView(const QRectF& frame = {});

  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  TextViewDelegate* delegate() const { return delegate_; }
  void setDelegate(TextViewDelegate* delegate) { delegate_ = delegate; }
  // Runs of their own font and colour, shown while their text is the view's text;
  // an edit shows the plain text until the runs are given again.
  void setAttributedText(const AttributedString& text) { attributedText_ = text; }

  void draw(QPainter& painter) const override;

 protected:
  bool shouldChangeText(int position, int length, const QString& replacement) override;
  void textDidChange() override;
  bool canEdit() const override { return editable_ && EditableText::canEdit(); }

 private:
  bool editable_ = true;
  TextViewDelegate* delegate_ = nullptr;
  AttributedString attributedText_;
};

}  // namespace platform::ui
