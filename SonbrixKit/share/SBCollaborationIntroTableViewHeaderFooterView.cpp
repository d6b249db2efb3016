/*
 * Builds a one-button strip whose button is sized once from its title, then only moved. The
 * constructor fixes the width and height; each layout pass reads that size back from the frame and
 * centres it.
 */
#include "SonbrixKit/share/SBCollaborationIntroTableViewHeaderFooterView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"

using namespace platform::ui;

namespace {
constexpr double buttonHeight = 32;
// Room beside the title for the play mark and the margins.
constexpr double buttonExtraWidth = 48;
}  // namespace

SBCollaborationIntroTableViewHeaderFooterView::SBCollaborationIntroTableViewHeaderFooterView()
    : infoButton_(std::make_shared<Button>()) {
  setBackgroundColor(sbFeedBlueColor());
  infoButton_->setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Learn how to collaborate")));
  infoButton_->setTitleColor(Qt::white);
  infoButton_->setTitleColor(Qt::darkGray, StateHighlighted);
  infoButton_->titleLabel().setFont(mediumSBFeedFontWithSize(14));
  infoButton_->titleLabel().setAdjustsFontSizeToFitWidth(true);
  infoButton_->titleLabel().setMinimumScaleFactor(5.0 / 6);
  infoButton_->setImage(sbImageNamed(QStringLiteral("CollabWatchVideo"), QStringLiteral("png")).uprightBitmap());
  // Measured after the title and font are set, since both decide the width. A title 150 wide gives
  // a button 198 wide.
  const double titleWidth = infoButton_->titleLabel().intrinsicContentSize().width();
  infoButton_->setFrame({0, 0, titleWidth + buttonExtraWidth, buttonHeight});
  addSubview(infoButton_);
}

void SBCollaborationIntroTableViewHeaderFooterView::layoutSubviews() {
  View::layoutSubviews();
  // The vertical centre comes from the constant height, not from the bounds: (36 - 32) / 2 leaves
  // 2 above and below. In bounds 320 wide, a 198-wide button starts at x = 61.
  const QSizeF button = infoButton_->frame().size();
  infoButton_->setFrame(
      {(bounds().width() - button.width()) / 2, (height - button.height()) / 2, button.width(), button.height()});
}
