/*
 * Builds the song screen in code and stacks its parts from top to bottom at fixed heights. The
 * constructor sets looks and texts and adds the subviews, and layoutSubviews() places them again
 * whenever the size changes. What the buttons do is left to the owner, which reaches them through
 * the accessors. The overlay and the tip are transient: the first stays in the view and is shown
 * or hidden, while the second exists only while popTip_ holds it.
 */
#include "studio/songs/SBVocalyneSearchSongView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppTipView.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/songs/SBSongButtonStyle.h"
#include "studio/songs/SBSongProgressOverlay.h"
#include "studio/songs/SBSongTimelineStrip.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double searchSongViewMargin = 16;
constexpr double searchSongViewArtworkSide = 180;
constexpr double searchSongViewLabelHeight = 20;
constexpr double searchSongViewButtonHeight = 32;
constexpr double searchSongViewStripHeight = 80;
constexpr double searchSongViewPlaySide = 44;

void styleSearchSongButton(Button& button, const QColor& background, const QColor& border, const Font& font,
                           const QString& title, const QColor& highlighted) {
  // The two spaces on each side widen the button, because layoutSubviews() takes its width from
  // sizeToFit(). The accessibility label below gets the bare title, without that padding.
  sbStyleSongButton(button, QStringLiteral("  %1  ").arg(title), background, border, font, highlighted);
  button.setTitleColor(sbAppLightTextColor());
  button.setAccessibilityLabel(title);
}
}  // namespace

SBVocalyneSearchSongView::SBVocalyneSearchSongView(const QRectF& frame)
    : View(frame),
      musicChangeButton_(std::make_shared<Button>()),
      musicImageView_(std::make_shared<ImageView>()),
      artistLabel_(std::make_shared<Label>()),
      songLabel_(std::make_shared<Label>()),
      startLabel_(std::make_shared<Label>()),
      sliderContainerView_(std::make_shared<SBSongTimelineStrip>(QRectF(0, 0, 320, searchSongViewStripHeight))),
      playButton_(std::make_shared<Button>()),
      setStartButton_(std::make_shared<Button>()),
      progressView_(std::make_shared<SBVocalyneProgressView>()) {
  setBackgroundColor(sbAppMainBackgroundColor());
  musicImageView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  musicImageView_->setContentMode(ContentMode::ScaleAspectFill);
  musicImageView_->setClipsToBounds(true);
  styleSearchSongButton(*musicChangeButton_, sbAppDarkControlBackgroundColor(), sbAppDarkControlBackgroundColor(),
                        sbAppMediumFontWithSize(16), localizedString(QStringLiteral("Select")), sbAppRedColor());
  styleSearchSongButton(*setStartButton_, sbAppRedColor(), sbAppRedColor(), sbAppRegularFontWithSize(14),
                        localizedString(QStringLiteral("Set Start")), sbAppDarkControlBackgroundColor());
  // The owner disables this button while no song is ready, and gray makes that visible against its
  // red background.
  setStartButton_->setTitleColor(Qt::gray, StateDisabled);
  artistLabel_->setFont(sbAppMediumFontWithSize(12));
  artistLabel_->setTextColor(sbAppMediumTextColor());
  songLabel_->setFont(sbAppMediumFontWithSize(14));
  songLabel_->setTextColor(sbAppLightTextColor());
  startLabel_->setFont(sbAppMediumFontWithSize(14));
  startLabel_->setTextColor(sbAppMediumTextColor());
  startLabel_->setTextAlignment(TextAlignment::Right);
  for (Label* label : {artistLabel_.get(), songLabel_.get()}) label->setTextAlignment(TextAlignment::Center);
  playButton_->setImage(sbBundleImage(QStringLiteral("MusicSearchPreviewLarge")));
  // The pause picture belongs to the selected state, so changing that state is enough to swap the
  // two images.
  playButton_->setImage(sbBundleImage(QStringLiteral("MusicSearchPauseLarge")), StateSelected);
  progressView_->progressLabel().setText(localizedString(QStringLiteral("Loading...")));
  progressView_->setHidden(true);
  // Later subviews lie over earlier ones, so the overlay comes last to stay on top.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           musicImageView_, musicChangeButton_, artistLabel_, songLabel_, startLabel_, sliderContainerView_,
           playButton_, setStartButton_, progressView_}) {
    addSubview(view);
  }
}

