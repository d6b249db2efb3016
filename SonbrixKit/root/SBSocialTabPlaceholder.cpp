/*
 * Shows one centred notice over the whole screen of a tab, with the text given by the caller;
 * unreachableNotice supplies the text for a service that has no address.
 */
#include "SonbrixKit/root/SBSocialTabPlaceholder.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

QString SBSocialTabPlaceholder::unreachableNotice() {
  // Said only when no API address is configured, so it names where the address goes.
  return SBCoreKitConstants::localizedString(
      QStringLiteral("The Sonbrix service is not set up. Give its address as \"apiBaseURL\" in "
                     "resources/config/sonbrix.json or in the environment variable VOCALYNE_SONBRIX_APIBASEURL, "
                     "then start the program again."));
}

std::shared_ptr<SBSocialTabPlaceholder> SBSocialTabPlaceholder::create(const QString& title, const QString& notice) {
  // The constructor is private and so out of reach of std::make_shared, hence the plain new.
  auto screen = std::shared_ptr<SBSocialTabPlaceholder>(new SBSocialTabPlaceholder(notice));
  screen->setTitle(title);
  return screen;
}

void SBSocialTabPlaceholder::viewDidLoad() {
  view().setBackgroundColor(sbFeedLightBackgroundColor());
  // Insets of 32 on both sides give a view 320 wide a label 256 wide; the flexible mask then lets
  // the label grow with the view, so the margins stay 32.
  auto label = std::make_shared<platform::ui::Label>(view().bounds().adjusted(32, 0, -32, 0));
  label->setAutoresizingMask(platform::ui::FlexibleWidth | platform::ui::FlexibleHeight);
  label->setText(notice_);
  label->setFont(mediumSBFeedFontWithSize(15));
  label->setTextColor(sbFeedDarkTextColor());
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setAccessibilityIdentifier(QStringLiteral("SocialTabNotice"));
  view().addSubview(label);
}
