/*
 * Builds the start menu and lays it out: a square card for the current project, a stack of
 * buttons, and overlays that come and go above them. The constructor adds the views back to front
 * and gives the buttons their look but no actions. layoutSubviews places everything from the
 * current bounds, with the card above the buttons or beside them. showProgressView and
 * showVideoAppAd fade and scale their overlays and report through a completion, which runs at once
 * when there is nothing to animate. popTip_ holds the tip on show, so there is one at a time.
 */
#include "studio/start/SBVocalyneProjectView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/Application.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppTipView.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/start/SBVocalyneProjectLabel.h"

#include <QLocale>
#include <QPainter>
#include <QUrl>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double overlaySeconds = 0.2;
constexpr double adSeconds = 0.32;
constexpr double adClickGraceSeconds = 0.5;
// Overlays grow from this scale as they fade in and shrink back to it as they fade out.
constexpr double hiddenScale = 0.9;
constexpr double projectViewMargin = 16;
constexpr double projectViewButtonHeight = 48;
constexpr double projectViewButtonGap = 10;
constexpr double promotionHeight = 44;
constexpr double labelBandHeight = 64;

QTransform shrunk() { return QTransform::fromScale(hiddenScale, hiddenScale); }

// The card's picture darkened as its backdrop.
QImage darkened(QImage image) {
  // A null image has nothing to paint on and goes back as it came. The parameter is a copy that
  // detaches when painted, so the caller's picture keeps its colours.
  if (image.isNull()) return image;
  QPainter painter(&image);
  QColor tint = QColor::fromRgbF(0.11, 0.11, 0.11);
  // At 0.73 the tint outweighs the picture: on an opaque image a white channel of 255 ends near 89
  // and a black one near 20.
  tint.setAlphaF(0.73);
  painter.fillRect(image.rect(), tint);
  return image;
}

void styleCreateButton(Button& button, const QColor& background, const QString& title) {
  button.setBackgroundColor(background);
  button.layer().setCornerRadius(8);
  button.titleLabel().setFont(sbAppMediumFontWithSize(16));
  button.titleLabel().setAdjustsFontSizeToFitWidth(true);
  button.titleLabel().setMinimumScaleFactor(0.5);
  button.setTitle(title);
  button.setTitleColor(Qt::white);
  button.setTitleColor(sbAppMediumTextColor(), StateHighlighted);
  button.setAccessibilityLabel(title);
}
}  // namespace

