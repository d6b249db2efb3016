/*
 * Builds a grey heading row with two lines of text, which stay blank until the owner fills them.
 * It sets its own colours instead of using sbStyleInputRow, because it differs in background and
 * is an accessibility element as a whole.
 */
#include "studio/recording/SBVocalyneInputOutputSoundHeaderCell.h"

#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBVocalyneInputRowStyle.h"

using namespace platform::ui;

namespace {
const QColor headerGrey(155, 155, 155);

void inputOutputSoundHeaderCellStyleLabel(Label& label, const Font& font) {
  label.setFont(font);
  label.setTextColor(Qt::black);
  label.setText({});
  label.setAdjustsFontSizeToFitWidth(true);
  // Long names shrink to fit, down to 4/7 of their size: the 14-point name to 8 points.
  label.setMinimumScaleFactor(4.0 / 7);
}
}  // namespace

SBVocalyneInputOutputSoundHeaderCell::SBVocalyneInputOutputSoundHeaderCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      nameOfOutputLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      audioLatencyLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())) {
  setBackgroundColor(headerGrey);
  contentView().setBackgroundColor(headerGrey);
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(true);
  inputOutputSoundHeaderCellStyleLabel(*nameOfOutputLabel_, sbAppBoldFontWithSize(14));
  inputOutputSoundHeaderCellStyleLabel(*audioLatencyLabel_, sbAppMediumFontWithSize(12));
}

void SBVocalyneInputOutputSoundHeaderCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double width = contentView().bounds().width() - 2 * sbInputRowMargin;
  // The two lines meet at mid-height: in a 44-point row the name covers 2 to 22 and the latency 22
  // to 40. Below 40 points the name would start above the row.
  const double half = contentView().bounds().height() / 2;
  nameOfOutputLabel_->setFrame({sbInputRowMargin, half - 20, width, 20});
  audioLatencyLabel_->setFrame({sbInputRowMargin, half, width, 18});
}
