/*
 * Builds and fills one row of a radio list: a square picture at the left, two centred lines of
 * text and a button at the right edge. The constructor makes the subviews and gives them their
 * fixed look once; setPlayListModel then fills them from a post, and layoutSubviews places them
 * from the content view's size. The highlight is separate state: setting a post does not touch it,
 * so whoever reuses a row for another post has to call setCurrentPlayItem as well.
 */
#include "SonbrixKit/radio/SBSonbrixRadioPlayListCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double pictureSide = 50;
constexpr double moreWidth = 44;
}  // namespace

SBSonbrixRadioPlayListCell::SBSonbrixRadioPlayListCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      coverArtImageView_(std::make_shared<ImageView>()),
      artistLabel_(std::make_shared<Label>()),
      titleLabel_(std::make_shared<Label>()),
      moreButton_(std::make_shared<Button>()),
      coverArtLoading_(*coverArtImageView_) {
  paintBackground(SBRadioLook::background());
  auto selected = std::make_shared<View>();
  selected->setBackgroundColor(SBRadioLook::darkGrey());
  setSelectedBackgroundView(std::move(selected));
  coverArtImageView_->setContentMode(ContentMode::ScaleAspectFill);
  coverArtImageView_->setClipsToBounds(true);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setTextColor(Qt::white);
  titleLabel_->setFont(mediumSBFeedFontWithSize(14));
  artistLabel_->setTextAlignment(TextAlignment::Center);
  artistLabel_->setTextColor(sbFeedBlueColor());
  artistLabel_->setFont(boldSBFeedFontWithSize(12));
  moreButton_->setImage(sb_ImageNamed(QStringLiteral("FeedMore.png")).uprightBitmap());
  // The content view stands for the row as one accessible element, with the label joined in
  // setPlayListModel; the two text labels are taken out so that their words are not offered a
  // second time.
  setIsAccessibilityElement(false);
  titleLabel_->setIsAccessibilityElement(false);
  artistLabel_->setIsAccessibilityElement(false);
  contentView().setIsAccessibilityElement(true);
  moreButton_->setAccessibilityLabel(SBCoreKitConstants::localizedString(QStringLiteral("More Options")));
  for (const std::shared_ptr<View>& part :
       std::initializer_list<std::shared_ptr<View>>{coverArtImageView_, titleLabel_, artistLabel_, moreButton_}) {
    contentView().addSubview(part);
  }
}

// Both layers get the same colour, because the content view has a background of its own and would
// cover a change made to the cell alone.
void SBSonbrixRadioPlayListCell::paintBackground(const QColor& color) {
  setBackgroundColor(color);
  contentView().setBackgroundColor(color);
}

void SBSonbrixRadioPlayListCell::setPlayListModel(std::shared_ptr<SBFeedPostViewModel> post) {
  playListModel_ = std::move(post);
  if (!playListModel_) return;
  const QString title = SBRadioLook::songTitle(*playListModel_);
  const QString artist = SBRadioLook::ownerName(*playListModel_);
  titleLabel_->setText(title);
  artistLabel_->setText(artist);
  const auto empty = sbImageNamed(QStringLiteral("SBMusicEmpty"), QStringLiteral("png"));
  const auto owner = SBRadioLook::owner(*playListModel_, nullptr);
  coverArtLoading_.loadImageAtURL(owner ? owner->profilePictureURL() : QUrl(), {empty, empty, nullptr, {}});
  if (!title.isEmpty() && !artist.isEmpty())
    contentView().setAccessibilityLabel(QStringLiteral("%1, %2").arg(title, artist));
}

// Has to be called with false too: nothing else here returns a highlighted row to the plain
// background and clears its selected trait.
void SBSonbrixRadioPlayListCell::setCurrentPlayItem(bool current) {
  contentView().setAccessibilityTraits(current ? AccessibilityTraitSelected : AccessibilityTraitNone);
  paintBackground(current ? SBRadioLook::darkGrey() : SBRadioLook::background());
}

void SBSonbrixRadioPlayListCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // With a content area of 320 by 70 the picture takes x 10 to 60 and y 10 to 60, the text starts
  // at 68 and is 208 wide, the title spans y 15 to 35, the artist y 37 to 55, and the button
  // starts at x 276.
  const QRectF area = contentView().bounds();
  coverArtImageView_->setFrame({10, (area.height() - pictureSide) / 2, pictureSide, pictureSide});
  const double textLeft = 10 + pictureSide + 8;
  // Below a width of 112 (68 before the text and 44 for the button) the difference turns negative,
  // so it is held at 0.
  const double textWidth = std::max(0.0, area.width() - textLeft - moreWidth);
  titleLabel_->setFrame({textLeft, area.height() / 2 - 20, textWidth, 20});
  artistLabel_->setFrame({textLeft, area.height() / 2 + 2, textWidth, 18});
  moreButton_->setFrame({area.width() - moreWidth, 0, moreWidth, area.height()});
}
