/*
 * Builds a dimmed sheet around one panel and runs it from showing to closing. The constructor
 * makes the views once, while setupVideoPlayer makes a fresh player for a showing and
 * cleaupVideoPlayer drops it. The player reports back through playerReady and playerDidReachEnd,
 * which start the movie and loop it. computeHeightConstraintForInfoLabel stores the panel's height
 * in totalHeight_, and layoutSubviews shares that height out among the parts. Both buttons and a
 * tap outside the movie end in didSelectCloseInfoView, which fades the sheet, removes the player
 * and then tells the delegate.
 */
#include "studio/start/SBVocalyneProjectStitchInfoView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBTintedImage.h"
#include "studio/start/SBVocalyneProjectStitchInfoViewDelegate.h"

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double widestPanel = 320;
constexpr double sideMargin = 16;
constexpr double movieAspect = 0.8;  // height over width, as the movie is made
constexpr double textInset = 24;
constexpr double textBoxHeight = 320;
// The panel's height beside the movie and the pitch: the name row, the gaps and the button.
constexpr double panelChrome = 132;
constexpr double nameRowTop = 12;
constexpr double nameRowHeight = 40;
constexpr double textTop = 60;
constexpr double buttonGap = 16;
constexpr double buttonHeight = 40;
constexpr double closeSide = 36;
constexpr double closeInset = 8;

bool tablet() { return QXDevice::deviceSingleton().iPad(); }

QColor whiteAt(double alpha) {
  QColor color(Qt::white);
  color.setAlphaF(float(alpha));
  return color;
}
}  // namespace

SBVocalyneProjectStitchInfoView::SBVocalyneProjectStitchInfoView()
    : overlayView_(std::make_shared<View>()),
      containerVideoView_(std::make_shared<View>()),
      overlayImageView_(std::make_shared<ImageView>()),
      stitchTitleLabel_(std::make_shared<Label>()),
      stitchInfoLabel_(std::make_shared<Label>()),
      doneButton_(std::make_shared<Button>()),
      closeButton_(std::make_shared<Button>()),
      stitchImageView_(std::make_shared<ImageView>(sbBundleImage(QStringLiteral("SettingsQuadlume")))) {
  QColor dim(Qt::black);
  dim.setAlphaF(0.85);
  setBackgroundColor(dim);
  setClipsToBounds(true);
  overlayView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  overlayView_->layer().setCornerRadius(4);
  overlayView_->layer().setBorderWidth(1);
  overlayView_->layer().setBorderColor(sbAppBlueColor());
  overlayView_->setClipsToBounds(true);
  overlayImageView_->setContentMode(ContentMode::ScaleAspectFit);
  overlayImageView_->setImage(sbBundleImage(QStringLiteral("QLMGrid"), QStringLiteral("jpg")));
  containerVideoView_->setClipsToBounds(true);
  containerVideoView_->setBackgroundColor(Qt::black);
  stitchImageView_->setContentMode(ContentMode::ScaleAspectFit);
  stitchTitleLabel_->setFont(sbAppBoldFontWithSize(tablet() ? 17 : 16));
  stitchTitleLabel_->setTextColor(Qt::white);
  stitchInfoLabel_->setFont(sbAppMediumFontWithSize(12));
  stitchInfoLabel_->setTextColor(Qt::white);
  stitchInfoLabel_->setTextAlignment(TextAlignment::Center);
  stitchInfoLabel_->setNumberOfLines(0);
  setupTextToDisplay();
  doneButton_->titleLabel().setFont(sbAppBoldFontWithSize(tablet() ? 16 : 14));
  doneButton_->setTitleColor(Qt::white);
  doneButton_->setTitleColor(whiteAt(0.5), StateHighlighted);
  doneButton_->layer().setCornerRadius(4);
  doneButton_->setBackgroundColor(sbAppBlueColor());
  doneButton_->setTitle(QStringLiteral("%1!").arg(localizedString(QStringLiteral("Download Now"))));
  // Passing the button as sender is what makes this a finish; the close button below passes null
  // and so cancels.
  doneButton_->addAction(TouchUpInside, [this](Control&) { didSelectCloseInfoView(doneButton_.get()); });
  // Over the movie, on a dark disc of its own so that it shows on any frame.
  closeButton_->setImage(sbTintedImage(sbBundleImage(QStringLiteral("MenuClose")), Qt::white));
  closeButton_->setBackgroundColor(QColor(0, 0, 0, 140));
  closeButton_->layer().setCornerRadius(closeSide / 2);
  closeButton_->setAccessibilityLabel(localizedString(QStringLiteral("Close")));
  closeButton_->addAction(TouchUpInside, [this](Control&) { didSelectCloseInfoView(nullptr); });

  // The still picture goes in first, so a player added later covers it, and it stays in sight
  // while there is no player or the player is transparent.
  containerVideoView_->addSubview(overlayImageView_);
  // Added back to front: the close button comes last because its frame lies inside the movie's.
  for (const auto& part : std::initializer_list<std::shared_ptr<View>>{
           containerVideoView_, stitchImageView_, stitchTitleLabel_, stitchInfoLabel_, doneButton_, closeButton_}) {
    overlayView_->addSubview(part);
  }
  addSubview(overlayView_);
}

