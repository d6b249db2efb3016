/*
 * Builds a hint bubble with the studio's fixed look and hands it back without any text or
 * placement, which are left to the caller along with showing it.
 */
#include "studio/common/SBAppTipView.h"

#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

namespace {
constexpr double appTipMargin = 8;
constexpr double appTipAppearSeconds = 0.7;
}  // namespace

std::shared_ptr<platform::ui::PopTipView> SBAppTipView::make(std::function<void()> dismissed) {
  auto tip = std::make_shared<platform::ui::PopTipView>();
  tip->setShouldDismissOnTap(true);
  tip->setFont(sbAppBoldFontWithSize(14));
  tip->setTextColor(sbAppLightTextColor());
  tip->setTextAlignment(platform::ui::TextAlignment::Left);
  tip->setBubbleColor(sbAppBlueColor());
  // The border has the bubble's own colour, so it reads as part of the bubble rather than as an
  // outline.
  tip->setBorderColor(sbAppBlueColor());
  tip->setBorderWidth(2);
  tip->setEdgeInsets({appTipMargin, appTipMargin, appTipMargin, appTipMargin});
  tip->setAppearDuration(appTipAppearSeconds);
  tip->setDismissHandler(std::move(dismissed));
  return tip;
}
