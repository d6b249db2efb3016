/*
 * Lays the playback controls out in one row: button and current time from the left, remaining time
 * from the right, and the slider in whatever is left between. The constructor sets up everything
 * that stays the same, such as images, colours and spoken labels, while layoutSubviews derives the
 * frames from the bounds.
 */
#include "studio/editor/SBVocalyneEditorPreviewBar.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double buttonWidth = 44;
constexpr double labelWidth = 48;
}  // namespace

SBVocalyneEditorPreviewBar::SBVocalyneEditorPreviewBar()
    : playButton_(std::make_shared<Button>()),
      currentTimeLabel_(std::make_shared<Label>()),
      timeSlider_(std::make_shared<Slider>()),
      remainingTimeLabel_(std::make_shared<Label>()),
      lineHeaderView_(std::make_shared<View>()) {
  setBackgroundColor(Qt::black);
  playButton_->setImage(sbBundleImage(QStringLiteral("MediaPlay")), StateNormal);
  // The pause picture belongs to the selected state, so the button's selection is what shows
  // whether playback is running.
  playButton_->setImage(sbBundleImage(QStringLiteral("MediaPause")), StateSelected);
  playButton_->setAccessibilityLabel(localizedString(QStringLiteral("Play")));
  playButton_->setAccessibilityTraits(AccessibilityTraitButton | AccessibilityTraitStartsMediaSession);
  timeSlider_->setMaximumTrackTintColor(sbAppControlBackgroundColor());
  timeSlider_->setMinimumTrackTintColor(sbAppRedColor());
  timeSlider_->setThumbImage(sbBundleImage(QStringLiteral("SliderThumb")));
  timeSlider_->setMinimumTrackImage(sbBundleImage(QStringLiteral("SliderMin")), 2);
  timeSlider_->setMaximumTrackImage(sbBundleImage(QStringLiteral("SliderMax")), 2);
  timeSlider_->setAccessibilityLabel(localizedString(QStringLiteral("Video Timeline")));
  for (const auto& label : {currentTimeLabel_, remainingTimeLabel_}) {
    label->setFont(sbAppMediumFontWithSize(12));
    label->setTextColor(Qt::white);
    label->setTextAlignment(TextAlignment::Center);
    // The two time labels are left out of accessibility.
    label->setIsAccessibilityElement(false);
  }
  lineHeaderView_->setBackgroundColor(sbAppMediumTextColor());
  // The element type is spelled out because the pointers are of different types. The header line
  // is added last, which keeps it in front of the controls it overlaps.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{playButton_, currentTimeLabel_, timeSlider_,
                                                                       remainingTimeLabel_, lineHeaderView_}) {
    addSubview(view);
  }
}

void SBVocalyneEditorPreviewBar::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  lineHeaderView_->setFrame({area.left(), area.top(), area.width(), 1});
  playButton_->setFrame({area.left(), area.top(), buttonWidth, area.height()});
  currentTimeLabel_->setFrame({playButton_->frame().right(), area.top(), labelWidth, area.height()});
  remainingTimeLabel_->setFrame({area.right() - labelWidth - 8, area.top(), labelWidth, area.height()});
  // The slider comes last, as it is measured from the frames of both labels. At a width of 320 the
  // labels take 44 to 92 and 264 to 312, which leaves it 92 to 264. The fixed parts use up 148
  // points, so the bar has to be wider than that.
  const double sliderLeft = currentTimeLabel_->frame().right();
  timeSlider_->setFrame({sliderLeft, area.top(), remainingTimeLabel_->frame().left() - sliderLeft, area.height()});
}
