/*
 * Builds a table row with a wrapping text on the left and a switch on the right. The constructor
 * sets the text and colours once; layoutSubviews places the switch first and gives the label the
 * width that remains.
 */
#include "studio/recording/SBCameraRecordSettingsSwitchCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double cameraRecordSettingsSwitchCellMargin = 16;
}  // namespace

SBCameraRecordSettingsSwitchCell::SBCameraRecordSettingsSwitchCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      infoLabel_(std::make_shared<Label>()),
      infoSwitch_(std::make_shared<Switch>()) {
  contentView().addSubview(infoLabel_);
  contentView().addSubview(infoSwitch_);
  setBackgroundColor(sbAppMainBackgroundColor());
  contentView().setBackgroundColor(sbAppMainBackgroundColor());
  setSelectionStyle(SelectionStyle::None);
  const QString shown = localizedString(text);
  infoLabel_->setText(shown);
  infoLabel_->setFont(sbAppMediumFontWithSize(14));
  infoLabel_->setTextColor(sbAppMediumTextColor());
  // Zero lifts the limit on lines, so a long translation wraps.
  infoLabel_->setNumberOfLines(0);
  infoSwitch_->setOnTintColor(sbAppRedColor());
  infoSwitch_->setAccessibilityLabel(shown);
  infoSwitch_->setIsAccessibilityElement(true);
}

void SBCameraRecordSettingsSwitchCell::layoutSubviews() {
  // Runs first, so that the content view's bounds read below are the ones the base class has laid
  // out.
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  infoSwitch_->setFrame({{area.width() - cameraRecordSettingsSwitchCellMargin - Switch::size.width(),
                          (area.height() - Switch::size.height()) / 2},
                         Switch::size});
  // The two margins are the one at the left edge and the one before the switch: with the switch
  // starting at 250, the label is 218 wide and ends at 234.
  infoLabel_->setFrame({cameraRecordSettingsSwitchCellMargin, 0,
                        infoSwitch_->frame().left() - 2 * cameraRecordSettingsSwitchCellMargin, area.height()});
}
