/*
 * Fills a reusable row from a user view model and keeps it current through signal subscriptions.
 * Setting a view model first drops the former user's subscriptions, then binds the name, picture,
 * follow state and own-row check, each delivered on the main scheduler before it touches a view.
 * The button's action is wired once, in the constructor, and goes to whichever view model is set
 * when the press comes.
 */
#include "SonbrixKit/people/SBUserTableViewCell.h"

#include "SonbrixKit/feed/SBFollowButton.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBUserRowLook.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {
constexpr QRectF userPictureFrame{15, 14, 32, 32};
// The picture ends at 15 + 32 = 47, which leaves 12 points before the name.
constexpr double userNameLeft = 59;
constexpr QSizeF followSize{92, 28};
constexpr double rowMargin = 15;
}  // namespace

SBUserTableViewCell::SBUserTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      followButton_(std::make_shared<SBFollowButton>()),
      pictureLoading_(imageView()) {
  SBUserRowLook::style(usernameLabel(), userProfileImageView());
  followButton_->setHidden(true);
  followButton_->addAction(platform::ui::TouchUpInside, [this](platform::ui::Control&) { followPressed(); });
  contentView().addSubview(followButton_);
}

SBUserTableViewCell::~SBUserTableViewCell() = default;

QVariant SBUserTableViewCell::viewModel() const {
  return QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(viewModel_);
}

void SBUserTableViewCell::setViewModel(const QVariant& viewModel) {
  // This comes before the null return, so a row given no user also stops following the former one.
  bindings_.clear();
  viewModel_ = std::dynamic_pointer_cast<SBUserViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  // Hidden until isLoggedInUser delivers, so a reused row does not show the button on the
  // signed-in user's own row in the meantime.
  followButton_->setHidden(true);
  if (!viewModel_) return;
  const auto main = SBModelSchedulers::main();
  bindings_.emplace_back(viewModel_->usernameSignal().deliverOn(main).subscribeNext(
      [this](const QVariant& name) { usernameLabel().setText(name.toString()); }));
  // A repeated equal URL is dropped, so the same picture is not shown afresh.
  bindings_.emplace_back(viewModel_->profileImageUrlSignal().distinctUntilChanged().deliverOn(main).subscribeNext(
      [this](const QVariant& url) {
        SBUserRowLook::showPicture(pictureLoading_, userProfileImageView(), url.toUrl());
      }));
  bindings_.emplace_back(viewModel_->isFollowingSignal().deliverOn(main).subscribeNext(
      [this](const QVariant& following) { followButton_->setFollowing(following.toBool()); }));
  bindings_.emplace_back(viewModel_->userModel()->isLoggedInUser().deliverOn(main).subscribeNext(
      [this](const QVariant& own) { followButton_->setHidden(own.toBool()); }));
}

void SBUserTableViewCell::followPressed() {
  if (viewModel_) viewModel_->followCommand().execute();
}

std::shared_ptr<platform::ui::ViewController> SBUserTableViewCell::previewInLocation(const QPointF&) {
  return viewModel_ ? viewModel_->preview() : nullptr;
}

void SBUserTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double width = bounds().width();
  userProfileImageView().setFrame(userPictureFrame);
  // The button is placed from the right edge and the name takes what is left: in a 320 by 60 row
  // the button starts at 213, 16 down, and the name is 213 - 59 - 8 = 146 wide.
  const QRectF follow(QPointF(width - rowMargin - followSize.width(), (bounds().height() - followSize.height()) / 2),
                      followSize);
  followButton_->setFrame(follow);
  usernameLabel().setFrame({userNameLeft, 0, follow.left() - userNameLeft - 8, bounds().height()});
}