SBVocalyneProjectView::SBVocalyneProjectView()
    : projectViewContainer_(std::make_shared<View>()),
      projectImageView_(std::make_shared<ImageView>()),
      currentProjectLabelView_(std::make_shared<View>()),
      currentProjectLabel_(std::make_shared<Label>()),
      currentArrowImageView_(std::make_shared<ImageView>(sbBundleImage(QStringLiteral("BrowserForwardButton")))),
      featureRecordContainer_(std::make_shared<View>()),
      searchForSongButton_(std::make_shared<Button>()),
      joinCollabButton_(std::make_shared<Button>()),
      createButton_(std::make_shared<Button>()),
      getQuadlumeButton_(std::make_shared<Button>()),
      projectInfoView_(std::make_shared<SBVocalyneProjectStitchInfoView>()),
      videoAppAdView_(std::make_shared<SBVideoAppAdView>()) {
  setBackgroundColor(Qt::black);
  featureRecordContainer_->setBackgroundColor(sbAppMainBackgroundColor());
  projectViewContainer_->setBackgroundColor(sbAppMainBackgroundColor());
  // The backdrop is the card layer's own content, so the project picture and the label band lie
  // over it as subviews.
  setBackdrop(sbBundleImage(QStringLiteral("EmptyProject")));
  projectViewContainer_->layer().setContentsGravity(ContentMode::ScaleAspectFill);
  // An aspect fill reaches past the square for any picture that is not square, so the card has to
  // clip it.
  projectViewContainer_->setClipsToBounds(true);

  projectImageView_->setContentMode(ContentMode::ScaleAspectFit);
  projectImageView_->setIsAccessibilityElement(true);
  projectImageView_->setAccessibilityLabel(localizedString(QStringLiteral("Current Project")));
  QColor band(Qt::black);
  band.setAlphaF(0.7);
  currentProjectLabelView_->setBackgroundColor(band);
  // Hidden at first, but layoutSubviews places it all the same, so it is in position when it is
  // unhidden.
  currentProjectLabelView_->setHidden(true);
  currentProjectLabel_->setBackgroundColor(Qt::transparent);
  currentProjectLabel_->setFont(sbAppMediumFontWithSize(14));
  currentProjectLabel_->setTextColor(Qt::white);
  currentProjectLabel_->setNumberOfLines(0);
  currentProjectLabel_->setAttributedText(SBVocalyneProjectLabel::attributedText(std::nullopt));
  currentArrowImageView_->setContentMode(ContentMode::ScaleAspectFit);

  styleCreateButton(*createButton_, sbAppRedColor(), localizedString(QStringLiteral("Record New")));
  styleCreateButton(*joinCollabButton_, QColor(252, 244, 0), localizedString(QStringLiteral("Join Collaboration")));
  // These replace the white title colours styleCreateButton has just set, which would be hard to
  // read on yellow, so they have to come after that call.
  joinCollabButton_->setTitleColor(Qt::black);
  joinCollabButton_->setTitleColor(QColor(0, 0, 0, 128), StateHighlighted);
  joinCollabButton_->setImage(sbBundleImage(QStringLiteral("NewProjectJoinCollabH")), StateHighlighted);
  styleCreateButton(*searchForSongButton_, sbAppBlueColor(), localizedString(QStringLiteral("Search for a song")));

  const QString promotion = localizedString(QStringLiteral("Love Vocalyne? Check out our video editor Quadlume"));
  // The promotion is pointless where the advertised app can already be opened. This is asked once,
  // at construction, and layoutSubviews leaves out the button's height when it is hidden.
  getQuadlumeButton_->setHidden(Application::shared().canOpenURL(QUrl(QStringLiteral("quadlume://"))));
  getQuadlumeButton_->titleLabel().setFont(sbAppMediumFontWithSize(12));
  getQuadlumeButton_->titleLabel().setAdjustsFontSizeToFitWidth(true);
  // Lets the 12-point title shrink to 8 points.
  getQuadlumeButton_->titleLabel().setMinimumScaleFactor(2.0 / 3.0);
  getQuadlumeButton_->titleLabel().setNumberOfLines(2);
  getQuadlumeButton_->setBackgroundColor(band);
  getQuadlumeButton_->layer().setBorderColor(sbAppBlueColor());
  getQuadlumeButton_->layer().setBorderWidth(1);
  getQuadlumeButton_->layer().setCornerRadius(4);
  getQuadlumeButton_->setTitleColor(Qt::white);
  getQuadlumeButton_->setTitleColor(QColor(255, 255, 255, 128), StateHighlighted);
  getQuadlumeButton_->setTitle(promotion);
  getQuadlumeButton_->setIsAccessibilityElement(true);
  getQuadlumeButton_->setAccessibilityLabel(promotion);

  projectViewContainer_->addSubview(projectImageView_);
  projectViewContainer_->addSubview(currentProjectLabelView_);
  currentProjectLabelView_->addSubview(currentProjectLabel_);
  currentProjectLabelView_->addSubview(currentArrowImageView_);
  for (const auto& button : {createButton_, searchForSongButton_, joinCollabButton_, getQuadlumeButton_}) {
    featureRecordContainer_->addSubview(button);
  }
  // The order sets what covers what: progress lies over the card and buttons, the promotion sheet
  // over progress, and the ad card over everything.
  addSubview(projectViewContainer_);
  addSubview(featureRecordContainer_);
  // The hook may be absent or return nothing. progressView_ then stays null, which
  // showProgressView and layoutSubviews both check.
  if (const auto makeOverlay = SBHostServices::hooks().progressOverlayView) {
    progressView_ = makeOverlay();
    if (progressView_) {
      progressView_->setHidden(true);
      addSubview(progressView_);
    }
  }
  projectInfoView_->setHidden(true);
  addSubview(projectInfoView_);
  videoAppAdView_->setHidden(true);
  addSubview(videoAppAdView_);
}

