/*
 * Builds the latency warning row: a rounded, outlined box holding an icon and a wrapping text. The
 * constructor nests icon and text inside the box, and layoutSubviews sizes the box from the row
 * and then the text from the box. The owner supplies the text and handles taps on it.
 */
#include "studio/recording/SBVocalyneInputOutputLatencyWarnCell.h"

#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBVocalyneInputRowStyle.h"

using namespace platform::ui;

namespace {
constexpr double inputOutputLatencyWarnCellInset = 8;
constexpr double iconSize = 24;
}  // namespace

// The box is declared first in the class and so is created first, which the icon and label need
// because they are added to it.
SBVocalyneInputOutputLatencyWarnCell::SBVocalyneInputOutputLatencyWarnCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      warningBackgroundView_(sbAddRowPart(contentView(), std::make_shared<View>())),
      warningImageView_(sbAddRowPart(*warningBackgroundView_, std::make_shared<ImageView>())),
      warningLabel_(sbAddRowPart(*warningBackgroundView_, std::make_shared<Label>())) {
  sbStyleInputRow(*this);
  warningImageView_->setImage(sbBundleImage(QStringLiteral("AudioWarning")));
  warningLabel_->setFont(sbAppMediumFontWithSize(12));
  warningLabel_->setTextColor(Qt::black);
  warningLabel_->setText({});
  warningLabel_->setNumberOfLines(0);
  // Lets the label itself receive touches, which a tappable part of its text depends on.
  warningLabel_->setUserInteractionEnabled(true);
  warningBackgroundView_->layer().setCornerRadius(4);
  warningBackgroundView_->layer().setBorderWidth(1);
  warningBackgroundView_->layer().setBorderColor(Qt::white);
  warningBackgroundView_->setBackgroundColor(sbAppLightTextColor());
}

// The text box is as wide as the row less 108 points, as the screen measures its height.
void SBVocalyneInputOutputLatencyWarnCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // The box must get its frame before the label, whose height is read from the box's bounds.
  warningBackgroundView_->setFrame(
      area.adjusted(16, inputOutputLatencyWarnCellInset, -16, -inputOutputLatencyWarnCellInset));
  warningImageView_->setFrame({inputOutputLatencyWarnCellInset, inputOutputLatencyWarnCellInset, iconSize, iconSize});
  // Measured inside the box: the text starts at 16 + 24 + 20 = 60 and ends 16 points before the
  // right edge. An 80-point row gives a 64-point box and 48 points of text.
  warningLabel_->setFrame({2 * inputOutputLatencyWarnCellInset + iconSize + 20, inputOutputLatencyWarnCellInset,
                           area.width() - 108,
                           warningBackgroundView_->bounds().height() - 2 * inputOutputLatencyWarnCellInset});
}
