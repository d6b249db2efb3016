/*
 * Presents a short recording tip as an animated picture, a centred text and an OK button stacked
 * in a box. The constructor adds the views and awakeFromNib fills and styles them. The same
 * attributed text is used for the label and for intrinsicContentSize, so the box's height follows
 * the translated wording. The owner handles the button's press.
 */
#include "studio/recording/SBCameraTipView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBCameraPanelStyle.h"

using platform::foundation::Localization::localizedString;
using platform::ui::AttributedString;

namespace {
// Seconds to show every picture of the animation once.
constexpr double cameraTipViewAnimationSeconds = 5;
// Covers what surrounds the text: 12 inset, 44 picture, 36 button and 12 inset make 104, which
// leaves 14 points of slack for the label.
constexpr double cameraTipViewChromeHeight = 118;
constexpr double cameraTipViewMeasureHeight = 400;
constexpr double cameraTipViewInset = 12;
constexpr double cameraTipViewImageSide = 44;
constexpr double cameraTipViewButtonHeight = 36;

// Shared by the visible text and the accessibility label, so the two cannot drift apart.
QString advice() { return localizedString(QStringLiteral("You should record for the full duration.")); }
QString reason() {
  return localizedString(QStringLiteral("The app will stop recording once the time limit is reached"));
}
}  // namespace

SBCameraTipView::SBCameraTipView(const QRectF& frame)
    : View(frame),
      timerAnimationView_(std::make_shared<platform::ui::ImageView>()),
      tipLabel_(std::make_shared<platform::ui::Label>()),
      continueButton_(std::make_shared<platform::ui::Button>()) {
  addSubview(timerAnimationView_);
  addSubview(tipLabel_);
  addSubview(continueButton_);
}

void SBCameraTipView::awakeFromNib() {
  layer().setCornerRadius(8);
  setAccessibilityViewIsModal(true);
  QColor background = sbAppDarkControlBackgroundColor();
  background.setAlphaF(0.95f);
  setBackgroundColor(background);
  tipLabel_->setFont(sbAppMediumFontWithSize(14));
  tipLabel_->setTextColor(Qt::white);
  tipLabel_->setBackgroundColor(Qt::transparent);
  tipLabel_->setNumberOfLines(0);
  tipLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  tipLabel_->setAttributedText(getHeaderString());
  // Spoken as one comma-separated sentence instead of lines. The three-argument form of arg
  // substitutes in a single pass, so a percent sign followed by a digit in a translation is not
  // taken for a placeholder.
  tipLabel_->setAccessibilityLabel(
      QStringLiteral("%1, %2, %3").arg(localizedString(QStringLiteral("Helpful Tip")), advice(), reason()));
  continueButton_->setBackgroundColor(sbAppRedColor());
  continueButton_->layer().setCornerRadius(4);
  continueButton_->titleLabel().setFont(sbAppMediumFontWithSize(16));
  continueButton_->setTitle(localizedString(QStringLiteral("OK")));
  continueButton_->setTitleColor(Qt::white);
  continueButton_->setTitleColor(sbAppMediumTextColor(), platform::ui::StateHighlighted);
  continueButton_->setAccessibilityLabel(localizedString(QStringLiteral("OK")));
  std::vector<QImage> pictures;
  for (int i = 1; i <= 5; ++i) pictures.push_back(sbBundleImage(QStringLiteral("HelpfulTipRecording%1").arg(i)));
  // The first picture is the still image, and it must be read before the vector is moved away on
  // the next line. Five pictures over five seconds give each one second.
  timerAnimationView_->setImage(pictures.front());
  timerAnimationView_->setAnimationImages(std::move(pictures));
  timerAnimationView_->setAnimationDuration(cameraTipViewAnimationSeconds);
}

// Fonts and colours are set per run, and the line breaks are put in front of the second and third
// runs, so no empty line trails the text and adds to its measured height.
AttributedString SBCameraTipView::getHeaderString() const {
  AttributedString text(localizedString(QStringLiteral("HELPFUL TIP:")), sbAppBoldFontWithSize(14),
                        sbAppLightTextColor());
  text.append(QStringLiteral("\n") + advice(), sbAppBoldFontWithSize(12), sbAppLightTextColor());
  text.append(QStringLiteral("\n") + reason(), sbAppMediumFontWithSize(12), sbAppMediumTextColor());
  return text;
}

QSizeF SBCameraTipView::intrinsicContentSize() const {
  // The text keeps the inset from the box's sides, and is measured at that width.
  return {width,
          sbCameraPanelTextHeight(getHeaderString(), {width - 2 * cameraTipViewInset, cameraTipViewMeasureHeight}) +
              cameraTipViewChromeHeight};
}

// The picture hangs from the top, the button stands on the bottom, and the label takes what is
// left. With text 60 points high the box is 178: the picture ends at 56, the button starts at 130,
// and the label gets 74. The label's width equals the measured one only when the box is laid out
// 300 wide, so a narrower box may wrap into more lines than were allowed for.
void SBCameraTipView::layoutSubviews() {
  const QRectF area = bounds();
  timerAnimationView_->setFrame({(area.width() - cameraTipViewImageSide) / 2, cameraTipViewInset,
                                 cameraTipViewImageSide, cameraTipViewImageSide});
  const double buttonTop = area.height() - cameraTipViewInset - cameraTipViewButtonHeight;
  const double labelTop = timerAnimationView_->frame().bottom();
  tipLabel_->setFrame({cameraTipViewInset, labelTop, area.width() - 2 * cameraTipViewInset, buttonTop - labelTop});
  continueButton_->setFrame(
      {cameraTipViewInset, buttonTop, area.width() - 2 * cameraTipViewInset, cameraTipViewButtonHeight});
}
