#pragma once

#include "studio/common/SBViewController.h"

#include <QStringList>

// The onboarding's welcome page: the title and subtitle under the welcome pictures.
class SBVocalyneOnboardPageOneController : public SBViewController {
 public:
  static inline const QStringList pictureNames = {QStringLiteral("OnboardTwoOne"), QStringLiteral("OnboardTwoTwo"),
                                                  QStringLiteral("OnboardTwoThree"), QStringLiteral("OnboardTwoFour")};
  void loadView() override;
};

// The onboarding's second page: what signing up gives, as a title and bullets.
class SBVocalyneOnboardPageTwoController : public SBViewController {
 public:
  // The bullet of that row; empty for any other index.
  static QString getTitleStringForBulletsAtIndex(int index);
  void loadView() override;
};
