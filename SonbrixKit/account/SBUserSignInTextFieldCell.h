#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableViewCell.h"

// A text row of the sign-in forms: the field, and for the password a show/hide
// button at its right. White text over the dark background of the sign-in form, or
// black over white with a line underneath in the other account forms.
class SBUserSignInTextFieldCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserSignInTextFieldIdentifier");
  explicit SBUserSignInTextFieldCell(const QString& reuseIdentifier);

  platform::ui::TextField& textField() const { return *textField_; }
  platform::ui::Button& showPasswordButton() const { return *showPasswordButton_; }
  void setOnWhite(bool onWhite);
  void setShowsPasswordButton(bool shows);
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TextField> textField_;
  std::shared_ptr<platform::ui::Button> showPasswordButton_;
  std::shared_ptr<platform::ui::View> line_;
};
