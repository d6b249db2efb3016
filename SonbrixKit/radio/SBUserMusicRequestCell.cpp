/*
 * Builds a table row from nine subviews and places them by fixed offsets and the row's width. The
 * constructor styles the views, fills them once through showSampleRequest and adds them to the
 * content view; nothing here changes that content later, so a reused row looks the same. Being
 * open is not a state of the cell: the table gives the row another height, and layoutSubviews
 * works out from that height whether the player is shown.
 */
#include "SonbrixKit/radio/SBUserMusicRequestCell.h"

#include "SonbrixKit/radio/SBUserMusicRequestLook.h"
#include "SonbrixKit/social/widgets/SBCircleMask.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double rowMargin = 12;
constexpr double rowPictureSide = 32;
constexpr double rowCoverSide = 48;
// 12 + 32 + 10 = 54: the left edge shared by the action text and the cover art.
constexpr double rowTextLeft = rowMargin + rowPictureSide + 10;
constexpr QSizeF rowSingButtonSize{64, 30};
// The player sits in the part only an expanded row uncovers.
constexpr double rowPlayerTop = SBUserMusicRequestCell::collapsedHeight + 14;
// The player ends at 92 + 14 + 32 = 138, so expandedHeight (190) must not drop below that, or
// layoutSubviews would keep the player hidden.
constexpr double rowPlayerHeight = 32;
constexpr double rowTimeLabelWidth = 40;

std::shared_ptr<Label> rowLabelWith(const Font& font, const QColor& colour) {
  auto label = std::make_shared<Label>();
  label->setFont(font);
  label->setTextColor(colour);
  return label;
}
}  // namespace

SBUserMusicRequestCell::SBUserMusicRequestCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      profileImageView_(std::make_shared<ImageView>()),
      actionLabel_(rowLabelWith(mediumSBFeedFontWithSize(12), Qt::white)),
      songTitleLabel_(rowLabelWith(mediumSBFeedFontWithSize(14), Qt::white)),
      artistDetailLabel_(rowLabelWith(mediumSBFeedFontWithSize(12), sbMusicRequestGrey(122))),
      coverArtImageView_(std::make_shared<ImageView>()),
      playPauseButton_(std::make_shared<Button>()),
      timeSlider_(std::make_shared<Slider>()),
      currentTimeLabel_(rowLabelWith(mediumSBFeedFontWithSize(12), Qt::white)),
      singButton_(std::make_shared<Button>()) {
  // Clipping keeps whatever lies below the row's edge, such as a player at 106 in a row 92 high,
  // from being drawn over the next row.
  setClipsToBounds(true);
  contentView().setClipsToBounds(true);
  setBackgroundColor(sbMusicRequestBackgroundColor());
  contentView().setBackgroundColor(sbMusicRequestBackgroundColor());
  setSelectedBackgroundView(sbMusicRequestSelectedBackgroundView());

  profileImageView_->setContentMode(ContentMode::ScaleAspectFill);
  // The mask and the frame set in layoutSubviews both use rowPictureSide, so the circle fits the
  // picture.
  profileImageView_->layer().setMask(sbCircleMask(rowPictureSide));
  coverArtImageView_->setContentMode(ContentMode::ScaleAspectFill);
  coverArtImageView_->setClipsToBounds(true);
  singButton_->setBackgroundColor(sbMusicRequestGrey(38));
  singButton_->layer().setCornerRadius(4);
  singButton_->layer().setBorderWidth(1);
  singButton_->layer().setBorderColor(Qt::white);
  singButton_->titleLabel().setFont(mediumSBFeedFontWithSize(14));
  singButton_->setTitleColor(Qt::white);
  timeSlider_->setMinimumTrackTintColor(sbFeedBlueColor());
  timeSlider_->setMaximumTrackTintColor(sbFeedGrayColor());
  timeSlider_->setThumbImage(sb_ImageNamed(QStringLiteral("SBMusicAudioSliderKnob.png")).uprightBitmap());
  currentTimeLabel_->setTextAlignment(TextAlignment::Right);
  showSampleRequest();
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           profileImageView_, actionLabel_, songTitleLabel_, artistDetailLabel_, coverArtImageView_, playPauseButton_,
           timeSlider_, currentTimeLabel_, singButton_}) {
    contentView().addSubview(view);
  }
}

// What the row is drawn with; no request data reaches the screen yet.
void SBUserMusicRequestCell::showSampleRequest() {
  profileImageView_->setImage(sb_ImageNamed(QStringLiteral("FeedProfile.png")).uprightBitmap());
  actionLabel_->setText(QStringLiteral("Maya asked you to sing"));
  songTitleLabel_->setText(QStringLiteral("Harbour Lights"));
  artistDetailLabel_->setText(QStringLiteral("The Lanterns"));
  coverArtImageView_->setImage(sb_ImageNamed(QStringLiteral("NowPlayingDefault.png")).uprightBitmap());
  playPauseButton_->setImage(sb_ImageNamed(QStringLiteral("FeedItemPlay.png")).uprightBitmap());
  currentTimeLabel_->setText(QStringLiteral("0:00"));
  singButton_->setTitle(QStringLiteral("Sing"));
}

void SBUserMusicRequestCell::layoutSubviews() {
  // The base class goes first, as the frames below are measured from contentView().
  TableViewCell::layoutSubviews();
  const double width = contentView().bounds().width();
  profileImageView_->setFrame({rowMargin, rowMargin, rowPictureSide, rowPictureSide});
  actionLabel_->setFrame({rowTextLeft, rowMargin, width - rowTextLeft - rowMargin, 16});
  coverArtImageView_->setFrame({rowTextLeft, 34, rowCoverSide, rowCoverSide});
  const double songLeft = rowTextLeft + rowCoverSide + 10;
  // Two margins come off: one right of the Sing button and one between it and the song text. At
  // width 320 the text starts at 112 and is 320 - 112 - 64 - 24 = 120 wide, so it ends at 232, 12
  // before the button at 244.
  const double songWidth = width - songLeft - rowSingButtonSize.width() - 2 * rowMargin;
  songTitleLabel_->setFrame({songLeft, 38, songWidth, 18});
  artistDetailLabel_->setFrame({songLeft, 58, songWidth, 16});
  // Centred on the cover art: 43 + 15 and 34 + 24 are both 58.
  singButton_->setFrame(
      {width - rowMargin - rowSingButtonSize.width(), 43, rowSingButtonSize.width(), rowSingButtonSize.height()});
  // A closed row's player is hidden, not only cut off, so that nothing reaches it.
  const bool open = contentView().bounds().height() >= rowPlayerTop + rowPlayerHeight;
  for (View* player : std::initializer_list<View*>{playPauseButton_.get(), timeSlider_.get(), currentTimeLabel_.get()})
    player->setHidden(!open);
  playPauseButton_->setFrame({rowMargin, rowPlayerTop, rowPlayerHeight, rowPlayerHeight});
  const double sliderLeft = rowMargin + rowPlayerHeight + 10;
  // At width 320 the slider starts at 54 and is 202 wide, ending 12 before the time label at 268.
  timeSlider_->setFrame(
      {sliderLeft, rowPlayerTop, width - sliderLeft - rowTimeLabelWidth - 2 * rowMargin, rowPlayerHeight});
  currentTimeLabel_->setFrame(
      {width - rowMargin - rowTimeLabelWidth, rowPlayerTop, rowTimeLabelWidth, rowPlayerHeight});
}
