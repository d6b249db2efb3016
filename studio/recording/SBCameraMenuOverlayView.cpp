#include "studio/recording/SBCameraMenuOverlayView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;

namespace {
constexpr double inset = 12;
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
  titleLabel_->setText(QStringLiteral("%1:").arg(localizedString(QStringLiteral("Select Option"))));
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

void SBCameraMenuOverlayView::layoutSubviews() {
  const QRectF area = bounds();
  titleLabel_->setFrame({inset, inset, area.width() - 2 * inset, titleHeight});
  const double top = titleLabel_->frame().bottom() + inset / 2;
  const double width = (area.width() - 3 * inset) / 2;
  const double height = area.height() - top - inset;
  recordNewButton_->setFrame({inset, top, width, height});
  stitchButton_->setFrame({2 * inset + width, top, width, height});
}
