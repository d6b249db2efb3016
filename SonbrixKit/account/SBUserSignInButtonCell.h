#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/ActivityIndicatorView.h"

// A button row of the sign-in forms: the red submit button with its spinner, or a
// plain text link.
class SBUserSignInButtonCell : public platform::ui::TableViewCell {
 public:
  static inline const QString submitIdentifier = QStringLiteral("SBUserSignInSubmitButtonIdentifier");
  static inline const QString linkIdentifier = QStringLiteral("SBUserSignInLinkButtonIdentifier");
  enum class Kind { Submit, Link };
  // A submit row under `submitIdentifier`, a link under any other identifier.
  explicit SBUserSignInButtonCell(const QString& reuseIdentifier);
  SBUserSignInButtonCell(const QString& reuseIdentifier, Kind kind);

  platform::ui::Button& button() const { return *button_; }
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *activityIndicator_; }
  // Spins and greys the title while a request runs.
  void setWorking(bool working);
  void layoutSubviews() override;

 private:
  bool isSubmit() const { return kind_ == Kind::Submit; }

  Kind kind_;

  std::shared_ptr<platform::ui::Button> button_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator_;
};
