/*
 * Draws a tile of square cover art with two lines of text under it. The constructor sets the
 * styles and the sample content once, so a reused tile needs no refilling, and layoutSubviews
 * derives the frames from the tile's width.
 */
#include "SonbrixKit/radio/SBUserMusicRequestPopularCell.h"

#include "SonbrixKit/radio/SBUserMusicRequestLook.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

SBUserMusicRequestPopularCell::SBUserMusicRequestPopularCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      coverArtImageView_(std::make_shared<ImageView>()),
      songTitleLabel_(std::make_shared<Label>()),
      artistLabel_(std::make_shared<Label>()) {
  setClipsToBounds(true);
  contentView().setClipsToBounds(true);
  setBackgroundColor(sbMusicRequestBackgroundColor());
  contentView().setBackgroundColor(sbMusicRequestBackgroundColor());
  setSelectedBackgroundView(sbMusicRequestSelectedBackgroundView());
  coverArtImageView_->setContentMode(ContentMode::ScaleAspectFill);
  coverArtImageView_->setClipsToBounds(true);
  coverArtImageView_->setImage(sb_ImageNamed(QStringLiteral("NowPlayingDefault.png")).uprightBitmap());
  songTitleLabel_->setFont(regularSBFeedFontWithSize(9));
  songTitleLabel_->setTextColor(Qt::white);
  songTitleLabel_->setText(QStringLiteral("Harbour Lights"));
  artistLabel_->setFont(regularSBFeedFontWithSize(8));
  artistLabel_->setTextColor(sbMusicRequestGrey(122));
  artistLabel_->setText(QStringLiteral("The Lanterns"));
  contentView().addSubview(coverArtImageView_);
  contentView().addSubview(songTitleLabel_);
  contentView().addSubview(artistLabel_);
}

void SBUserMusicRequestPopularCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const double width = contentView().bounds().width();
  // The cover is as high as the tile is wide, so the texts hang from the width. In a tile of 96 by
  // 124 the cover ends at 96, the title takes 100 to 112 and the artist 113 to 124, which uses the
  // height up exactly; a wider tile needs more height too, or the artist line is clipped.
  coverArtImageView_->setFrame({0, 0, width, width});
  songTitleLabel_->setFrame({0, width + 4, width, 12});
  artistLabel_->setFrame({0, width + 17, width, 11});
}
