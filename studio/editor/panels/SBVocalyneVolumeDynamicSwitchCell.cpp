/*
 * Builds a table row with a caption on the left and a switch on the right. The constructor sets
 * text and colours, and layoutSubviews places the switch first and gives the caption the width
 * that remains. The switch's state and action are not set here; code that uses the row reaches
 * them through dynamicSwitch().
 */
#include "studio/editor/panels/SBVocalyneVolumeDynamicSwitchCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double dynamicSwitchCellMargin = 16;
constexpr QSizeF dynamicSwitchCellSwitchSize{51, 31};
}  // namespace

SBVocalyneVolumeDynamicSwitchCell::SBVocalyneVolumeDynamicSwitchCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      dynamicSwitch_(std::make_shared<Switch>()),
      dynamicLabel_(std::make_shared<Label>()) {
  contentView().addSubview(dynamicLabel_);
  contentView().addSubview(dynamicSwitch_);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  setSelectionStyle(SelectionStyle::None);
  dynamicLabel_->setFont(sbAppMediumFontWithSize(14));
  dynamicLabel_->setTextColor(sbAppMediumTextColor());
  dynamicLabel_->setText(localizedString(QStringLiteral("Show dynamic controls:")));
  dynamicSwitch_->setOnTintColor(sbAppGreenColor());
}

void SBVocalyneVolumeDynamicSwitchCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF content = contentView().bounds();
  // Measured from the right edge, since the caption's width depends on it: a content width of 320
  // gives 320 - 16 - 51 = 253.
  const double switchLeft = content.right() - dynamicSwitchCellMargin - dynamicSwitchCellSwitchSize.width();
  dynamicSwitch_->setFrame(
      {{switchLeft, content.center().y() - dynamicSwitchCellSwitchSize.height() / 2}, dynamicSwitchCellSwitchSize});
  // The caption stops one margin short of the switch, so a switchLeft of 253 leaves it 221 points.
  // In a row too narrow for both, qMax makes the width 0 instead of negative.
  dynamicLabel_->setFrame(
      {dynamicSwitchCellMargin, 0, qMax(0.0, switchLeft - 2 * dynamicSwitchCellMargin), content.height()});
}
