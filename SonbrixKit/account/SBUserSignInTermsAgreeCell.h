#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <functional>

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// The terms row of the sign-in forms: a check box and "I have read and agree to the
// Terms of Service", whose underlined words open the terms page. The sign-in form
// draws it white on its dark background; `setOnWhite` gives the authentication
// screen's dark text on white. Main thread only.
class SBUserSignInTermsAgreeCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserSignInTermsAgreeCellID");
  // Marks the characters of the terms' name, the part a tap opens.
  static inline const QString termsServiceLinkAttribute = QStringLiteral("TermsServiceLink");

  explicit SBUserSignInTermsAgreeCell(const QString& reuseIdentifier = cellReuseIdentifier);

  platform::ui::Button& termsAgreeButton() const { return *termsAgreeButton_; }
  platform::ui::Label& termsLabel() const { return *termsLabel_; }

  void setOnWhite(bool onWhite);
  void setAgreed(bool agreed);
  // The box was pressed; a tap on the terms' name.
  void setOnAgreePressed(std::function<void()> pressed) { onAgreePressed_ = std::move(pressed); }
  void setOnTermsTapped(std::function<void()> tapped) { onTermsTapped_ = std::move(tapped); }
  // What a tap at `point` of the label does: the terms' name opens the terms, elsewhere
  // the box is pressed.
  void termsLabelTapped(const QPointF& point);

  void layoutSubviews() override;

 private:
  void showTermsText(const QColor& color);

  std::shared_ptr<platform::ui::Button> termsAgreeButton_;
  std::shared_ptr<platform::ui::Label> termsLabel_;
  std::function<void()> onAgreePressed_;
  std::function<void()> onTermsTapped_;
};
