/*
 * Builds the monitoring row, with a title and help text on the left and a switch on the right. The
 * constructor sets fonts, colours and accessibility, and layoutSubviews places the parts from the
 * row's current size. Switching monitoring on or off is left to whoever observes the switch.
 */
#include "studio/recording/SBVocalyneInputMonitorCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBVocalyneInputRowStyle.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

SBVocalyneInputMonitorCell::SBVocalyneInputMonitorCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      monitorLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      monitorInfoLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      monitorSwitch_(sbAddRowPart(contentView(), std::make_shared<Switch>())),
      lineDivider_(sbAddRowPart(contentView(), std::make_shared<View>())) {
  sbStyleInputRow(*this);
  sbStyleInputTitle(*monitorLabel_, QStringLiteral("Monitor"));
  sbStyleInputDivider(*lineDivider_);
  monitorInfoLabel_->setFont(sbAppMediumFontWithSize(12));
  monitorInfoLabel_->setTextColor(sbAppMediumTextColor());
  monitorInfoLabel_->setText(localizedString(infoText));
  monitorInfoLabel_->setNumberOfLines(0);
  // Title and help text are both kept out of accessibility; the switch is the one element and
  // carries the name "Monitor" itself.
  monitorInfoLabel_->setIsAccessibilityElement(false);
  monitorSwitch_->setOnTintColor(sbAppRedColor());
  monitorSwitch_->setIsAccessibilityElement(true);
  monitorSwitch_->setAccessibilityLabel(localizedString(QStringLiteral("Monitor")));
}

// The text column is as wide as the row less 108 points, as the screen measures the height.
void SBVocalyneInputMonitorCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  monitorSwitch_->setFrame({{area.width() - sbInputRowMargin - Switch::size.width(), 12}, Switch::size});
  monitorLabel_->setFrame({sbInputRowMargin, 10, area.width() - 108, 20});
  // The text starts at 32 and its height is the row's less 40, leaving 8 points free at the
  // bottom: a 72-point row gives it 32 points. It wraps, so the row height must follow the
  // translated text.
  monitorInfoLabel_->setFrame({sbInputRowMargin, 32, area.width() - 108, area.height() - 40});
  lineDivider_->setFrame({sbInputRowMargin, area.height() - 1, area.width() - 2 * sbInputRowMargin, 1});
}
