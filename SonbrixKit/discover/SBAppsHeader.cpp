/*
 * Shows a fixed, centred invitation on a light band. The view model has no effect on what is
 * drawn; it is kept so that viewModel() can hand it back.
 */
#include "SonbrixKit/discover/SBAppsHeader.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

namespace {
constexpr double appsHeaderTextMargin = 12;
}  // namespace

SBAppsHeader::SBAppsHeader(const QString&) : headerTitleLabel_(std::make_shared<platform::ui::Label>()) {
  setBackgroundColor(sbFeedLightBackgroundColor());
  headerTitleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  headerTitleLabel_->setFont(mediumSBFeedFontWithSize(14));
  headerTitleLabel_->setTextColor(sbFeedVeryDarkTextColor());
  headerTitleLabel_->setBackgroundColor(Qt::transparent);
  // Zero lifts the line limit, so the sentence can wrap on narrow screens.
  headerTitleLabel_->setNumberOfLines(0);
  headerTitleLabel_->setText(SBCoreKitConstants::localizedString(
      QStringLiteral("Make amazing content and share to Sonbrix with anyone of these apps")));
  addSubview(headerTitleLabel_);
}

QVariant SBAppsHeader::viewModel() const { return QVariant::fromValue(viewModel_); }

void SBAppsHeader::setViewModel(const QVariant& viewModel) {
  // A variant of another type leaves a null pointer here.
  viewModel_ = viewModel.value<std::shared_ptr<SBBaseViewModel>>();
}

void SBAppsHeader::layoutSubviews() {
  View::layoutSubviews();
  // A 320-point band gives a label 296 wide, starting at 12.
  headerTitleLabel_->setFrame(
      {appsHeaderTextMargin, 0, bounds().width() - 2 * appsHeaderTextMargin, bounds().height()});
}
