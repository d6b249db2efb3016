/*
 * Dims its own area and centres a card on it that shows an app's texts and loops its movie without
 * sound. The constructor builds the fixed parts; setupPlayerView() then fills in one app, works
 * out how tall the movie may be and asks the host hook for a player. That player reports back
 * through playerReady() and playerDidReachEnd(), which start and restart it. Layout depends on
 * cardHeight_ and videoContainerHeight_, so the movie area has no height until a set-up has run.
 */
#include "studio/start/SBVideoAppAdView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Timer.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBTintedImage.h"

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
const QColor adBlue(72, 168, 248);
constexpr double cardWidth = 300;
// The card height that neither the movie nor the measured pitch takes: 44 for the header, 8 above
// the text, 62 below it and 32 spare, which goes to the pitch label. Keep it in step with the
// numbers in layoutSubviews().
constexpr double cardChromeHeight = 146;
constexpr double pitchBoxWidth = 264;
constexpr double pitchBoxHeight = 200;
constexpr double headerHeight = 44;
constexpr double smallScreenSide = 320;

struct Ad {
  QString name;
  QString pitch;
  QString movie;
};

Ad adForType(int type) {
  switch (type) {
    case SBVideoAppAdView::Blendora:
      return {QStringLiteral("Blendora"),
              localizedString(QStringLiteral("Be in two scenes in one shot! Use a crossover effect with no editing, "
                                             "the creative possibilities are endless!")),
              QStringLiteral("BlendoraAdVideo")};
    case SBVideoAppAdView::Lentrix:
      return {QStringLiteral("Lentrix"),
              localizedString(QStringLiteral("Shoot with the front and back camera at the same time")),
              QStringLiteral("LentrixAdVideo")};
    case SBVideoAppAdView::Subtilo:
      return {QStringLiteral("Subtilo"),
              localizedString(QStringLiteral("Add subtitles to your videos automatically with the power of AI")),
              QStringLiteral("SubtiloAdVideo")};
    // Any value other than 0, 1 or 2 ends here, so no type is refused. The two-argument arg()
    // fills both places in one pass, so a "%2" inside the first translation would stay as it is.
    default:
      return {QStringLiteral("Tessily"),
              QStringLiteral("%1/%2").arg(localizedString(QStringLiteral("3D Photo Effects for Stories")),
                                          localizedString(QStringLiteral("Wallpaper"))),
              QStringLiteral("VellumbraAd")};
  }
}
}  // namespace

SBVideoAppAdView::SBVideoAppAdView()
    : adViewHeaderContainer_(std::make_shared<View>()),
      appLabel_(std::make_shared<Label>()),
      videoContainerView_(std::make_shared<View>()),
      adViewContainer_(std::make_shared<View>()),
      appInfoLabel_(std::make_shared<Label>()),
      downloadButton_(std::make_shared<Button>()),
      closeButton_(std::make_shared<Button>()) {
  QColor dim(Qt::black);
  dim.setAlphaF(0.8);
  setBackgroundColor(dim);
  adViewContainer_->setBackgroundColor(adBlue);
  adViewContainer_->setClipsToBounds(true);
  adViewContainer_->layer().setCornerRadius(8);
  adViewHeaderContainer_->setBackgroundColor(adBlue);
  videoContainerView_->setBackgroundColor(adBlue);
  videoContainerView_->setClipsToBounds(true);
  appLabel_->setFont(sbAppBoldFontWithSize(17));
  appLabel_->setTextColor(Qt::white);
  // A starting text, like the pitch below; setupPlayerView() replaces both.
  appLabel_->setText(localizedString(QStringLiteral("Lentrix App")));
  appInfoLabel_->setFont(sbAppMediumFontWithSize(14));
  appInfoLabel_->setTextColor(Qt::white);
  appInfoLabel_->setNumberOfLines(0);
  appInfoLabel_->setBackgroundColor(Qt::transparent);
  appInfoLabel_->setText(localizedString(QStringLiteral("Shoot with the front and back camera at the same time")));
  downloadButton_->setBackgroundColor(sbAppOrangeColor());
  downloadButton_->titleLabel().setFont(sbAppBoldFontWithSize(16));
  downloadButton_->titleLabel().setAdjustsFontSizeToFitWidth(true);
  downloadButton_->titleLabel().setMinimumScaleFactor(0.75);
  downloadButton_->layer().setCornerRadius(4);
  downloadButton_->setTitleColor(Qt::white);
  downloadButton_->setTitleColor(QColor(255, 255, 255, 128), StateHighlighted);
  downloadButton_->setTitle(localizedString(QStringLiteral("Install")));
  closeButton_->setImage(sbTintedImage(sbBundleImage(QStringLiteral("MenuClose")), Qt::white));
  closeButton_->setAccessibilityLabel(localizedString(QStringLiteral("Close")));
  const QSizeF screen = QXDevice::mainScreen().bounds;
  // The shorter side is compared, so turning the device makes no difference: 568 by 320 gives the
  // 480 card, 375 by 667 keeps 520.
  if (qMin(screen.width(), screen.height()) == smallScreenSide) cardHeight_ = smallScreenCardHeight;

  adViewHeaderContainer_->addSubview(appLabel_);
  adViewHeaderContainer_->addSubview(closeButton_);
  for (const auto& part : std::initializer_list<std::shared_ptr<View>>{adViewHeaderContainer_, videoContainerView_,
                                                                       appInfoLabel_, downloadButton_}) {
    adViewContainer_->addSubview(part);
  }
  addSubview(adViewContainer_);
}

