/*
 * Lays out a row of camera controls and hands their presses to a delegate. The constructor adds
 * the views, awakeFromNib gives them images, fonts and accessibility labels, and connectActions
 * wires the three buttons; the label's text and the visibility of the dot and flash button are
 * left to the owner through the accessors.
 */
#include "studio/recording/SBCameraTopBar.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBCameraControlsDelegate.h"
#include "studio/recording/SBCameraPanelStyle.h"

using platform::foundation::Localization::localizedString;
using platform::ui::Button;
using platform::ui::Label;

namespace {
constexpr double cameraTopBarButtonSide = 44;
constexpr double cameraTopBarMargin = 8;
constexpr double dotSide = 8;
constexpr double durationWidth = 80;
}  // namespace

SBCameraTopBar::SBCameraTopBar(const QRectF& frame)
    : View(frame),
      closeButton_(std::make_shared<Button>()),
      durationLabel_(std::make_shared<Label>()),
      recordingView_(std::make_shared<View>()),
      flashButton_(std::make_shared<Button>()),
      cameraTypeButton_(std::make_shared<Button>()) {
  // The list's type is spelled out because the members are pointers to different classes, which a
  // deduced list would reject; each converts to a pointer to View.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{closeButton_, durationLabel_, recordingView_,
                                                                       flashButton_, cameraTypeButton_})
    addSubview(view);
}

void SBCameraTopBar::awakeFromNib(bool tablet) {
  setBackgroundColor(sbCameraBarColor());
  closeButton_->setImage(sbBundleImage(QStringLiteral("CameraClose")));
  closeButton_->setAccessibilityLabel(localizedString(QStringLiteral("Close Camera")));
  durationLabel_->setFont(sbAppBoldFontWithSize(tablet ? 16 : 14));
  durationLabel_->setTextColor(Qt::white);
  durationLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  durationLabel_->setAccessibilityLabel(localizedString(QStringLiteral("Record Duration")));
  recordingView_->setBackgroundColor(sbAppRedColor());
  // Half of dotSide, which makes the 8-point square a circle; the two have to change together.
  recordingView_->layer().setCornerRadius(4);
  // The dot and the flash button start out transparent rather than removed, so they are laid out
  // like the others and showing them takes only a change of alpha.
  recordingView_->setAlpha(0);
  flashButton_->setImage(sbBundleImage(QStringLiteral("CameraFlash")));
  flashButton_->setAlpha(0);
  flashButton_->setAccessibilityLabel(localizedString(QStringLiteral("Camera Flash")));
  cameraTypeButton_->setImage(sbBundleImage(QStringLiteral("CameraSwitch")));
  cameraTypeButton_->setAccessibilityLabel(localizedString(QStringLiteral("Camera View")));
}

// The close button reports as didPressDoneButton; the other two operations match their buttons'
// names.
void SBCameraTopBar::connectActions(const std::weak_ptr<SBCameraControlsDelegate>& delegate) {
  sbConnectCameraControl(*closeButton_, delegate, &SBCameraControlsDelegate::didPressDoneButton);
  sbConnectCameraControl(*flashButton_, delegate, &SBCameraControlsDelegate::didPressFlashButton);
  sbConnectCameraControl(*cameraTypeButton_, delegate, &SBCameraControlsDelegate::didPressCameraTypeButton);
}

// Side controls are placed from the edges and the duration from the centre. At 320 points wide,
// close takes 8 to 52, flash 224 to 268, the camera switch 268 to 312, the label 120 to 200, and
// the dot 112 to 120, touching the label's left edge. Flash keeps its place while transparent, so
// nothing shifts when it appears. The label and the flash button stay clear of each other from a
// width of 272 up.
void SBCameraTopBar::layoutSubviews() {
  const QRectF area = bounds();
  const double top = (area.height() - cameraTopBarButtonSide) / 2;
  closeButton_->setFrame({cameraTopBarMargin, top, cameraTopBarButtonSide, cameraTopBarButtonSide});
  cameraTypeButton_->setFrame({area.width() - cameraTopBarMargin - cameraTopBarButtonSide, top, cameraTopBarButtonSide,
                               cameraTopBarButtonSide});
  flashButton_->setFrame({area.width() - cameraTopBarMargin - 2 * cameraTopBarButtonSide, top, cameraTopBarButtonSide,
                          cameraTopBarButtonSide});
  durationLabel_->setFrame({(area.width() - durationWidth) / 2, top, durationWidth, cameraTopBarButtonSide});
  recordingView_->setFrame(
      {(area.width() - durationWidth) / 2 - dotSide, (area.height() - dotSide) / 2, dotSide, dotSide});
}
