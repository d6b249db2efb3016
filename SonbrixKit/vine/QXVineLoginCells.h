/*
 * Declares the table cells of the Vine sign-in form. Each cell owns its controls and lends them
 * out by reference, so the table's owner can fill them in and read them.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/ActivityIndicatorView.h"

// The e-mail or password row of the Vine sign-in.
class QXVineTextFieldCell : public platform::ui::TableViewCell {
 public:
  // The key must stay registered for this class, because the controller casts the dequeued cell to
  // it without a check.
  static inline const QString reuseIdentifier = QStringLiteral("VineTextFieldLoginCell");
  QXVineTextFieldCell();

  platform::ui::TextField& textField() const { return *textField_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TextField> textField_;
};

// The green sign-in button with its spinner at the button's right end.
class QXVineLoginButtonCell : public platform::ui::TableViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("VineLoginButtonCell");
  QXVineLoginButtonCell();

  // The reference is valid only as long as the cell lives.
  platform::ui::Button& loginButton() const { return *loginButton_; }
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *activityIndicator_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> loginButton_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator_;
};
