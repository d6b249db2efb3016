/*
 * Creates a pop-up tip and sets its whole look in one place, handing the caller a fresh object it
 * can adjust without affecting other tips.
 */
#include "SonbrixKit/social/widgets/SBFeedPopTip.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/PopTipView.h"

std::shared_ptr<platform::ui::PopTipView> sbFeedPopTip() {
  auto tip = std::make_shared<platform::ui::PopTipView>();
  tip->setFont(boldSBFeedFontWithSize(14));
  tip->setTextColor(Qt::white);
  tip->setTextAlignment(platform::ui::TextAlignment::Center);
  tip->setBubbleColor(sbFeedBlueColor());
  // Border and bubble share one colour, so the 2-point border reads as part of the bubble.
  tip->setBorderColor(sbFeedBlueColor());
  tip->setBorderWidth(2);
  tip->setEdgeInsets(QMarginsF(8, 8, 8, 8));
  tip->setAppearDuration(0.7);
  tip->setShouldDismissOnTap(true);
  return tip;
}
