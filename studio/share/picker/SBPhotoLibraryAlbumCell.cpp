/*
 * Builds one row of the album list and places its two parts. The constructor sets up colours,
 * fonts and the subview tree once, layoutSubviews derives both frames from the row's current size,
 * and setHighlighted passes the pressed state on to the title.
 */
#include "studio/share/picker/SBPhotoLibraryAlbumCell.h"

#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

namespace {
constexpr double thumbInset = 4;
constexpr double titleGap = 12;
}  // namespace

SBPhotoLibraryAlbumCell::SBPhotoLibraryAlbumCell()
    : TableViewCell(Style::Default, reuseIdentifier),
      albumThumbView_(std::make_shared<ImageView>()),
      albumTitleLabel_(std::make_shared<Label>()) {
  setBackgroundColor(sbAppMainBackgroundColor());
  contentView().setBackgroundColor(sbAppMainBackgroundColor());
  auto selected = std::make_shared<View>();
  selected->setBackgroundColor(sbAppRedColor());
  setSelectedBackgroundView(selected);
  albumThumbView_->setContentMode(ContentMode::ScaleAspectFill);
  // Aspect fill lets a picture that is not square spill over its frame, so it is clipped here.
  albumThumbView_->setClipsToBounds(true);
  albumTitleLabel_->setFont(sbAppMediumFontWithSize(14));
  albumTitleLabel_->setTextColor(sbAppMediumTextColor());
  albumTitleLabel_->setHighlightedTextColor(Qt::white);
  albumTitleLabel_->setBackgroundColor(Qt::transparent);
  albumTitleLabel_->setAdjustsFontSizeToFitWidth(true);
  // The 14-point title may shrink to 14 * 5 / 7 = 10 points to fit its width.
  albumTitleLabel_->setMinimumScaleFactor(5.0 / 7.0);
  contentView().addSubview(albumThumbView_);
  contentView().addSubview(albumTitleLabel_);
}

void SBPhotoLibraryAlbumCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  albumTitleLabel_->setHighlighted(highlighted);
}

void SBPhotoLibraryAlbumCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // In a row 60 points high the poster is 60 - 2 * 4 = 52 points square at x 12, so the title
  // starts at 12 + 52 + 12 = 76.
  const double side = area.height() - 2 * thumbInset;
  albumThumbView_->setFrame({thumbInset * 3, thumbInset, side, side});
  const double titleX = albumThumbView_->frame().right() + titleGap;
  albumTitleLabel_->setFrame({titleX, 0, area.width() - titleX - titleGap, area.height()});
}
