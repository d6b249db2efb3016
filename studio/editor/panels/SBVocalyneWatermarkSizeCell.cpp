/*
 * Places a caption and three equally wide buttons side by side. One helper makes the buttons, so
 * they differ only in title, and the accessors hand them out for press handling and selection,
 * neither of which is done here.
 */
#include "studio/editor/panels/SBVocalyneWatermarkSizeCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double watermarkSizeCellMargin = 15;

// The title is also the localization key, and must be Latin-1 text. Selection shows in the title
// colour alone, since the background is the same in both states.
std::shared_ptr<Button> watermarkSizeCellButton(const char* title) {
  auto button = std::make_shared<Button>();
  button->setTitle(localizedString(QString::fromLatin1(title)));
  button->setTitleColor(sbAppMediumTextColor(), StateNormal);
  button->setTitleColor(sbAppRedColor(), StateSelected);
  button->setBackgroundColor(sbAppControlBackgroundColor());
  button->layer().setCornerRadius(8);
  return button;
}
}  // namespace

SBVocalyneWatermarkSizeCell::SBVocalyneWatermarkSizeCell(Style style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier),
      sizeLabel_(std::make_shared<Label>()),
      smallSizeButton_(watermarkSizeCellButton("Small")),
      mediumSizeButton_(watermarkSizeCellButton("Medium")),
      largeSizeButton_(watermarkSizeCellButton("Large")) {
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  sizeLabel_->setText(localizedString(QStringLiteral("Size:")));
  sizeLabel_->setTextColor(sbAppMediumTextColor());
  sizeLabel_->setFont(sbAppMediumFontWithSize(14));
  contentView().addSubview(sizeLabel_);
  for (const auto& button : {smallSizeButton_, mediumSizeButton_, largeSizeButton_}) contentView().addSubview(button);
}

void SBVocalyneWatermarkSizeCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  const double margin = watermarkSizeCellMargin;
  sizeLabel_->setFrame({margin, 0, 60, area.height()});
  const double left = margin + 60;
  // The caption and margins come off first and the rest is cut into three slots: at a width of 315
  // that is (315 - 75 - 15) / 3 = 75 each.
  const double width = (area.width() - left - margin) / 3;
  double x = left;
  for (Button* button : {smallSizeButton_.get(), mediumSizeButton_.get(), largeSizeButton_.get()}) {
    // Each button is inset by 4 on both sides of its slot, which leaves 8 between neighbours. The
    // step below uses the full slot width for that reason.
    button->setFrame({x + 4, 8, qMax(0.0, width - 8), qMax(0.0, area.height() - 16)});
    x += width;
  }
}
