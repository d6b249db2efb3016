/*
 * Lays out a fixed-width panel of an animated picture, a two-part text and two buttons, whose
 * height follows the text. The constructor only adds the subviews; awakeFromNib gives them their
 * looks and contents, so it has to run before the panel is shown. The required flag picks the
 * wording in getHeaderString, which feeds both the label and the height, so a change of the flag
 * refreshes both.
 */
#include "studio/recording/SBCameraHeadPhoneView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBCameraPanelStyle.h"

#include <algorithm>

using platform::foundation::Localization::localizedString;
using platform::ui::AttributedString;
using platform::ui::Button;

namespace {
// Seconds to show every picture of the animation once.
constexpr double cameraHeadPhoneViewAnimationSeconds = 3;
// Room around the text. The layout uses 208 of it (16 + 120 + 8 above the label, 8 + 40 + 16
// below), which leaves the label 42 points more than the measured text.
constexpr double chromeHeight = 250;
// Taller than the panel's maximum, so that the cap in intrinsicContentSize sets the limit and not
// the measuring box.
constexpr double measureHeight = 400;
constexpr double inset = 16;
constexpr double imageSide = 120;
constexpr double buttonHeight = 40;
}  // namespace

SBCameraHeadPhoneView::SBCameraHeadPhoneView(const QRectF& frame)
    : View(frame),
      headphoneAnimationView_(std::make_shared<platform::ui::ImageView>()),
      headphoneLabel_(std::make_shared<platform::ui::Label>()),
      continueButton_(std::make_shared<Button>()),
      cancelButton_(std::make_shared<Button>()) {
  addSubview(headphoneAnimationView_);
  addSubview(headphoneLabel_);
  addSubview(continueButton_);
  addSubview(cancelButton_);
}

void SBCameraHeadPhoneView::awakeFromNib() {
  layer().setCornerRadius(8);
  QColor background = sbAppDarkControlBackgroundColor();
  background.setAlphaF(0.95f);
  setBackgroundColor(background);
  setAccessibilityViewIsModal(true);
  std::vector<QImage> pictures;
  for (int i = 1; i <= 3; ++i) pictures.push_back(sbBundleImage(QStringLiteral("HeadphoneConnect%1").arg(i)));
  // Has to come before the next line, which moves the list away.
  headphoneAnimationView_->setImage(pictures.front());
  headphoneAnimationView_->setAnimationImages(std::move(pictures));
  headphoneAnimationView_->setAnimationDuration(cameraHeadPhoneViewAnimationSeconds);
  headphoneLabel_->setFont(sbAppMediumFontWithSize(14));
  headphoneLabel_->setTextColor(Qt::white);
  headphoneLabel_->setBackgroundColor(Qt::transparent);
  // One line for the title and up to two for the explanation.
  headphoneLabel_->setNumberOfLines(3);
  headphoneLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  updateLabel();
  sbStyleCameraPanelButton(*continueButton_, QStringLiteral("Continue"), sbCameraPanelGreenColor(),
                           sbAppMediumFontWithSize(14));
  sbStyleCameraPanelButton(*cancelButton_, QStringLiteral("Cancel"), sbAppRedColor(), sbAppMediumFontWithSize(14));
}

AttributedString SBCameraHeadPhoneView::getHeaderString() const {
  const QString title = localizedString(requiredDisplay_ ? QStringLiteral("Headphones Required")
                                                         : QStringLiteral("Headphones Recommended"));
  const QString subtitle = localizedString(
      requiredDisplay_ ? QStringLiteral("Music streaming is only available when recording with headphones")
                       : QStringLiteral("Avoid recording unwanted sound"));
  AttributedString text(title, sbAppBoldFontWithSize(14), Qt::white);
  text.append(QStringLiteral("\n") + subtitle, sbAppMediumFontWithSize(12), sbAppMediumTextColor());
  return text;
}

// The two wordings can differ in height, so the size is invalidated along with the text.
void SBCameraHeadPhoneView::setRequiredDisplay(bool required) {
  requiredDisplay_ = required;
  updateLabel();
  invalidateIntrinsicContentSize();
}

void SBCameraHeadPhoneView::updateLabel() {
  const AttributedString text = getHeaderString();
  headphoneLabel_->setAttributedText(text);
  headphoneLabel_->setAccessibilityLabel(text.string());
}

QSizeF SBCameraHeadPhoneView::intrinsicContentSize() const {
  const double textHeight = sbCameraPanelTextHeight(getHeaderString(), {width, measureHeight});
  // A text 50 points high gives 300; from 70 points on the height stays at 320.
  return {width, std::min(textHeight + chromeHeight, maximumHeight)};
}

// Works from both ends: the picture hangs from the top, the buttons stand on the bottom, and the
// label takes what is left. At 300 x 320 the label runs from 144 to 256.
void SBCameraHeadPhoneView::layoutSubviews() {
  const QRectF area = bounds();
  headphoneAnimationView_->setFrame({(area.width() - imageSide) / 2, inset, imageSide, imageSide});
  const double buttonsTop = area.height() - inset - buttonHeight;
  const double labelTop = headphoneAnimationView_->frame().bottom() + inset / 2;
  headphoneLabel_->setFrame({inset, labelTop, area.width() - 2 * inset, buttonsTop - inset / 2 - labelTop});
  // Three insets, at the two sides and between the buttons: at width 300 a button gets (300 - 48)
  // / 2 = 126, so Cancel spans 16 to 142 and Continue 158 to 284.
  const double buttonWidth = (area.width() - 3 * inset) / 2;
  cancelButton_->setFrame({inset, buttonsTop, buttonWidth, buttonHeight});
  continueButton_->setFrame({2 * inset + buttonWidth, buttonsTop, buttonWidth, buttonHeight});
}
