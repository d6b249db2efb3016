/*
 * Lays out the title label with the arrow to its right and sizes the control to its text. Set the
 * label's text first, then call updateFrameForTitleChange, since the width is measured from the
 * text of that moment.
 */
#include "studio/share/picker/SBPhotoLibraryAlbumTitleControl.h"

#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <cmath>

using namespace platform::ui;

namespace {
constexpr double controlHeight = 36;
}  // namespace

SBPhotoLibraryAlbumTitleControl::SBPhotoLibraryAlbumTitleControl(const QRectF& frame)
    : Control(frame),
      albumTitleLabel_(std::make_shared<Label>(QRectF(0, 0, 80, 21))),
      arrowImageView_(std::make_shared<ImageView>(sbBundleImage(QStringLiteral("OpenAlbums")))) {
  albumTitleLabel_->setBackgroundColor(Qt::transparent);
  albumTitleLabel_->setFont(sbAppBoldFontWithSize(16));
  albumTitleLabel_->setTextColor(Qt::white);
  albumTitleLabel_->setTextAlignment(TextAlignment::Center);
  arrowImageView_->setFrame({0, 0, 20, 20});
  arrowImageView_->setContentMode(ContentMode::ScaleAspectFit);
  addSubview(albumTitleLabel_);
  addSubview(arrowImageView_);
}

void SBPhotoLibraryAlbumTitleControl::layoutSubviews() {
  albumTitleLabel_->setFrame({12, 8, bounds().width() - 44, 21});
  arrowImageView_->setFrame({albumTitleLabel_->frame().right() + 2, 7, 24, 24});
}

void SBPhotoLibraryAlbumTitleControl::updateFrameForTitleChange() {
  if (albumTitleLabel_->text().isEmpty()) {
    setFrame({0, 0, 50, controlHeight});
  } else {
    const double width = albumTitleLabel_->sizeThatFits({maximumTitleWidth, 32}).width();
    // Text 100.3 points wide gives 101 + 48 = 149. Layout then makes the label 149 - 44 = 105 wide
    // from x = 12, so it ends at 117 and the arrow spans 119 to 143. Longer names stop at 248.
    setFrame({0, 0, std::ceil(std::min(width, maximumTitleWidth)) + arrowAllowance, controlHeight});
  }
  setNeedsLayout();
}
