/*
 * Fits a message, a picture and a follow button into one row. The height calculation and the
 * layout both take 164 from the available width for the message, so the two must change together
 * or the text is cut. Control runs in a circle: a press executes the user's follow command, and
 * the signal subscribed in bind turns the button.
 */
#include "SonbrixKit/activity/SBActivityFollowCell.h"

#include "SonbrixKit/activity/SBActivityFollowViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/feed/SBFollowButton.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"

#include <algorithm>

namespace {
// The picture, the follow button and the gaps around them.
constexpr double besideFollowMessage = 164;
constexpr QSizeF followSize{92, 28};
}  // namespace

double SBActivityFollowCell::heightInFrame(const QRectF& frame, const QVariant& viewModel) {
  // In a frame 320 wide the message is measured at 320 - 164 = 156; one shorter than the picture
  // still gets the picture's height plus 16.
  return std::max(messageHeight(viewModel, frame.width() - besideFollowMessage), pictureSide) + 16;
}

SBActivityFollowCell::SBActivityFollowCell(const QString& reuseIdentifier)
    : SBActivityCell(reuseIdentifier, false), followButton_(std::make_shared<SBFollowButton>()) {
  followButton_->addAction(platform::ui::TouchUpInside, [this](auto&) {
    // The row is looked up at each press, so a reused cell acts on the user it shows now.
    if (row() && row()->userViewModel()) row()->userViewModel()->followCommand().execute();
  });
  contentView().addSubview(followButton_);
}

void SBActivityFollowCell::bind(const std::shared_ptr<SBActivityRowViewModel>& row) {
  const auto follow = std::dynamic_pointer_cast<SBActivityFollowViewModel>(row);
  followButton_->setHidden(!follow);
  if (!follow) return;
  keep(follow->isFollowingSignal().deliverOn(SBModelSchedulers::main()).subscribeNext([this](const QVariant& on) {
    followButton_->setFollowing(on.toBool());
    // The label names what a press would do, so it is the opposite of the current state.
    followButton_->setAccessibilityLabel(
        SBCoreKitConstants::localizedString(on.toBool() ? QStringLiteral("Un-Follow") : QStringLiteral("Follow")));
  }));
}

std::shared_ptr<platform::ui::ViewController> SBActivityFollowCell::previewInLocation(const QPointF&) {
  return row() ? row()->previewUser() : nullptr;
}

void SBActivityFollowCell::layoutSubviews() {
  SBActivityCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  const double width = area.width() - besideFollowMessage;
  layoutCommonParts(width, messageHeight(viewModel(), width));
  followButton_->setFrame(QRectF(QPointF(area.width() - 8 - followSize.width(), 13), followSize));
}
