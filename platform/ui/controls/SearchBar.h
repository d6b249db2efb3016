#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {

class SearchBar;

// What a search bar asks and tells; every method is optional.
class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  // Asked when a tap or a call would give the bar the keyboard.
  virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar&) {}
  virtual void searchBarTextDidEndEditing(SearchBar&) {}
  // The user changed the text (typing, pasting, clearing); not told for `setText`.
  virtual void searchBarTextDidChange(SearchBar&, const QString&) {}
  // The keyboard's search (Return) key.
  virtual void searchBarSearchButtonClicked(SearchBar&) {}
  virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

// A text field for a search with an optional Cancel button at its right.
class SearchBar : public View {
 public:
  static constexpr double defaultHeight = 44;

  explicit SearchBar(const QRectF& frame = {});

  QString text() const { return field_->text(); }
  void setText(const QString& text) { field_->setText(text); }
  QString placeholder() const { return field_->placeholder(); }
  void setPlaceholder(const QString& placeholder) { field_->setPlaceholder(placeholder); }
  SearchBarDelegate* delegate() const { return delegate_; }
  void setDelegate(SearchBarDelegate* delegate) { delegate_ = delegate; }
  bool showsCancelButton() const { return !cancelButton_->isHidden(); }
  void setShowsCancelButton(bool shows, bool animated = false);
  QColor tintColor() const { return tintColor_; }
  void setTintColor(const QColor& color);
  QColor barTintColor() const { return backgroundColor(); }
  void setBarTintColor(const QColor& color) { setBackgroundColor(color); }

  bool isFirstResponder() const { return field_->isEditing(); }
  bool becomeFirstResponder() { return field_->becomeFirstResponder(); }
  bool resignFirstResponder() { return field_->resignFirstResponder(); }

  TextField& searchField() const { return *field_; }
  Button& cancelButton() const { return *cancelButton_; }

  void layoutSubviews() override;

 private:
  class Field;

  SearchBarDelegate* delegate_ = nullptr;
  std::shared_ptr<TextField> field_;
  std::shared_ptr<Button> cancelButton_;
  QColor tintColor_{0, 122, 255};
};

}  // namespace platform::ui
