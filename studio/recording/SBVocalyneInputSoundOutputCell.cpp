/*
 * Builds one reusable row with a title, a slider, an ear caption, three ear buttons and a divider,
 * and places them at fixed offsets, leaving their look to the shared row style functions. The row
 * keeps no volume or pan value of its own: whoever fills it sets the slider and marks the ear.
 */
#include "studio/recording/SBVocalyneInputSoundOutputCell.h"

#include "platform/foundation/Localization.h"

using namespace platform::ui;

// The texts given here are starting values; the settings screen replaces the title and the
// accessibility labels each time it fills the row, while "Hear On" stays.
SBVocalyneInputSoundOutputCell::SBVocalyneInputSoundOutputCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      outputLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      outputSlider_(sbAddRowPart(contentView(), std::make_shared<Slider>())),
      outputEarLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      earButtons_{sbAddRowPart(contentView(), std::make_shared<Button>()),
                  sbAddRowPart(contentView(), std::make_shared<Button>()),
                  sbAddRowPart(contentView(), std::make_shared<Button>())},
      lineDivider_(sbAddRowPart(contentView(), std::make_shared<View>())) {
  sbStyleInputRow(*this);
  sbStyleInputTitle(*outputLabel_, QStringLiteral("Monitor"));
  sbStyleInputTitle(*outputEarLabel_, QStringLiteral("Hear On"));
  sbStyleInputSlider(*outputSlider_, QStringLiteral("Monitor Volume"));
  sbStyleEarButtons(earButtons_,
                    {QStringLiteral("Hear monitor on left ear"), QStringLiteral("Hear monitor on left and right ears"),
                     QStringLiteral("Hear monitor on right ear")});
  sbStyleInputDivider(*lineDivider_);
}

void SBVocalyneInputSoundOutputCell::setButtonSelectedAtIndex(int index) { sbMarkEarButton(earButtons_, index); }

void SBVocalyneInputSoundOutputCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  const double width = area.width() - 2 * sbInputRowMargin;
  outputLabel_->setFrame({sbInputRowMargin, 16, width, 20});
  outputSlider_->setFrame({sbInputRowMargin, 52, width, 31});
  sbLayoutEarButtons(*outputEarLabel_, earButtons_, {sbInputRowMargin, 104}, width);
  // Measured from the content view's height, so the divider keeps to the row's last point whatever
  // height the table gives it.
  lineDivider_->setFrame({sbInputRowMargin, area.height() - 1, width, 1});
}
