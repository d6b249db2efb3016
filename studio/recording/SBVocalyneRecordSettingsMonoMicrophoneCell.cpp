/*
 * Builds a settings row with a wrapping title on the left, a switch on the right and a one-point
 * line along the bottom. The constructor creates the parts inside the content view and styles them
 * once; layoutSubviews places them again from the current bounds.
 */
#include "studio/recording/SBVocalyneRecordSettingsMonoMicrophoneCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/recording/SBVocalyneInputRowStyle.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

SBVocalyneRecordSettingsMonoMicrophoneCell::SBVocalyneRecordSettingsMonoMicrophoneCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      monoRecordLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      monoRecordSwitch_(sbAddRowPart(contentView(), std::make_shared<Switch>())),
      lineDivider_(sbAddRowPart(contentView(), std::make_shared<View>())) {
  sbStyleInputRow(*this);
  sbStyleInputTitle(*monoRecordLabel_, QStringLiteral("Split mono audio input to stereo"));
  // Zero lifts the line limit, so a long title wraps within its column.
  monoRecordLabel_->setNumberOfLines(0);
  monoRecordSwitch_->setOnTintColor(sbAppRedColor());
  monoRecordSwitch_->setIsAccessibilityElement(true);
  sbStyleInputDivider(*lineDivider_);
}

// The title column is as wide as the row less 130 points, as the screen measures the height.
void SBVocalyneRecordSettingsMonoMicrophoneCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // A 375 by 60 row gives a title of 245 by 44. The switch and its margin must fit into what is
  // left, so 130 cannot shrink freely.
  monoRecordLabel_->setFrame({sbInputRowMargin, 8, area.width() - 130, area.height() - 16});
  monoRecordSwitch_->setFrame(
      {{area.width() - sbInputRowMargin - Switch::size.width(), (area.height() - Switch::size.height()) / 2},
       Switch::size});
  lineDivider_->setFrame({sbInputRowMargin, area.height() - 1, area.width() - 2 * sbInputRowMargin, 1});
}