SBVocalyneSearchSongView::~SBVocalyneSearchSongView() = default;

View& SBVocalyneSearchSongView::audioMarker() const { return sliderContainerView_->audioMarker(); }

// The stack runs down from y 16: artwork to 196, Select 204 to 236, title 244 to 264, artist 264
// to 284, play and time 292 to 336, strip 344 to 424, Set Start 440 to 472. The view's height is
// not considered, so below 472 the end of the stack falls outside it.
void SBVocalyneSearchSongView::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  const double margin = searchSongViewMargin;
  double y = margin;
  musicImageView_->setFrame(
      QRectF((width - searchSongViewArtworkSide) / 2, y, searchSongViewArtworkSide, searchSongViewArtworkSide));
  y += searchSongViewArtworkSide + margin / 2;
  // Only the fitted width is used, since it varies with the translated title; the height stays at
  // the constant.
  musicChangeButton_->sizeToFit();
  musicChangeButton_->setFrame(QRectF((width - musicChangeButton_->bounds().width()) / 2, y,
                                      musicChangeButton_->bounds().width(), searchSongViewButtonHeight));
  y += searchSongViewButtonHeight + margin / 2;
  for (Label* label : {songLabel_.get(), artistLabel_.get()}) {
    label->setFrame(QRectF(margin, y, width - 2 * margin, searchSongViewLabelHeight));
    y += searchSongViewLabelHeight;
  }
  y += margin / 2;
  playButton_->setFrame(QRectF(margin, y, searchSongViewPlaySide, searchSongViewPlaySide));
  // Takes the right half less the margin: at width 320 it runs from 160 to 304, level with the
  // play button.
  startLabel_->setFrame(QRectF(width / 2, y, width / 2 - margin, searchSongViewPlaySide));
  y += searchSongViewPlaySide + margin / 2;
  sliderContainerView_->setFrame(QRectF(0, y, width, searchSongViewStripHeight));
  y += searchSongViewStripHeight + margin;
  setStartButton_->sizeToFit();
  setStartButton_->setFrame(QRectF((width - setStartButton_->bounds().width()) / 2, y,
                                   setStartButton_->bounds().width(), searchSongViewButtonHeight));
  // The overlay keeps its default size and is centred on the whole view, independent of the stack
  // above.
  progressView_->setBounds(QRectF(QPointF(), SBVocalyneProgressView::defaultSize));
  progressView_->setCenter(QPointF(width / 2, bounds().height() / 2));
}

void SBVocalyneSearchSongView::showProgressView(bool show, std::function<void()> completed) {
  // The flag passed by the fade is ignored. The check is needed because calling an empty
  // std::function throws, and the default argument is empty.
  SBSongProgressOverlay::show(*progressView_, show, [completed = std::move(completed)](bool) {
    if (completed) completed();
  });
}

void SBVocalyneSearchSongView::showTipWithMessage(const QString& message, const QRectF& rect,
                                                  PopTipView::Direction direction) {
  if (popTip_) return;
  // The callback drops the tip when it closes by itself; otherwise the check above would block
  // every later tip.
  popTip_ = SBAppTipView::make([this] { popTip_.reset(); });
  popTip_->show(message, direction, SBAppTipView::maximumWidth, *this, rect);
}

void SBVocalyneSearchSongView::hideTip() {
  if (!popTip_) return;
  popTip_->hide();
  // Cleared at once, so another tip can be shown without waiting for this one to finish hiding.
  popTip_.reset();
}
