/*
 * Stacks a heading over two equal buttons side by side on a rounded, slightly translucent panel.
 * The constructor only adds the subviews; awakeFromNib has to run for the colours, fonts and
 * texts. The layout depends on the bounds alone, so it doesn't matter whether it runs before or
 * after the styling. The buttons get no actions here; the owner reaches them through the
 * accessors.
 */
#include "studio/recording/SBCameraMenuOverlayView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;

namespace {
constexpr double cameraMenuOverlayViewInset = 12;
constexpr double titleHeight = 24;
}  // namespace

SBCameraMenuOverlayView::SBCameraMenuOverlayView(const QRectF& frame)
    : View(frame),
      titleLabel_(std::make_shared<platform::ui::Label>()),
      recordNewButton_(std::make_shared<platform::ui::Button>()),
      stitchButton_(std::make_shared<platform::ui::Button>()) {
  addSubview(titleLabel_);
  addSubview(recordNewButton_);
  addSubview(stitchButton_);
}

void SBCameraMenuOverlayView::awakeFromNib() {
  QColor background = sbAppDarkControlBackgroundColor();
  background.setAlphaF(0.9f);
  setBackgroundColor(background);
  layer().setCornerRadius(8);
  titleLabel_->setFont(sbAppBoldFontWithSize(16));
  titleLabel_->setTextColor(sbAppLightTextColor());
  titleLabel_->setBackgroundColor(Qt::transparent);
  // The colon is added after the translation, so the lookup key stays plain.
  titleLabel_->setText(QStringLiteral("%1:").arg(localizedString(QStringLiteral("Select Option"))));
  // Takes the untranslated title, since it does the lookup itself for both the shown and the
  // spoken text.
  const auto styleOption = [](platform::ui::Button& button, const QString& title) {
    button.titleLabel().setNumberOfLines(2);
    button.titleLabel().setFont(sbAppMediumFontWithSize(12));
    button.setTitle(localizedString(title));
    button.setTitleColor(Qt::white);
    button.setAccessibilityLabel(localizedString(title));
  };
  styleOption(*recordNewButton_, QStringLiteral("Re-Record"));
  styleOption(*stitchButton_, QStringLiteral("Add to Recording"));
}

// The title spans 12 to 36 from the top and the buttons start at 42. In 200 x 120 points they are
// (200 - 36) / 2 = 82 wide and 120 - 42 - 12 = 66 high, at x 12 and 106. The bounds have to exceed
// 36 x 54 to leave the buttons any room.
void SBCameraMenuOverlayView::layoutSubviews() {
  const QRectF area = bounds();
  titleLabel_->setFrame({cameraMenuOverlayViewInset, cameraMenuOverlayViewInset,
                         area.width() - 2 * cameraMenuOverlayViewInset, titleHeight});
  const double top = titleLabel_->frame().bottom() + cameraMenuOverlayViewInset / 2;
  const double width = (area.width() - 3 * cameraMenuOverlayViewInset) / 2;
  const double height = area.height() - top - cameraMenuOverlayViewInset;
  recordNewButton_->setFrame({cameraMenuOverlayViewInset, top, width, height});
  stitchButton_->setFrame({2 * cameraMenuOverlayViewInset + width, top, width, height});
}