void SBVideoAppAdView::setupPlayerView(int adType) {
  adTypeToDisplay_ = adType;
  const Ad ad = adForType(adType);
  appLabel_->setText(ad.name);
  appInfoLabel_->setText(ad.pitch);
  // Measured with the font and width that the label uses; if one side changes alone, the height no
  // longer fits the drawn text. Rounding up keeps a fraction of a point from cutting the last
  // line.
  const AttributedString pitch(ad.pitch, sbAppMediumFontWithSize(14), Qt::white);
  const double pitchHeight = std::ceil(pitch.boundingRect(QSizeF(pitchBoxWidth, pitchBoxHeight)).height());
  // A pitch 34 high leaves 520 - 146 - 34 = 340 for the movie, or 300 on the small card. This must
  // come before the player's frame is set below.
  videoContainerHeight_ = cardHeight_ - cardChromeHeight - pitchHeight;
  setNeedsLayout();
  // A card set up again shows the new app's movie, not the one it was first given.
  cleanupPlayerView();
  // The hook may be unset or give no player. The card then keeps its texts and an empty movie
  // area, which is why the other methods test playerView_ first.
  const auto makePlayer = SBHostServices::hooks().moviePlayerView;
  playerView_ = makePlayer ? makePlayer() : nullptr;
  if (!playerView_) return;
  playerView_->setFrame(QRectF(0, 0, cardWidth, videoContainerHeight_));
  playerView_->setBackgroundColor(adBlue);
  // The delegate is in place before loading starts, so playerReady() cannot be missed.
  playerView_->setPlayerDelegate(this);
  videoContainerView_->addSubview(playerView_);
  playerView_->loadMovie(platform::foundation::Bundle::main().urlForResource(ad.movie, QStringLiteral("mov")));
}

SBVideoAppAdView::~SBVideoAppAdView() {
  // The timer's callback holds a bare this, so it must not fire once the card is gone.
  if (clickEnabler_) clickEnabler_->invalidate();
}

void SBVideoAppAdView::enableClicksAfter(double seconds) {
  // A new call restarts the wait: with 2 seconds asked for at 0 and again at 1, clicks come back
  // at 3.
  if (clickEnabler_) clickEnabler_->invalidate();
  clickEnabler_ = platform::foundation::Timer::scheduled(seconds, false, [this] { setUserInteractionEnabled(true); });
}

void SBVideoAppAdView::cleanupPlayerView() {
  if (!playerView_) return;
  // Detached first, so that stopping the player cannot call playerDidReachEnd() and start the
  // movie again.
  playerView_->setPlayerDelegate(nullptr);
  if (playerView_->isPlaying()) playerView_->pause();
  playerView_->cleanupPlayerItem();
  playerView_->removeFromSuperview();
  playerView_.reset();
}

void SBVideoAppAdView::playerReady() {
  if (!playerView_) return;
  // Muted before playing, so no sound slips out at the start.
  playerView_->setVolume(0);
  playerView_->play();
}

void SBVideoAppAdView::playerDidReachEnd() {
  if (!playerView_) return;
  playerView_->seekToStart();
  playerView_->play();
}

void SBVideoAppAdView::layoutSubviews() {
  View::layoutSubviews();
  // In bounds of 375 by 667 the 520 card starts at x 37.5 and y 73.5.
  const QRectF card(bounds().center().x() - cardWidth / 2, bounds().center().y() - cardHeight_ / 2, cardWidth,
                    cardHeight_);
  adViewContainer_->setFrame(card);
  adViewHeaderContainer_->setFrame(QRectF(0, 0, cardWidth, headerHeight));
  appLabel_->setFrame(QRectF(16, 0, cardWidth - 64, headerHeight));
  closeButton_->setFrame(QRectF(cardWidth - headerHeight, 0, headerHeight, headerHeight));
  videoContainerView_->setFrame(QRectF(0, headerHeight, cardWidth, videoContainerHeight_));
  // With a movie 340 high the text starts at 392 and is 66 high. It ends at 458, 8 above the
  // button, which runs from 466 to 506.
  const double textTop = headerHeight + videoContainerHeight_ + 8;
  appInfoLabel_->setFrame(QRectF(18, textTop, pitchBoxWidth, cardHeight_ - textTop - 62));
  downloadButton_->setFrame(QRectF(18, cardHeight_ - 54, pitchBoxWidth, 40));
  if (playerView_) playerView_->setFrame(videoContainerView_->bounds());
}
