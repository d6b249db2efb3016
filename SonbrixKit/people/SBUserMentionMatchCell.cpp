/*
 * Shows one mention candidate in a reusable list row. The view model arrives in a QVariant, is
 * cast and kept, and its name and picture go to the base cell's own label and image view.
 */
#include "SonbrixKit/people/SBUserMentionMatchCell.h"

#include "SonbrixKit/people/SBUserMentionViewModel.h"
#include "SonbrixKit/social/widgets/SBUserRowLook.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {
// Centred in the 50-point row: 9 above, 32 of picture, 9 below.
constexpr QRectF mentionPictureFrame{15, 9, 32, 32};
constexpr double mentionNameLeft = 59;
}  // namespace

SBUserMentionMatchCell::SBUserMentionMatchCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), pictureLoading_(imageView()) {
  SBUserRowLook::style(usernameLabel(), profileImageView());
}

QVariant SBUserMentionMatchCell::viewModel() const {
  return QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(viewModel_);
}

void SBUserMentionMatchCell::setViewModel(const QVariant& viewModel) {
  // A model of another class casts to null, which blanks the row instead of leaving the previous
  // candidate in it.
  setMentionViewModel(
      std::dynamic_pointer_cast<SBUserMentionViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>()));
}

void SBUserMentionMatchCell::setMentionViewModel(std::shared_ptr<SBUserMentionViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  if (!viewModel_) {
    usernameLabel().setText({});
    pictureLoading_.loadImageAtURL({});
    profileImageView().setImage({});
    return;
  }
  usernameLabel().setText(viewModel_->userDisplayName());
  SBUserRowLook::showPicture(pictureLoading_, profileImageView(), viewModel_->profileImageURL());
}

void SBUserMentionMatchCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  profileImageView().setFrame(mentionPictureFrame);
  // A row 320 wide gives the name 320 - 59 - 15 = 246 points.
  usernameLabel().setFrame({mentionNameLeft, 0, bounds().width() - mentionNameLeft - 15, bounds().height()});
}
