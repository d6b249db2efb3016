/*
 * Builds and lays out the table row that offers the two recording rates: a title on the left and
 * two buttons on the right. The constructor styles the parts once, and layoutSubviews places them
 * from the right edge inwards whenever the size changes. The cell neither knows the stored rate
 * nor handles taps; its owner colours the buttons and tells them apart by their tags.
 */
#include "studio/recording/SBVocalyneRecordSettingsFrequencyCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBVocalyneInputRowStyle.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr QSizeF buttonSize{72, 32};

// The visible title is used as given, while the spoken label is translated. The dark background is
// a neutral start for both buttons until the owner marks the chosen one.
void styleRateButton(Button& button, int tag, const QString& title, const QString& label) {
  button.setTag(tag);
  button.setTitle(title);
  button.setTitleColor(Qt::white);
  button.titleLabel().setFont(sbAppMediumFontWithSize(12));
  button.setAccessibilityLabel(localizedString(label));
  button.setIsAccessibilityElement(true);
  button.layer().setCornerRadius(4);
  button.layer().setBorderWidth(1);
  button.layer().setBorderColor(sbAppControlOutlineColor());
  button.setBackgroundColor(sbAppDarkControlBackgroundColor());
}
}  // namespace

SBVocalyneRecordSettingsFrequencyCell::SBVocalyneRecordSettingsFrequencyCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      frequencyLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      frequencyButton1_(sbAddRowPart(contentView(), std::make_shared<Button>())),
      frequencyButton2_(sbAddRowPart(contentView(), std::make_shared<Button>())),
      lineDivider_(sbAddRowPart(contentView(), std::make_shared<View>())) {
  sbStyleInputRow(*this);
  sbStyleInputTitle(*frequencyLabel_, QStringLiteral("Recording Frequency"));
  frequencyLabel_->setAdjustsFontSizeToFitWidth(true);
  // Lets a long translation shrink to about 71 percent of its font size before it no longer fits.
  frequencyLabel_->setMinimumScaleFactor(5.0 / 7);
  // Tags 1 and 2 must stay equal to the controller's FrequencyButton values, which decide the rate
  // that is stored.
  styleRateButton(*frequencyButton1_, 1, QStringLiteral("44.1kHz"), QStringLiteral("Record in 44.1kHz"));
  styleRateButton(*frequencyButton2_, 2, QStringLiteral("48kHz"), QStringLiteral("Record in 48kHz"));
  sbStyleInputDivider(*lineDivider_);
  lineDivider_->setHidden(true);
}

void SBVocalyneRecordSettingsFrequencyCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // Centres the buttons vertically: in a row 60 high, the top is (60 - 32) / 2 = 14.
  const double top = (area.height() - buttonSize.height()) / 2;
  // The second button goes first because the first is placed from its frame, 8 to its left, and
  // the label then takes what remains, ending one margin before the first button.
  frequencyButton2_->setFrame({{area.width() - sbInputRowMargin - buttonSize.width(), top}, buttonSize});
  frequencyButton1_->setFrame({{frequencyButton2_->frame().left() - 8 - buttonSize.width(), top}, buttonSize});
  frequencyLabel_->setFrame(
      {sbInputRowMargin, top, frequencyButton1_->frame().left() - 2 * sbInputRowMargin, buttonSize.height()});
  lineDivider_->setFrame({sbInputRowMargin, area.height() - 1, area.width() - 2 * sbInputRowMargin, 1});
}
