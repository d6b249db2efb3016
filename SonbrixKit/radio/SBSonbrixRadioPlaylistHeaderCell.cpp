/*
 * Shows one playlist row as a round picture with a name beside it. The constructor sets the look
 * that stays fixed and cuts the disc once, since the picture's size never changes. Each
 * showPlaylist call then swaps in the name and picture, so a reused cell takes on its new row.
 * Selection and highlighting both end in paint, which colours the cell and its content view
 * together, while layoutSubviews places the two parts from the current bounds.
 */
#include "SonbrixKit/radio/SBSonbrixRadioPlaylistHeaderCell.h"

#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double playlistPictureSide = 36;
}

// The loader is built from a reference to the image view, so profilePicImageView_ must stay
// declared before pictureLoading_; members are initialised in declaration order.
SBSonbrixRadioPlaylistHeaderCell::SBSonbrixRadioPlaylistHeaderCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      profilePicImageView_(std::make_shared<ImageView>()),
      userNameLabel_(std::make_shared<Label>()),
      pictureLoading_(*profilePicImageView_) {
  setBackgroundColor(SBRadioLook::background());
  contentView().setBackgroundColor(SBRadioLook::background());
  auto selected = std::make_shared<View>();
  selected->setBackgroundColor(SBRadioLook::darkGrey());
  setSelectedBackgroundView(std::move(selected));
  userNameLabel_->setTextAlignment(TextAlignment::Left);
  userNameLabel_->setTextColor(sbFeedBlueColor());
  userNameLabel_->setFont(boldSBFeedFontWithSize(14));
  profilePicImageView_->setImage(sb_ImageNamed(SBUserViewModel::defaultPictureName).uprightBitmap());
  profilePicImageView_->setContentMode(ContentMode::ScaleAspectFill);
  SBRadioLook::cutToDisc(*profilePicImageView_, playlistPictureSide,
                         QPointF(playlistPictureSide / 2, playlistPictureSide / 2));
  contentView().addSubview(profilePicImageView_);
  contentView().addSubview(userNameLabel_);
}

void SBSonbrixRadioPlaylistHeaderCell::showPlaylist(const QString& name, const QUrl& pictureURL) {
  userNameLabel_->setText(name);
  const auto fallback = sb_ImageNamed(SBUserViewModel::defaultPictureName);
  pictureLoading_.loadImageAtURL(pictureURL, {fallback, fallback, nullptr, {}});
  // With an empty address the default picture is set directly, so a reused cell does not depend on
  // the loader to replace the previous owner's picture.
  if (pictureURL.isEmpty()) profilePicImageView_->setImage(fallback.uprightBitmap());
}

void SBSonbrixRadioPlaylistHeaderCell::paint(const QColor& color) {
  setBackgroundColor(color);
  contentView().setBackgroundColor(color);
}

void SBSonbrixRadioPlaylistHeaderCell::setSelected(bool selected, bool animated) {
  TableViewCell::setSelected(selected, animated);
  paint(selected ? sbFeedRedColor() : sbFeedDarkBackgroundColor());
}

// Letting go of a pressed row keeps the red of a chosen one.
void SBSonbrixRadioPlaylistHeaderCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  if (highlighted) return paint(sbFeedRedColor());
  // The base call has already run, and a row that is still selected skips the dark repaint.
  if (!isSelected()) paint(sbFeedDarkBackgroundColor());
}

void SBSonbrixRadioPlaylistHeaderCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // In a 60-point row the picture starts at (60 - 36) / 2 = 12. The label starts at 64, and in a
  // 320-point cell it is 240 wide, ending 16 short of the edge.
  profilePicImageView_->setFrame(
      {16, (area.height() - playlistPictureSide) / 2, playlistPictureSide, playlistPictureSide});
  userNameLabel_->setFrame(
      {16 + playlistPictureSide + 12, 0, std::max(0.0, area.width() - playlistPictureSide - 44), area.height()});
}