void SBVocalyneProjectView::showTipWithMessage(const QString& message, const QRectF& rect,
                                               PopTipView::Direction direction) {
  // While a tip is up, further requests are dropped, not queued. The callback given to make
  // empties popTip_ and so lets the next one through.
  if (popTip_) return;
  popTip_ = SBAppTipView::make([this] { popTip_.reset(); });
  popTip_->show(message, direction, SBAppTipView::maximumWidth, *this, rect);
}

void SBVocalyneProjectView::hideTip() {
  if (!popTip_) return;
  popTip_->hide();
  // Let go here without waiting for the tip's callback, so that a new tip can follow directly.
  popTip_.reset();
}

// The completion runs after the fade, or before this returns when there is no overlay, so callers
// have to cope with both.
void SBVocalyneProjectView::showProgressView(bool show, const std::function<void()>& completion) {
  if (!progressView_) {
    if (completion) completion();
    return;
  }
  // The fade holds the overlay, never this view, which may go while it runs.
  const std::shared_ptr<SBProgressOverlayView> progress = progressView_;
  if (show) {
    progress->setHidden(false);
    // The starting state is set outside the animation, so the fade begins from transparent and 0.9
    // size whatever an earlier one left behind.
    progress->setAlpha(0);
    progress->setTransform(shrunk());
    View::animate(
        overlaySeconds,
        [progress] {
          progress->setAlpha(1);
          progress->setTransform(QTransform());
        },
        [completion](bool) {
          if (completion) completion();
        });
    return;
  }
  View::animate(
      overlaySeconds,
      [progress] {
        progress->setAlpha(0);
        progress->setTransform(shrunk());
      },
      [progress, completion](bool) {
        // Hidden and stopped only after the fade, so that the indicator does not freeze while
        // still in sight.
        progress->setHidden(true);
        progress->stopAnimating();
        if (completion) completion();
      });
}

void SBVocalyneProjectView::setBackdrop(const QImage& picture) {
  projectViewContainer_->layer().setContents(darkened(picture));
}

void SBVocalyneProjectView::showVideoAppAd(bool show, const std::function<void(bool)>& completion) {
  SBVideoAppAdView& card = *videoAppAdView_;
  // The hidden flag is the card's state. It is cleared as soon as showing starts, so a second
  // request to show during the fade-in completes at once, before the fade has ended.
  if (show == !card.isHidden()) {
    if (completion) completion(true);
    return;
  }
  QColor dim(Qt::black);
  dim.setAlphaF(0.8);
  if (show) {
    card.setHidden(false);
    // The dimming and the panel are animated apart: the dimming covers the whole view at full size
    // while only the panel scales.
    card.setBackgroundColor(Qt::transparent);
    card.adViewContainer().setAlpha(0);
    card.adViewContainer().setTransform(shrunk());
    // A click begun before the card came up was meant for the menu: until the card has
    // been in sight a moment, clicks pass through it to the menu under it.
    card.setUserInteractionEnabled(false);
    View::animate(
        adSeconds,
        [&card, dim] {
          card.setBackgroundColor(dim);
          card.adViewContainer().setAlpha(1);
          card.adViewContainer().setTransform(QTransform());
        },
        [shown = std::weak_ptr<SBVideoAppAdView>(videoAppAdView_), completion](bool) {
          // The grace period starts when the fade ends, so the card takes clicks about 0.32 + 0.5
          // = 0.82 seconds after it was asked for. The weak pointer lets the card go during the
          // fade, and the completion still runs.
          if (const auto card = shown.lock()) card->enableClicksAfter(adClickGraceSeconds);
          if (completion) completion(true);
        });
    return;
  }
  View::animate(
      adSeconds,
      [&card] {
        card.setBackgroundColor(Qt::transparent);
        card.adViewContainer().setAlpha(0);
        card.adViewContainer().setTransform(shrunk());
      },
      // The menu may be gone by the time the card has faded out.
      [hidden = std::weak_ptr<SBVideoAppAdView>(videoAppAdView_), completion](bool) {
        if (const auto card = hidden.lock()) {
          card->setHidden(true);
          card->adViewContainer().setTransform(QTransform());
          // The player is cleaned up only now, so that its picture stays in the card during the
          // fade.
          card->cleanupPlayerView();
        }
        if (completion) completion(true);
      });
}

