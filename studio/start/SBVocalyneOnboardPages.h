#pragma once

#include "studio/common/SBViewController.h"

#include <QStringList>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// The onboarding's welcome page: the title and subtitle under the welcome pictures,
// which build up in four quick steps the first time the page shows in a run and
// show at once on later visits.
class SBVocalyneOnboardPageOneController : public SBViewController {
 public:
  static inline const QStringList pictureNames = {QStringLiteral("OnboardTwoOne"), QStringLiteral("OnboardTwoTwo"),
                                                  QStringLiteral("OnboardTwoThree"), QStringLiteral("OnboardTwoFour")};
  static constexpr double stepSeconds = 0.3;

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::ImageView& onboardTopImageView() const { return *topImageView_; }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  void startImageAnimation();

  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Label> subtitleLabel_;
  std::shared_ptr<platform::ui::ImageView> underImageView_;
  std::shared_ptr<platform::ui::ImageView> topImageView_;
  bool firstAppearance_ = true;
};

// The onboarding's second page: what signing up gives, as a title and bullets.
class SBVocalyneOnboardPageTwoController : public SBViewController {
 public:
  // The bullet of that row; empty for any other index.
  static QString getTitleStringForBulletsAtIndex(int index);
  void loadView() override;
};