SBVocalyneProjectStitchInfoView::~SBVocalyneProjectStitchInfoView() {
  // The player is shared and may outlive the sheet, so its plain pointer back to this object is
  // cleared here.
  if (movieView_) movieView_->setPlayerDelegate(nullptr);
}

// The same string is drawn by the label and measured for the panel's height, so the two agree on
// font and wording. Changing the mode only sets a flag: setupTextToDisplay has to run again to
// show the other pitch, and computeHeightConstraintForInfoLabel to fit the panel to it.
AttributedString SBVocalyneProjectStitchInfoView::getDetailStringInfoString() const {
  const QString text = showEditorPopupMode_
                           ? localizedString(QStringLiteral("Love Vocalyne? Check out our video editor Quadlume"))
                           : QStringLiteral("%1! %2").arg(
                                 localizedString(QStringLiteral("Create multi-collage slideshows with transitions")),
                                 localizedString(QStringLiteral("Use animated text to complete your story")));
  return AttributedString(text, sbAppMediumFontWithSize(tablet() ? 14 : 12), Qt::white);
}

void SBVocalyneProjectStitchInfoView::setupTextToDisplay() {
  stitchTitleLabel_->setText(localizedString(QStringLiteral("Quadlume")));
  stitchInfoLabel_->setAttributedText(getDetailStringInfoString());
  setNeedsLayout();
}

double SBVocalyneProjectStitchInfoView::panelWidth() const {
  // A view 375 wide gives 320, one 320 wide gives 288, and one narrower than both margins gives 0
  // instead of a negative width.
  return std::max(0.0, std::min(widestPanel, bounds().width() - 2 * sideMargin));
}

void SBVocalyneProjectStitchInfoView::computeHeightConstraintForInfoLabel() {
  const double width = panelWidth();
  const QRectF text = getDetailStringInfoString().boundingRect(QSizeF(width - 2 * textInset, textBoxHeight));
  // Rounded up so that the last line of text is not cut. At width 320 a text 33.4 high gives 34 +
  // 132 + 256 = 422.
  totalHeight_ = std::ceil(text.height()) + panelChrome + width * movieAspect;
  setNeedsLayout();
}

QRectF SBVocalyneProjectStitchInfoView::panelFrame() const {
  const double width = panelWidth();
  // On whole points, so that the one-point border is drawn sharp.
  return QRectF(std::floor(bounds().center().x() - width / 2), std::floor(bounds().center().y() - totalHeight_ / 2),
                width, totalHeight_);
}

void SBVocalyneProjectStitchInfoView::layoutSubviews() {
  View::layoutSubviews();
  // Measured here only while no height is stored; after a change of width or pitch the height
  // stays until computeHeightConstraintForInfoLabel is called again.
  if (totalHeight_ <= 0) computeHeightConstraintForInfoLabel();
  const QRectF panel = panelFrame();
  overlayView_->setFrame(panel);
  const double width = panel.width();
  const double movieHeight = width * movieAspect;
  containerVideoView_->setFrame(QRectF(0, 0, width, movieHeight));
  overlayImageView_->setFrame(containerVideoView_->bounds());
  // One point is left free at each side, the width of the panel's border. setupVideoPlayer uses
  // the same inset.
  if (movieView_) movieView_->setFrame(QRectF(1, 0, width - 2, movieHeight));
  stitchImageView_->setFrame(QRectF(sideMargin, movieHeight + nameRowTop, nameRowHeight, nameRowHeight));
  stitchTitleLabel_->setFrame(QRectF(2 * sideMargin + nameRowHeight, movieHeight + nameRowTop,
                                     width - 3 * sideMargin - nameRowHeight, nameRowHeight));
  // The reverse of the sum in computeHeightConstraintForInfoLabel: 422 - 132 - 256 leaves the 34
  // points the text was measured at. A change to panelChrome has to match the offsets used here,
  // since it holds textTop, buttonGap, buttonHeight and 16 points below the button.
  const double textHeight = panel.height() - panelChrome - movieHeight;
  stitchInfoLabel_->setFrame(QRectF(textInset, movieHeight + textTop, width - 2 * textInset, textHeight));
  doneButton_->setFrame(
      QRectF(textInset, movieHeight + textTop + textHeight + buttonGap, width - 2 * textInset, buttonHeight));
  closeButton_->setFrame(QRectF(width - closeSide - closeInset, closeInset, closeSide, closeSide));
}

