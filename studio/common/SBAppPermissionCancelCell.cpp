/*
 * Draws the Cancel row as a button whose two colours swap while it is pressed. The constructor
 * sets the fixed parts, and showColours sets the rest both there and on each highlight change.
 */
#include "studio/common/SBAppPermissionCancelCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

namespace {
constexpr double pressSeconds = 0.2;
}

SBAppPermissionCancelCell::SBAppPermissionCancelCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(true);
  // The cell itself is the accessibility element, so the label steps back and "Cancel" is not
  // offered twice.
  cancelLabel().setIsAccessibilityElement(false);
  cancelLabel().setText(platform::foundation::Localization::localizedString(QStringLiteral("Cancel")));
  cancelLabel().setFont(sbAppMediumFontWithSize(14));
  cancelLabel().setTextAlignment(TextAlignment::Center);
  backgroundButtonView().layer().setCornerRadius(4);
  backgroundButtonView().layer().setBorderWidth(1);
  backgroundButtonView().layer().setBorderColor(sbAppMediumTextColor());
  showColours(false);
}

void SBAppPermissionCancelCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  if (animated) {
    // The base class has already taken the new state; only the colour swap runs inside the
    // animation.
    View::animate(pressSeconds, [this, highlighted] { showColours(highlighted); });
  } else {
    showColours(highlighted);
  }
}

// Both colours are set in either state, so a release fully undoes a press.
void SBAppPermissionCancelCell::showColours(bool pressed) {
  cancelLabel().setTextColor(pressed ? QColor(Qt::white) : sbAppMediumTextColor());
  backgroundButtonView().setBackgroundColor(pressed ? sbAppMediumTextColor() : QColor(Qt::white));
}
