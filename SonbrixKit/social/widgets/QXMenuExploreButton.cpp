/*
 * Lays out a tappable banner of labels, icons, two red rules and a thumbnail row, and fills the
 * thumbnails from numbered remote pictures. setupButton creates the subviews once; the thumbnails
 * it stores in imageArray_ bound both loading and layout. layoutSubviews places everything from
 * the current bounds and the superview's shape. Nothing loads until a caller asks:
 * updateFeedImagesForLoad then keeps itself going on a phone through nextRotation_, which
 * stopUpdateFeedImagesForLoad clears.
 */
#include "SonbrixKit/social/widgets/QXMenuExploreButton.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"

#include <QFontMetricsF>

#include <cmath>

using namespace platform::ui;

namespace {
constexpr double rotationSeconds = 4.2;
const QColor lineColor(225, 39, 42);

bool isTablet() { return DeviceScreen::main().padIdiom; }

// Builds four consecutive addresses: first = 5 gives FeedImage5.jpg to FeedImage8.jpg.
QStringList feedImages(int first) {
  QStringList urls;
  for (int i = first; i < first + 4; ++i)
    urls << QStringLiteral("https://static.sonbrix.co/explore/FeedImage%1.jpg").arg(i);
  return urls;
}
}  // namespace

const QStringList& QXMenuExploreButton::firstFeedImages() {
  static const QStringList urls = feedImages(1);
  return urls;
}

const QStringList& QXMenuExploreButton::secondFeedImages() {
  static const QStringList urls = feedImages(5);
  return urls;
}

QXMenuExploreButton::QXMenuExploreButton(const QRectF& frame) : Control(frame) { setupButton(); }

void QXMenuExploreButton::setupButton() {
  setBackgroundColor(Qt::white);
  const auto label = [](const QString& key) {
    auto made = std::make_shared<Label>();
    made->setText(SBCoreKitConstants::localizedString(key));
    made->setFont(mediumSBFeedFontWithSize(12));
    made->setTextColor(sbFeedDarkTextColor());
    return made;
  };
  exploreLabel_ = label(QStringLiteral("Featured Posts"));
  moreLabel_ = label(QStringLiteral("View More"));
  moreLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(exploreLabel_);
  addSubview(moreLabel_);

  sonbrixImageView_ = std::make_shared<ImageView>(sb_PNGImageNamed(QStringLiteral("SonbrixSmallLogo")).bitmap());
  sonbrixImageView_->setFrame(isTablet() ? QRectF(0, 0, 71, 21) : QRectF(0, 0, 56, 16));
  iconFeaturedImageView_ = std::make_shared<ImageView>(sb_PNGImageNamed(QStringLiteral("FeedStarIcon")).bitmap());
  iconFeaturedImageView_->setFrame({0, 0, 16, 16});
  addSubview(sonbrixImageView_);
  addSubview(iconFeaturedImageView_);

  topLineLayer_ = std::make_shared<Layer>();
  bottomLineLayer_ = std::make_shared<Layer>();
  topLineLayer_->setBackgroundColor(lineColor);
  bottomLineLayer_->setBackgroundColor(lineColor);
  layer().addSublayer(topLineLayer_);
  layer().addSublayer(bottomLineLayer_);

  // The count is fixed here for the button's lifetime. It must agree with the seven addresses the
  // tablet branch of updateFeedImagesForLoad builds and the four in each phone set.
  const int thumbnails = isTablet() ? 7 : 4;
  for (int i = 0; i < thumbnails; ++i) {
    auto thumbnail = std::make_shared<SBFeedImageView>(QRectF(0, 0, 70, 70));
    thumbnail->displayImageView().setBackgroundColor(Qt::transparent);
    thumbnail->displayImageView().setContentMode(ContentMode::ScaleAspectFit);
    thumbnail->setBackgroundColor(sbFeedGrayButtonColor());
    imageArray_.push_back(thumbnail);
    addSubview(thumbnail);
  }
  // On a device in none of these three size classes the lower rule and "View More" are hidden,
  // though layoutSubviews still gives them frames.
  if (!SBDevice::isWideScreenDeviceLarge() && !SBDevice::isWideScreenDevicePlus() && !SBDevice::isWideScreenDevice()) {
    bottomLineLayer_->setHidden(true);
    moreLabel_->setHidden(true);
  }
}

void QXMenuExploreButton::setHighlighted(bool highlighted) {
  Control::setHighlighted(highlighted);
  setAlpha(highlighted ? 0.8 : 1);
}