void SBVocalyneProjectStitchInfoView::setupVideoPlayer() {
  // Shown again before it was closed: one movie, not two.
  cleaupVideoPlayer();
  // The recognizer stays on the view between showings, so it is added once. The test counts any
  // recognizer on this view, so another one added before the first call would keep this one out.
  if (gestureRecognizers().empty()) {
    auto tap = std::make_shared<TapGestureRecognizer>(
        [this](GestureRecognizer& recognizer) { didSelectPlayPause(recognizer); });
    // The download button keeps its own taps.
    tap->setCancelsTouchesInView(false);
    addGestureRecognizer(tap);
  }
  // Both the hook and the player it returns may be missing; the sheet then works with the still
  // picture alone, and the other methods check movieView_ for that reason.
  const auto makePlayer = SBHostServices::hooks().moviePlayerView;
  movieView_ = makePlayer ? makePlayer() : nullptr;
  if (!movieView_) return;
  // Transparent until playerReady, so the still picture shows while the movie loads.
  movieView_->setAlpha(0);
  movieView_->setPlayerDelegate(this);
  movieView_->setClipsToBounds(true);
  const QRectF movieFrame = containerVideoView_->bounds();
  movieView_->setFrame(QRectF(1, 0, movieFrame.width() - 2, movieFrame.height()));
  containerVideoView_->addSubview(movieView_);
  // Loading comes last, so that the delegate, the frame and movieView_ are already set if the
  // player answers during the call.
  movieView_->loadMovie(
      platform::foundation::Bundle::main().urlForResource(QStringLiteral("QLMGridnText"), QStringLiteral("mov")));
}

void SBVocalyneProjectStitchInfoView::playerReady() {
  if (!movieView_) return;
  movieView_->setAlpha(1);
  // Muted before play, so that no sound is heard at the start.
  movieView_->setVolume(0);
  movieView_->play();
}

void SBVocalyneProjectStitchInfoView::playerDidReachEnd() {
  if (!movieView_) return;
  movieView_->seekToStart();
  movieView_->play();
}

// Handles taps on the whole sheet, since the recognizer sits on the view itself. Only the
// recognized state counts, so one tap acts once.
void SBVocalyneProjectStitchInfoView::didSelectPlayPause(GestureRecognizer& recognizer) {
  if (recognizer.state() != GestureRecognizer::Recognized) return;
  // The recognizer also sees taps on the buttons, which run their own actions. Without this test a
  // tap on the download button, which lies outside the movie, would cancel as well as finish, and
  // one on the close button would also toggle the movie.
  for (const Button* button : {doneButton_.get(), closeButton_.get()}) {
    if (button->bounds().contains(recognizer.locationInView(button))) return;
  }
  if (!containerVideoView_->bounds().contains(recognizer.locationInView(containerVideoView_.get()))) {
    didSelectCloseInfoView(nullptr);
    return;
  }
  if (!movieView_) return;
  if (movieView_->isPlaying())
    movieView_->pause();
  else
    movieView_->play();
}

void SBVocalyneProjectStitchInfoView::didSelectCloseInfoView(Button* sender) {
  if (movieView_) movieView_->pause();
  // Only whether there is a sender matters, so the completion keeps this flag and not the pointer.
  const bool finished = sender != nullptr;
  View::animate(
      closeSeconds, [this] { setAlpha(0); },
      [this, finished](bool) {
        // Opacity is restored along with hiding, so that the owner only has to unhide the sheet to
        // show it again.
        setAlpha(1);
        setHidden(true);
        cleaupVideoPlayer();
        // The delegate is told last, when the sheet is hidden and has no player; a delegate that
        // sets up a new player from its callback does not have it removed here.
        if (!delegate_) return;
        if (finished)
          delegate_->sbVocalyneProjectStitchInfoViewDidFinish(*this);
        else
          delegate_->sbVocalyneProjectStitchInfoViewDidCancel(*this);
      });
}

// Does nothing without a player, so setupVideoPlayer can call it on the first showing too. The
// delegate is cleared before the pause, so that nothing the player reports while being taken down
// reaches this view.
void SBVocalyneProjectStitchInfoView::cleaupVideoPlayer() {
  if (!movieView_) return;
  movieView_->setPlayerDelegate(nullptr);
  movieView_->pause();
  movieView_->removeFromSuperview();
  movieView_.reset();
}
