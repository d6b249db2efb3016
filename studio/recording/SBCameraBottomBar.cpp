/*
 * Builds and lays out the row of camera controls, with the record button in the middle and two
 * controls on each side. The constructor only creates the views and adds them to the bar. Looks,
 * texts and accessibility labels come from awakeFromNib and the taps from connectActions, and the
 * constructor calls neither, so the owner has to call both. layoutSubviews works out the positions
 * afresh from the current bounds each time it runs.
 */
#include "studio/recording/SBCameraBottomBar.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBCameraControlsDelegate.h"
#include "studio/recording/SBCameraPanelStyle.h"

#include <utility>

using platform::foundation::Localization::localizedString;
using platform::ui::Button;
using platform::ui::Label;

namespace {
constexpr double buttonSide = 44;
constexpr double recordSide = 64;
constexpr double margin = 8;
constexpr double infoHeight = 12;
constexpr double rateLabelHeight = 22;
}  // namespace

SBCameraBottomBar::SBCameraBottomBar(const QRectF& frame)
    : View(frame),
      metronomeButton_(std::make_shared<Button>()),
      recordButton_(std::make_shared<Button>()),
      zoomButton_(std::make_shared<Button>()),
      helpTipButton_(std::make_shared<Button>()),
      importVideoButton_(std::make_shared<Button>()),
      metronomeInfoLabel_(std::make_shared<Label>()),
      micInputRateButton_(std::make_shared<Button>()),
      micInputeRateLabel_(std::make_shared<Label>()) {
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           metronomeButton_, recordButton_, zoomButton_, helpTipButton_, importVideoButton_, metronomeInfoLabel_,
           micInputRateButton_, micInputeRateLabel_})
    addSubview(view);
}

void SBCameraBottomBar::awakeFromNib() {
  setBackgroundColor(sbCameraBarColor());
  // The record button is not in this list because it has no picture: its look comes from the red
  // fill, rounding and white border set below. The bare pointers are only used within this method,
  // while the bar's members own the buttons.
  const std::pair<Button*, const char*> pictures[] = {{metronomeButton_.get(), "CameraMetronome"},
                                                      {zoomButton_.get(), "CameraZoom"},
                                                      {helpTipButton_.get(), "CameraHelpTip"},
                                                      {importVideoButton_.get(), "CameraImportVideo"},
                                                      {micInputRateButton_.get(), "CameraMicrophone"}};
  for (const auto& [button, picture] : pictures) button->setImage(sbBundleImage(QString::fromLatin1(picture)));
  metronomeButton_->setAccessibilityLabel(localizedString(QStringLiteral("Metronome and Guide Track")));
  recordButton_->setAccessibilityLabel(localizedString(QStringLiteral("Record")));
  recordButton_->setBackgroundColor(sbAppRedColor());
  // Half of the side that layoutSubviews gives the button, 32 for 64, turns the square into a
  // circle. Both read recordSide, so they change together.
  recordButton_->layer().setCornerRadius(recordSide / 2);
  recordButton_->layer().setBorderWidth(4);
  recordButton_->layer().setBorderColor(Qt::white);
  zoomButton_->setAccessibilityLabel(localizedString(QStringLiteral("Zoom on current grid")));
  importVideoButton_->setAccessibilityLabel(localizedString(QStringLiteral("Import Guide Video")));
  for (const auto& label : {metronomeInfoLabel_, micInputeRateLabel_}) {
    label->setFont(sbAppMediumFontWithSize(8));
    label->setTextColor(Qt::white);
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    // The rate label is left out of accessibility because its button already speaks the same rate
    // in its own label.
    label->setIsAccessibilityElement(false);
  }
  // The metronome label starts out fully transparent and without text, while the rate label below
  // is visible from the start.
  metronomeInfoLabel_->setAlpha(0);
  micInputRateButton_->setAlpha(1);
  micInputRateButton_->setAccessibilityLabel(
      localizedString(QStringLiteral("Microphone Recording Rate 128kbps Stereo")));
  micInputeRateLabel_->setAlpha(1);
  micInputeRateLabel_->setNumberOfLines(2);
  // The line break matches the two lines allowed above, and rateLabelHeight is taller than
  // infoHeight to make room for them.
  micInputeRateLabel_->setText(QStringLiteral("%1\n%2").arg(localizedString(QStringLiteral("128 kbps")),
                                                            localizedString(QStringLiteral("Stereo"))));
}

void SBCameraBottomBar::connectActions(const std::weak_ptr<SBCameraControlsDelegate>& delegate) {
  sbConnectCameraControl(*metronomeButton_, delegate, &SBCameraControlsDelegate::didPressMetronomeButton);
  sbConnectCameraControl(*recordButton_, delegate, &SBCameraControlsDelegate::didPressRecordButton);
  sbConnectCameraControl(*zoomButton_, delegate, &SBCameraControlsDelegate::didPressZoomButton);
  sbConnectCameraControl(*importVideoButton_, delegate, &SBCameraControlsDelegate::didSelectVideoImportButton);
  sbConnectCameraControl(*micInputRateButton_, delegate, &SBCameraControlsDelegate::didSelectMicRateButton);
}

// Divides the space beside the record button into four steps, two on each side. On a bar 464 wide
// a step is (464 - 64) / 4 = 100, so the centres are metronome 58, import 150, record 232, zoom
// 314 and microphone 406. The outer two are moved 8 inward from the middle of their step to keep
// clear of the edges.
void SBCameraBottomBar::layoutSubviews() {
  const QRectF area = bounds();
  const double middle = area.height() / 2;
  recordButton_->setFrame({(area.width() - recordSide) / 2, middle - recordSide / 2, recordSide, recordSide});
  const double step = (area.width() - recordSide) / 4;
  const auto place = [&](Button& button, double centreX) {
    button.setFrame({centreX - buttonSide / 2, middle - buttonSide / 2, buttonSide, buttonSide});
  };
  place(*metronomeButton_, step / 2 + margin);
  place(*importVideoButton_, step * 1.5);
  place(*zoomButton_, area.width() - step * 1.5);
  place(*micInputRateButton_, area.width() - step / 2 - margin);
  // The help tip is half the size of the others and sits at the top edge, above the row. On the
  // 464 wide bar it runs from 412 to 434.
  helpTipButton_->setFrame({area.width() - buttonSide - margin, 0, buttonSide / 2, buttonSide / 2});
  // Both labels hang from the frames of their buttons, so the buttons must be placed first. Each
  // label reaches 8 past its button on both sides, which makes it 60 wide.
  metronomeInfoLabel_->setFrame({metronomeButton_->frame().x() - margin, metronomeButton_->frame().bottom(),
                                 buttonSide + 2 * margin, infoHeight});
  micInputeRateLabel_->setFrame({micInputRateButton_->frame().x() - margin, micInputRateButton_->frame().bottom(),
                                 buttonSide + 2 * margin, rateLabelHeight});
}
