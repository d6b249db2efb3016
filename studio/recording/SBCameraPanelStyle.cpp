#include "studio/recording/SBCameraPanelStyle.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/AttributedString.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/recording/SBCameraControlsDelegate.h"

#include <cmath>

QColor sbCameraPanelGreenColor() { return QColor(0, 193, 0); }

QColor sbCameraBarColor() { return QColor::fromRgbF(0, 0, 0, 0.2f); }

void sbStyleCameraPanelButton(platform::ui::Button& button, const QString& title, const QColor& border,
                              const platform::ui::Font& font) {
  const QString text = platform::foundation::Localization::localizedString(title);
  button.setBackgroundColor(sbAppDarkControlBackgroundColor());
  button.layer().setCornerRadius(4);
  if (border.isValid()) {
    button.layer().setBorderWidth(1);
    button.layer().setBorderColor(border);
  }
  button.titleLabel().setFont(font);
  button.setTitle(text);
  button.setTitleColor(Qt::white);
  button.setTitleColor(sbAppMediumTextColor(), platform::ui::StateHighlighted);
  button.setAccessibilityLabel(text);
}

double sbCameraPanelTextHeight(const platform::ui::AttributedString& text, const QSizeF& size) {
  return std::ceil(text.boundingRect(size).height());
}

void sbConnectCameraControl(platform::ui::Control& control, const std::weak_ptr<SBCameraControlsDelegate>& delegate,
                            SBCameraControlOperation operation) {
  control.addAction(platform::ui::TouchUpInside, [delegate, operation](platform::ui::Control& sender) {
    if (const auto target = delegate.lock()) ((*target).*operation)(sender);
  });
}
