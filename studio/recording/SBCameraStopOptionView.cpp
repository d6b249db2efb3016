/*
 * Shows two equally wide buttons side by side on a dark rounded panel. The constructor only
 * creates and adds them; awakeFromNib gives them titles and colours, so it has to run before the
 * panel is shown. The owner attaches the actions through the button accessors.
 */
#include "studio/recording/SBCameraStopOptionView.h"

#include "platform/ui/controls/Button.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBCameraPanelStyle.h"

namespace {
constexpr double cameraStopOptionViewInset = 12;
}  // namespace

SBCameraStopOptionView::SBCameraStopOptionView(const QRectF& frame)
    : View(frame),
      previewButton_(std::make_shared<platform::ui::Button>()),
      discardButton_(std::make_shared<platform::ui::Button>()) {
  addSubview(discardButton_);
  addSubview(previewButton_);
}

void SBCameraStopOptionView::awakeFromNib() {
  layer().setCornerRadius(8);
  setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.95f));
  setAccessibilityViewIsModal(true);
  sbStyleCameraPanelButton(*previewButton_, QStringLiteral("Continue"), sbCameraPanelGreenColor(),
                           sbAppBoldFontWithSize(16));
  sbStyleCameraPanelButton(*discardButton_, QStringLiteral("Redo"), sbAppRedColor(), sbAppBoldFontWithSize(16));
}

// Three insets are taken off the width: left, middle and right. At 300 points each button gets
// (300 - 36) / 2 = 132, with Redo at 12 to 144 and Continue at 156 to 288.
void SBCameraStopOptionView::layoutSubviews() {
  const QRectF area = bounds();
  const double width = (area.width() - 3 * cameraStopOptionViewInset) / 2;
  discardButton_->setFrame(
      {cameraStopOptionViewInset, cameraStopOptionViewInset, width, area.height() - 2 * cameraStopOptionViewInset});
  previewButton_->setFrame({2 * cameraStopOptionViewInset + width, cameraStopOptionViewInset, width,
                            area.height() - 2 * cameraStopOptionViewInset});
}
