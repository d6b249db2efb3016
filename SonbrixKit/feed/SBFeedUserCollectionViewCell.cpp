/*
 * Builds a list cell for one user: a round picture, a name and a thin line along the bottom. The
 * constructor creates the subviews and fixes their look, setViewModel fills them from the row, and
 * layoutSubviews derives their frames from the content view's size. The view model stays wrapped
 * in a QVariant and is unwrapped when needed: the name and picture come through a cast to
 * SBFeedUserRow, the preview through the base view model.
 */
#include "SonbrixKit/feed/SBFeedUserCollectionViewCell.h"

#include "SonbrixKit/feed/SBFeedUserRow.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace ui = platform::ui;

namespace {
constexpr double pictureInset = 5;
constexpr double nameGap = 10;

std::shared_ptr<SBBaseViewModel> rowViewModel(const QVariant& viewModel) {
  return viewModel.value<std::shared_ptr<SBBaseViewModel>>();
}
}  // namespace

// The picture loader is built on the image view, so the header must declare the image view before
// the loader. The cell itself is the accessibility element and the label is not, so the name is
// read once.
SBFeedUserCollectionViewCell::SBFeedUserCollectionViewCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      profilePictureImageView_(std::make_shared<ui::ImageView>()),
      usernameLabel_(std::make_shared<ui::Label>()),
      lineView_(std::make_shared<ui::View>()),
      pictureLoading_(*profilePictureImageView_) {
  setBackgroundColor(Qt::transparent);
  profilePictureImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  profilePictureImageView_->layer().setBorderWidth(1);
  profilePictureImageView_->layer().setBorderColor(Qt::white);
  layer().setShadowColor(Qt::black);
  layer().setShadowOffset(QSizeF(0, 1));
  layer().setShadowOpacity(1);
  usernameLabel_->setFont(boldSBFeedFontWithSize(14));
  usernameLabel_->setTextColor(sbFeedBlueColor());
  usernameLabel_->setHighlightedTextColor(Qt::white);
  usernameLabel_->setIsAccessibilityElement(false);
  lineView_->setBackgroundColor(QColor(255, 255, 255, 51));
  contentView().addSubview(profilePictureImageView_);
  contentView().addSubview(usernameLabel_);
  contentView().addSubview(lineView_);
  setIsAccessibilityElement(true);
}

void SBFeedUserCollectionViewCell::setViewModel(const QVariant& viewModel) {
  viewModel_ = viewModel;
  // An empty variant or a view model that is not an SBFeedUserRow gives null here. The raw pointer
  // stays valid because the variant still holds the shared pointer.
  const auto* user = dynamic_cast<const SBFeedUserRow*>(rowViewModel(viewModel).get());
  const QString name = user ? user->username() : QString();
  usernameLabel_->setText(name);
  setAccessibilityLabel(name);
  if (!user) {
    pictureLoading_.loadImageAtURL({});
    return;
  }
  SBImageViewLoading::Options picture;
  picture.placeholder = sb_ImageNamed(user->defaultProfilePictureName());
  picture.failureImage = picture.placeholder;
  pictureLoading_.loadImageAtURL(user->profilePictureURL(), picture);
  // With no address to load, the default picture is put on the view directly.
  if (user->profilePictureURL().isEmpty()) profilePictureImageView_->setImage(picture.placeholder.uprightBitmap());
}

std::shared_ptr<ui::ViewController> SBFeedUserCollectionViewCell::previewInLocation(const QPointF&) {
  const auto user = rowViewModel(viewModel_);
  return user ? user->preview() : nullptr;
}

void SBFeedUserCollectionViewCell::setHighlighted(bool highlighted) {
  CollectionViewCell::setHighlighted(highlighted);
  usernameLabel_->setHighlighted(highlighted);
}

void SBFeedUserCollectionViewCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // In a content view of 320 by 25 the side is 15 and the radius 7.5; the name starts at 37 and is
  // 271 wide, and the line runs 283 to the right edge. The height must exceed 10 for the side to
  // be positive.
  const double side = area.height() - 2 * pictureInset;
  profilePictureImageView_->setFrame(QRectF(12, pictureInset, side, side));
  profilePictureImageView_->layer().setCornerRadius(side / 2);
  profilePictureImageView_->setClipsToBounds(true);
  QPainterPath pictureShape;
  // The shadow belongs to the cell's layer, so the picture's frame is converted from the content
  // view's coordinates to the cell's.
  pictureShape.addRoundedRect(contentView().convertRect(profilePictureImageView_->frame(), this), side / 2, side / 2);
  layer().setShadowPath(pictureShape);
  const double nameX = 12 + side + nameGap;
  usernameLabel_->setFrame(QRectF(nameX, 0, area.width() - nameX - 12, area.height()));
  lineView_->setFrame(QRectF(nameX, area.height() - 1, area.width() - nameX, 1));
}
