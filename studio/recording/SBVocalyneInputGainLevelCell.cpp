/*
 * Builds the input gain row: a title, a level bar, a gain slider and a note for when gain is not
 * available. The constructor styles the parts and gives the slider its range and starting value,
 * and layoutSubviews stacks them at fixed heights. Level and gain values pass through the
 * accessors; the row neither measures nor applies them.
 */
#include "studio/recording/SBVocalyneInputGainLevelCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBVocalyneInputRowStyle.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

SBVocalyneInputGainLevelCell::SBVocalyneInputGainLevelCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      inputLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      inputProgressView_(sbAddRowPart(contentView(), std::make_shared<ProgressView>())),
      featureNotAvailableLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      inputLevelSlider_(sbAddRowPart(contentView(), std::make_shared<Slider>())),
      lineDivider_(sbAddRowPart(contentView(), std::make_shared<View>())) {
  sbStyleInputRow(*this);
  sbStyleInputTitle(*inputLabel_, QStringLiteral("Input Level:"));
  // The shared style gives the slider a range of 0 to 4 and a starting value of 1.
  sbStyleInputSlider(*inputLevelSlider_, QStringLiteral("Microphone Input Gain"));
  sbStyleInputDivider(*lineDivider_);
  featureNotAvailableLabel_->setFont(sbAppMediumFontWithSize(12));
  featureNotAvailableLabel_->setTextColor(sbAppMediumTextColor());
  featureNotAvailableLabel_->setText(localizedString(QStringLiteral("Not Available")));
  // The note shares its frame with the title, so aligning it right keeps the two short texts at
  // opposite ends of one line. It is not hidden here; the owner decides when it shows.
  featureNotAvailableLabel_->setTextAlignment(TextAlignment::Right);
  inputProgressView_->setProgressTintColor(sbAppGreenColor());
  inputProgressView_->setTrackTintColor(Qt::black);
  inputProgressView_->setHidden(false);
  inputProgressView_->setIsAccessibilityElement(true);
  inputProgressView_->setAccessibilityLabel(localizedString(QStringLiteral("Microphone Level Meter")));
}

void SBVocalyneInputGainLevelCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double width = contentView().bounds().width() - 2 * sbInputRowMargin;
  inputLabel_->setFrame({sbInputRowMargin, 10, width, 20});
  featureNotAvailableLabel_->setFrame({sbInputRowMargin, 10, width, 20});
  // The bar covers 38 to 42 and the slider 50 to 81, so the row must be at least 82 points high
  // for the divider to clear the slider.
  inputProgressView_->setFrame({sbInputRowMargin, 38, width, 4});
  inputLevelSlider_->setFrame({sbInputRowMargin, 50, width, 31});
  lineDivider_->setFrame({sbInputRowMargin, contentView().bounds().height() - 1, width, 1});
}
