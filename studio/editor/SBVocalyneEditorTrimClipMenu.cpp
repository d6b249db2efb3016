/*
 * Stacks the clip trim's controls from top to bottom: the time on its plate, the strip, the Start
 * and End buttons, then zoom and rotate. The constructor creates and styles them and hands the two
 * buttons to the strip; layoutSubviews places each row below the one before it. No actions are
 * attached here, and the button titles, the time text and the strip's range are set from outside.
 */
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/editor/SBVideoTimeControl.h"

using namespace platform::ui;
using platform::foundation::Localization::localizedString;

namespace {
// Where the parts lie, in points.
constexpr double seekPlateWidth = 76;
constexpr double seekPlateHeight = 22;
constexpr double stripTop = 26;
constexpr double buttonHeight = 32;
constexpr double margin = 8;

// Both buttons get the same outline. The disabled title colour matters for End, which the editor
// switches off while the playhead is too close to the start.
std::shared_ptr<Button> timeButton() {
  auto button = std::make_shared<Button>();
  button->titleLabel().setFont(sbAppMediumFontWithSize(14));
  button->layer().setCornerRadius(4);
  button->layer().setBorderWidth(1);
  button->layer().setBorderColor(sbAppControlOutlineColor());
  button->setTitleColor(sbAppMediumTextColor(), StateDisabled);
  return button;
}
}  // namespace

SBVocalyneEditorTrimClipMenu::SBVocalyneEditorTrimClipMenu(const QRectF& frame)
    : View(frame),
      timeControl_(
          std::make_shared<SBVideoTimeControl>(QRectF(0, stripTop, frame.width(), SBVideoTimeControl::markerHeight))),
      startTimeButton_(timeButton()),
      endTimeButton_(timeButton()),
      seekBackView_(std::make_shared<View>()),
      seekTimeLabel_(std::make_shared<Label>()),
      zoomSlider_(std::make_shared<Slider>()),
      rotateButton_(std::make_shared<Button>()) {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  // The strip gets the very buttons shown below it, so both sides work on the same two objects.
  timeControl_->setSetStartButton(startTimeButton_);
  timeControl_->setSetEndButton(endTimeButton_);
  timeControl_->setIsAccessibilityElement(true);
  timeControl_->setAccessibilityTraits(AccessibilityTraitUpdatesFrequently);
  timeControl_->setAccessibilityLabel(localizedString(QStringLiteral("Video timeline, double tap and drag to adjust")));
  timeControl_->setAccessibilityHint(
      localizedString(QStringLiteral("Use start and end buttons after dragging timeline to trim video")));
  seekTimeLabel_->setFont(sbAppMediumFontWithSize(14));
  seekTimeLabel_->setTextColor(Qt::white);
  seekTimeLabel_->setTextAlignment(TextAlignment::Center);
  seekTimeLabel_->setBackgroundColor(Qt::transparent);
  // Label and plate only display the time, so neither takes touches.
  seekTimeLabel_->setUserInteractionEnabled(false);
  seekTimeLabel_->setIsAccessibilityElement(false);
  seekBackView_->setBackgroundColor(sbAppRedColor());
  seekBackView_->layer().setCornerRadius(2);
  seekBackView_->setUserInteractionEnabled(false);
  zoomSlider_->setMinimumTrackTintColor(sbAppRedColor());
  zoomSlider_->setAccessibilityLabel(localizedString(QStringLiteral("Zoom Video")));
  zoomSlider_->setAccessibilityHint(localizedString(QStringLiteral("Use to adjust size of video in grid layout")));
  rotateButton_->setAccessibilityLabel(localizedString(QStringLiteral("Rotate Video")));
  // Later views lie in front, so the plate has to come before the label that shares its frame; the
  // other way round it would cover the time.
  for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>>{
           timeControl_, seekBackView_, seekTimeLabel_, startTimeButton_, endTimeButton_, zoomSlider_, rotateButton_}) {
    addSubview(view);
  }
}

void SBVocalyneEditorTrimClipMenu::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  // At a width of 320 the plate spans 122 to 198. It ends at 22 points, 4 above the strip.
  const QRectF plate((width - seekPlateWidth) / 2, 0, seekPlateWidth, seekPlateHeight);
  seekBackView_->setFrame(plate);
  seekTimeLabel_->setFrame(plate);
  timeControl_->setFrame(QRectF(0, stripTop, width, SBVideoTimeControl::markerHeight));
  const double buttonsTop = stripTop + SBVideoTimeControl::markerHeight + margin;
  // Three margins are taken off: left, middle and right. A width of 320 gives (320 - 24) / 2 =
  // 148, so Start spans 8 to 156 and End 164 to 312.
  const double buttonWidth = (width - 3 * margin) / 2;
  startTimeButton_->setFrame(QRectF(margin, buttonsTop, buttonWidth, buttonHeight));
  endTimeButton_->setFrame(QRectF(2 * margin + buttonWidth, buttonsTop, buttonWidth, buttonHeight));
  const double placementTop = buttonsTop + buttonHeight + margin;
  // Rotate is a square as wide as the row is high, and zoom takes the rest: at 320 points zoom
  // spans 8 to 272 and rotate 280 to 312.
  zoomSlider_->setFrame(QRectF(margin, placementTop, width - 3 * margin - buttonHeight, buttonHeight));
  rotateButton_->setFrame(QRectF(width - margin - buttonHeight, placementTop, buttonHeight, buttonHeight));
}
