/*
 * Builds and places the audio offer: a header saying what became of the video, a play button with
 * timeline and time, and buttons to save or cancel. The constructor styles the controls without
 * attaching actions to them, and `layoutSubviews` derives their frames from the current bounds.
 * The progress panel lies hidden over all of it and is handed out through `shareProgressAudioView`
 * for callers to fade in.
 */
#include "studio/shareoptions/SBAppPostShareAudioFileView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/shareoptions/SBShareOptionProgressPanel.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Takes the untranslated title and localizes it itself, so callers pass the plain key.
void styleOfferButton(Button& button, const QString& title) {
  button.setTitle(localizedString(title));
  button.layer().setCornerRadius(4);
  button.layer().setBorderWidth(1);
  button.layer().setBorderColor(sbAppRedColor());
  button.setBackgroundColor(sbAppDarkControlBackgroundColor());
  button.titleLabel().setFont(sbAppBoldFontWithSize(14));
  button.setTitleColor(sbAppLightTextColor());
  QColor pressed = sbAppLightTextColor();
  pressed.setAlphaF(0.5);
  button.setTitleColor(pressed, StateHighlighted);
}
}  // namespace

SBAppPostShareAudioFileView::SBAppPostShareAudioFileView(const QRectF& frame)
    : headerLabel_(std::make_shared<Label>()),
      playButton_(std::make_shared<Button>()),
      timeSlider_(std::make_shared<Slider>()),
      currentTimeLabel_(std::make_shared<Label>()),
      getAudioButton_(std::make_shared<Button>()),
      cancelButton_(std::make_shared<Button>()),
      shareProgressAudioView_(std::make_shared<SBShareOptionProgressPanel>()) {
  setFrame(frame);
  // Clips the controls to the frame; the lowest, the two buttons, end at 156.
  layer().setMasksToBounds(true);
  headerLabel_->setFont(sbAppMediumFontWithSize(14));
  headerLabel_->setTextColor(sbAppLightTextColor());
  headerLabel_->setNumberOfLines(2);
  headerLabel_->setTextAlignment(TextAlignment::Center);

  playButton_->setImage(sbBundleImage(QStringLiteral("MusicSearchPreviewLarge")));
  playButton_->setAccessibilityLabel(localizedString(QStringLiteral("Play audio track")));
  // Lets the screen reader fall silent when the button starts playback, so that it does not talk
  // over the audio.
  playButton_->setAccessibilityTraits(AccessibilityTraitStartsMediaSession);

  timeSlider_->setMinimumTrackTintColor(sbAppRedColor());
  timeSlider_->setMaximumTrackTintColor(sbAppControlBackgroundColor());
  timeSlider_->setValue(0);
  timeSlider_->setAccessibilityLabel(localizedString(QStringLiteral("Audio timeline")));
  timeSlider_->setAccessibilityTraits(AccessibilityTraitUpdatesFrequently);

  currentTimeLabel_->setFont(sbAppMediumFontWithSize(14));
  currentTimeLabel_->setTextColor(Qt::white);
  // The slider already stands for the position, so the time is not offered to the screen reader a
  // second time.
  currentTimeLabel_->setIsAccessibilityElement(false);

  styleOfferButton(*getAudioButton_, QStringLiteral("Save Audio File"));
  styleOfferButton(*cancelButton_, QStringLiteral("Cancel"));
  // Square corners, because the panel covers the whole offer edge to edge.
  shareProgressAudioView_->layer().setCornerRadius(0);
  shareProgressAudioView_->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.9));
  shareProgressAudioView_->setHidden(true);

  // The progress panel must stay last to cover the controls. The list's type is spelled out
  // because the parts have different pointer types, from which none could be deduced.
  for (const std::shared_ptr<View>& part :
       std::initializer_list<std::shared_ptr<View>>{headerLabel_, playButton_, timeSlider_, currentTimeLabel_,
                                                    getAudioButton_, cancelButton_, shareProgressAudioView_}) {
    addSubview(part);
  }
}

void SBAppPostShareAudioFileView::showOutcome(const QString& what) {
  // `what` goes in after the lookup, so it must be localized already. "Saved" gives "Saved, get
  // your audio file:", and the spoken label leaves out the colon.
  headerLabel_->setText(localizedString(QStringLiteral("%1, get your audio file:")).arg(what));
  headerLabel_->setAccessibilityLabel(localizedString(QStringLiteral("%1, get your audio file")).arg(what));
}

void SBAppPostShareAudioFileView::showSavedTo(const QString& place) {
  // Localized in two steps: the place "Photos" becomes "Saved to Photos", which then fills the
  // header's own placeholder.
  showOutcome(localizedString(QStringLiteral("Saved to %1")).arg(place));
}

// The view keeps its own reference, so the panel outlives a caller's temporary pointer.
std::shared_ptr<SBShareOptionProgressView> SBAppPostShareAudioFileView::shareProgressAudioView() {
  return shareProgressAudioView_;
}

void SBAppPostShareAudioFileView::layoutSubviews() {
  SBAudioShareOverlay::layoutSubviews();
  const QRectF area = bounds();
  const double margin = 16;
  headerLabel_->setFrame({margin, 8, area.width() - 2 * margin, 40});
  playButton_->setFrame({margin, 56, 44, 44});
  currentTimeLabel_->setFrame({area.width() - margin - 56, 68, 56, 20});
  // Fills the gap between button and time. At a width of 320 it starts at 68 and is 248 - 16 - 44
  // - 16 = 172 wide, ending at 240, 8 points before the time. Below a width of 148 the result
  // would be negative.
  timeSlider_->setFrame(
      {playButton_->frame().right() + 8, 68, currentTimeLabel_->frame().left() - 16 - 44 - margin, 20});
  // Two equal buttons with three margins: at 320 each is (320 - 48) / 2 = 136 wide, the second
  // starting at 168 and ending 16 points from the edge.
  const double buttonWidth = (area.width() - 3 * margin) / 2;
  getAudioButton_->setFrame({margin, 116, buttonWidth, 40});
  cancelButton_->setFrame({2 * margin + buttonWidth, 116, buttonWidth, 40});
  shareProgressAudioView_->setFrame(area);
}
