/*
 * Builds the views of the background-audio screen, styles them and lays them out by hand.
 * Construction only makes the hierarchy; `awakeFromNib` gives it colours, fonts and fixed texts
 * and has to be called by the owner, and `layoutSubviews` computes the frames from the current
 * bounds. The audio panel and the strip hang from the top, the Delete button is held at the
 * bottom, and the progress overlay is centred over them all.
 */
#include "studio/songs/SBVocalyneEditorBackgroundAudioView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/songs/SBSongButtonStyle.h"
#include "studio/songs/SBSongProgressOverlay.h"
#include "studio/songs/SBSongTimelineStrip.h"

#include <QLocale>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {

constexpr double backgroundAudioMargin = 16;
constexpr double backgroundAudioArtworkSide = 80;
constexpr double backgroundAudioPanelHeight = 150;
constexpr double backgroundAudioButtonHeight = 44;
constexpr QSizeF backgroundAudioSelectSize{80, 30};

void backgroundAudioStyleLabel(Label& label, double size, const QColor& colour) {
  label.setFont(sbAppMediumFontWithSize(size));
  label.setTextColor(colour);
}

}  // namespace

SBVocalyneEditorBackgroundAudioView::SBVocalyneEditorBackgroundAudioView()
    : View(QRectF(QPointF(), Window::phoneSize)),
      audioView_(std::make_shared<View>()),
      musicLabel_(std::make_shared<Label>()),
      musicChangeButton_(std::make_shared<Button>()),
      musicImageView_(std::make_shared<ImageView>()),
      artistLabel_(std::make_shared<Label>()),
      songLabel_(std::make_shared<Label>()),
      startLabel_(std::make_shared<Label>()),
      sliderContainerView_(std::make_shared<SBSongTimelineStrip>()),
      deleteButton_(std::make_shared<Button>()),
      progressView_(std::make_shared<SBVocalyneProgressView>()) {
  addSubview(audioView_);
  // These six go inside the panel, so their frames are measured from the panel's corner; the
  // strip, the Delete button and the overlay are measured from the screen's.
  for (const auto& part : std::initializer_list<std::shared_ptr<View>>{musicLabel_, musicChangeButton_, musicImageView_,
                                                                       artistLabel_, songLabel_, startLabel_}) {
    audioView_->addSubview(part);
  }
  addSubview(sliderContainerView_);
  addSubview(deleteButton_);
  progressView_->setHidden(true);
  // Added last so that it lies above the other views, and hidden until `showProgressView` is asked
  // for it.
  addSubview(progressView_);
}

void SBVocalyneEditorBackgroundAudioView::awakeFromNib() {
  setBackgroundColor(sbAppMainBackgroundColor());
  audioView_->setBackgroundColor(sbAppMainBackgroundColor());
  musicImageView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  backgroundAudioStyleLabel(*musicLabel_, 16, sbAppLightTextColor());
  musicLabel_->setText(QLocale().toUpper(localizedString(QStringLiteral("Audio"))));

  sbStyleSongButton(*musicChangeButton_, localizedString(QStringLiteral("Select")), sbAppDarkControlBackgroundColor(),
                    sbAppRedColor(), sbAppRegularFontWithSize(14), sbAppRedColor());

  deleteButton_->setBackgroundColor(sbAppRedColor());
  deleteButton_->layer().setCornerRadius(4);
  deleteButton_->titleLabel().setFont(sbAppMediumFontWithSize(16));
  deleteButton_->setTitle(localizedString(QStringLiteral("Delete")));
  deleteButton_->setTitleColor(sbAppMediumTextColor(), StateHighlighted);

  // The strip starts inert: the user cannot drag it, and the marker is made transparent instead of
  // being removed, so the strip's layout can go on placing it.
  sliderContainerView_->audioScrollView().setScrollEnabled(false);
  sliderContainerView_->audioMarker().setAlpha(0);

  backgroundAudioStyleLabel(*artistLabel_, 12, sbAppMediumTextColor());
  backgroundAudioStyleLabel(*songLabel_, 14, sbAppLightTextColor());
  backgroundAudioStyleLabel(*startLabel_, 14, sbAppMediumTextColor());
  progressView_->setProgressText(localizedString(QStringLiteral("Loading...")));
}

void SBVocalyneEditorBackgroundAudioView::layoutSubviews() {
  const double width = bounds().width();
  const double m = backgroundAudioMargin;
  audioView_->setFrame({0, 0, width, backgroundAudioPanelHeight});
  // Three margins are taken off: left edge, gap and right edge. At 375 points wide the label is
  // 375 - 48 - 80 = 247 and ends at 263, and the button runs from 279 to 359.
  musicLabel_->setFrame({m, m, width - 3 * m - backgroundAudioSelectSize.width(), backgroundAudioSelectSize.height()});
  musicChangeButton_->setFrame({QPointF(width - m - backgroundAudioSelectSize.width(), m), backgroundAudioSelectSize});
  // This comes to 62, so the 80-point artwork ends at 142, inside the 150-point panel. Changing
  // the margin or the button height means checking that sum again.
  const double top = 2 * m + backgroundAudioSelectSize.height();
  musicImageView_->setFrame({m, top, backgroundAudioArtworkSide, backgroundAudioArtworkSide});
  const double textLeft = 2 * m + backgroundAudioArtworkSide;
  const double textWidth = width - textLeft - m;
  // The three text rows share the artwork's height: with `top` at 62 they cover 62 to 84, 88 to
  // 106 and 112 to 134.
  songLabel_->setFrame({textLeft, top, textWidth, 22});
  artistLabel_->setFrame({textLeft, top + 26, textWidth, 18});
  startLabel_->setFrame({textLeft, top + 50, textWidth, 22});
  // Exactly as high as the marker, which therefore spans the strip from top to bottom. It has no
  // side margins, so the play head falls on the screen's centre line.
  sliderContainerView_->setFrame({0, backgroundAudioPanelHeight + m, width, SBSongTimelineStrip::markerSize.height()});
  // Measured up from the bottom edge: on a view 667 points high the button starts at 607.
  deleteButton_->setFrame(
      {m, bounds().height() - m - backgroundAudioButtonHeight, width - 2 * m, backgroundAudioButtonHeight});
  QRectF overlay(QPointF(), SBVocalyneProgressView::defaultSize);
  // Moving the centre keeps the overlay at its default size whatever the bounds.
  overlay.moveCenter(bounds().center());
  progressView_->setFrame(overlay);
}

bool SBVocalyneEditorBackgroundAudioView::isProgressViewShown() const { return !progressView_->isHidden(); }

void SBVocalyneEditorBackgroundAudioView::showProgressView(bool show, const std::function<void()>& completion) {
  // The completion is wrapped because it may be empty, as when `finishImport` hides the overlay,
  // and calling an empty `std::function` throws. The flag passed to the callback is ignored, so a
  // waiting import starts whatever its value.
  SBSongProgressOverlay::show(*progressView_, show, [completion](bool) {
    if (completion) completion();
  });
}