void QXMenuExploreButton::loadImagesInArray(const QStringList& urls) {
  // Stops at the shorter of the two lists, so thumbnails without an address are left as they are.
  for (size_t i = 0; i < imageArray_.size() && i < size_t(urls.size()); ++i)
    imageArray_[i]->loadImageAtURL(QUrl(urls[qsizetype(i)]));
}

void QXMenuExploreButton::updateFeedImagesForLoad() {
  if (isTablet()) {
    // Four addresses plus the first three of the second set fill the seven thumbnails with
    // pictures 1 to 7.
    loadImagesInArray(firstFeedImages() + secondFeedImages().mid(0, 3));
    return;
  }
  // The first call picks the first set, and later calls flip it. Stopping does not reset
  // rotationStarted_, so a restart carries on with the set that was not shown last.
  const bool first = !rotationStarted_ || !currentFeedArrayIsFirst_;
  rotationStarted_ = true;
  currentFeedArrayIsFirst_ = first;
  loadImagesInArray(first ? firstFeedImages() : secondFeedImages());
  // The pending rotation is cancelled with the button, so one that goes away
  // stops rotating instead of running on a button that is gone.
  nextRotation_ = SBModelSchedulers::main()->after(rotationSeconds, [this] { updateFeedImagesForLoad(); });
}

void QXMenuExploreButton::stopUpdateFeedImagesForLoad() { nextRotation_ = {}; }

// Vertical shift in points for the phone layout. A superview at least as wide as it is tall counts
// as landscape and wins over the device class; without a superview the device class decides.
double QXMenuExploreButton::verticalOffset() const {
  if (isTablet()) return 0;
  const View* parent = superview();
  if (parent && parent->bounds().width() >= parent->bounds().height()) return -2;
  if (SBDevice::isWideScreenDeviceLarge()) return 2;
  if (SBDevice::isWideScreenDevicePlus()) return 4;
  if (SBDevice::isWideScreenDevice()) return 0;
  return -2;
}

void QXMenuExploreButton::layoutSubviews() {
  Control::layoutSubviews();
  const double width = bounds().width();
  const double c = verticalOffset();
  // The label is sized to its text, with the width rounded up so that a fractional advance does
  // not cut the last letter.
  const double textWidth = QFontMetricsF(exploreLabel_->font().qfont()).horizontalAdvance(exploreLabel_->text());
  iconFeaturedImageView_->setFrame({8, c + 8, 16, 16});
  const QSizeF logo = sonbrixImageView_->frame().size();
  sonbrixImageView_->setCenter(
      {width - (logo.width() / 2 + 8), isTablet() ? logo.height() / 2 + 4 : c + logo.height() / 2 + 8});
  exploreLabel_->setFrame({iconFeaturedImageView_->frame().right() + 4, c + 6, std::ceil(textWidth), 21});
  const double labelBottom = exploreLabel_->frame().bottom();
  topLineLayer_->setFrame({8, c + labelBottom + 1, width - 16, 2});

  const View* parent = superview();
  const bool landscape = parent && parent->bounds().width() >= parent->bounds().height();
  // Phone portrait: four squares, two 8-point margins and three 8-point gaps fill the width, so
  // 320 points give a side of 70.
  double side = (width - 40) / 4;
  for (size_t k = 0; k < imageArray_.size(); ++k) {
    QRectF frame;
    if (isTablet() && landscape) {
      side = 112;
      // A step of 141 leaves 29 points between pictures, equal to the left margin; the seventh
      // ends at 987.
      frame = {141.0 * k + 29, labelBottom + 14, side, side};
    } else if (isTablet()) {
      side = 90;
      frame = {106.0 * k + 17, labelBottom + 14, side, side};
    } else if (landscape) {
      side = 32;
      // The row sits to the left of the logo: the fourth picture starts at 120 and is 32 wide, so
      // it ends 16 points short of the logo. The logo must therefore be placed before this loop.
      frame = {sonbrixImageView_->frame().left() - 168 + 40.0 * k, 4, side, side};
    } else {
      frame = {8 + k * (side + 8), c + labelBottom + 10, side, side};
    }
    imageArray_[k]->setFrame(frame);
  }
  // Uses the side left by the loop, so the rule follows whichever layout was chosen. With no shift
  // and a side of 70, the label ends at 27 and the rule lies at 115.
  bottomLineLayer_->setFrame({8, c + side + labelBottom + 18, width - 16, 1});
  const double lineBottom = bottomLineLayer_->frame().bottom();
  moreLabel_->setFrame({8, lineBottom + 4, width - 16, bounds().height() - (lineBottom + 8)});
}