void SBVocalyneProjectView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  const bool promotion = !getQuadlumeButton_->isHidden();
  // Three buttons, two gaps and two margins make 144 + 20 + 32 = 196; the promotion adds its gap
  // and height, 54, for 250.
  const double buttonsHeight = 3 * projectViewButtonHeight + 2 * projectViewButtonGap +
                               (promotion ? projectViewButtonGap + promotionHeight : 0) + 2 * projectViewMargin;
  // Tall: the card above the buttons. Wide: there is no height to spare for both, so the
  // card takes the left half and the buttons stand beside it.
  const bool wide = area.width() > area.height();
  // Wide, the three margins (left, middle, right) are split between two columns, hence 1.5 each:
  // at 667 by 375 the side is min(309.5, 343) = 309.5, and the buttons come out just as wide.
  // Tall, the buttons' height is set aside first: at 375 by 667 with the promotion, min(343, 385)
  // = 343. qMax keeps the side from going negative in a very small view.
  const double side =
      wide ? qMax(0.0, qMin(area.width() / 2 - 1.5 * projectViewMargin, area.height() - 2 * projectViewMargin))
           : qMax(0.0,
                  qMin(area.width() - 2 * projectViewMargin, area.height() - buttonsHeight - 2 * projectViewMargin));
  const QRectF card = wide ? QRectF(projectViewMargin, (area.height() - side) / 2, side, side)
                           : QRectF(area.center().x() - side / 2, projectViewMargin, side, side);
  projectViewContainer_->setFrame(card);
  projectImageView_->setFrame(projectViewContainer_->bounds());
  currentProjectLabelView_->setFrame(QRectF(0, side - labelBandHeight, side, labelBandHeight));
  // The label ends 44 points from the right edge, and the arrow fills the space from 36 to 12
  // points, which leaves 8 between them.
  currentProjectLabel_->setFrame(QRectF(12, 0, side - 56, labelBandHeight));
  currentArrowImageView_->setFrame(QRectF(side - 36, (labelBandHeight - 24) / 2, 24, 24));
  if (progressView_) {
    // Bounds and centre instead of a frame, because the overlay may be scaled to 0.9 during a fade
    // or while hidden, and a frame would describe the scaled box.
    progressView_->setBounds(QRectF(QPointF(), card.size()));
    progressView_->setCenter(card.center());
  }
  const QRectF buttons = wide ? QRectF(card.right(), 0, area.width() - card.right(), area.height())
                              : QRectF(0, card.bottom() + projectViewMargin, area.width(),
                                       area.height() - card.bottom() - projectViewMargin);
  featureRecordContainer_->setFrame(buttons);
  const double buttonWidth = buttons.width() - 2 * projectViewMargin;
  // Wide, the stack is centred in its column: in 375 points with the promotion it starts at 62.5 +
  // 16 = 78.5. If the column is too short, as with 200 points, the sum gives -9 and the margin is
  // used, so the first button stays in view and the excess falls at the bottom.
  double y =
      wide ? qMax(projectViewMargin, (buttons.height() - buttonsHeight) / 2 + projectViewMargin) : projectViewMargin;
  for (Button* button : {createButton_.get(), searchForSongButton_.get(), joinCollabButton_.get()}) {
    button->setFrame(QRectF(projectViewMargin, y, buttonWidth, projectViewButtonHeight));
    y += projectViewButtonHeight + projectViewButtonGap;
  }
  // Last in the stack, so hiding it moves none of the buttons above it except through the
  // centring.
  getQuadlumeButton_->setFrame(QRectF(projectViewMargin, y, buttonWidth, promotionHeight));
  projectInfoView_->setFrame(area);
  videoAppAdView_->setFrame(area);
}
