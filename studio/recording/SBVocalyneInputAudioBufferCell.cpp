/*
 * Builds and lays out the row for choosing an audio buffer size. The constructor creates a title,
 * one button per entry of sizes, a help text and a divider, and layoutSubviews places them from
 * the row's current width and height. The row attaches no button actions and does not move the
 * selection itself; outside code does both through the accessors.
 */
#include "studio/recording/SBVocalyneInputAudioBufferCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBVocalyneInputRowStyle.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double inputAudioBufferCellButtonHeight = 32;
}  // namespace

SBVocalyneInputAudioBufferCell::SBVocalyneInputAudioBufferCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      audioBufferLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      audioBufferInfoLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      lineDivider_(sbAddRowPart(contentView(), std::make_shared<View>())) {
  sbStyleInputRow(*this);
  sbStyleInputTitle(*audioBufferLabel_, {});
  // The colon is added after translation, so the translation key stays free of it.
  audioBufferLabel_->setText(QStringLiteral("%1:").arg(localizedString(QStringLiteral("Audio Buffer Size"))));
  audioBufferInfoLabel_->setFont(sbAppRegularFontWithSize(12));
  audioBufferInfoLabel_->setTextColor(sbAppMediumTextColor());
  audioBufferInfoLabel_->setNumberOfLines(0);
  audioBufferInfoLabel_->setIsAccessibilityElement(false);
  audioBufferInfoLabel_->setText(
      QStringLiteral("%1\n%2").arg(localizedString(lowerSizeText), localizedString(higherSizeText)));
  for (size_t i = 0; i < sizes.size(); ++i) {
    auto button = sbAddRowPart(contentView(), std::make_shared<Button>());
    button->setTitle(QString::number(sizes[i]));
    // The tag carries the size in frames, not the index, so a tap handler can read 1024 straight
    // from the third button.
    button->setTag(sizes[i]);
    button->titleLabel().setFont(sbAppBoldFontWithSize(14));
    button->setTitleColor(Qt::white);
    button->setTitleColor(QColor(255, 255, 255, 128), StateHighlighted);
    button->setTitleColor(sbAppBlueColor(), StateSelected);
    button->setIsAccessibilityElement(true);
    // The smallest size, 256, starts out selected until the owner selects another.
    button->setSelected(i == 0);
    optionButtons_[i] = button;
  }
  sbStyleInputDivider(*lineDivider_);
}

// The help text is as wide as the row less 44 points, as the screen measures the height.
void SBVocalyneInputAudioBufferCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  const double width = area.width() - 2 * sbInputRowMargin;
  audioBufferLabel_->setFrame({sbInputRowMargin, 12, width, 20});
  // The buttons share the width equally with no gaps: 300 points give five buttons of 60.
  const double buttonWidth = width / double(optionButtons_.size());
  for (size_t i = 0; i < optionButtons_.size(); ++i)
    optionButtons_[i]->setFrame(
        {sbInputRowMargin + double(i) * buttonWidth, 44, buttonWidth, inputAudioBufferCellButtonHeight});
  // The buttons end at 76 and the text starts at 88; taking 96 off the height leaves 8 points free
  // below it.
  audioBufferInfoLabel_->setFrame({sbInputRowMargin + 6, 88, area.width() - 44, area.height() - 96});
  lineDivider_->setFrame({sbInputRowMargin, area.height() - 1, width, 1});
}
