/*
 * Lays out a title at the left with a right-aligned detail beside it, and puts a red checkmark in
 * the accessory slot on request. The accessory view is itself the record of the checkmark, so
 * there is no separate flag to keep in step. Whether the detail has text decides which of two
 * layouts the row gets.
 */
#include "studio/editor/panels/SBVocalyneWatermarkFontCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double watermarkFontCellMargin = 15;
constexpr QSizeF watermarkFontCellCheckmarkSize(20, 20);
}  // namespace

SBVocalyneWatermarkFontCell::SBVocalyneWatermarkFontCell(Style, const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  // The row is read out as one element, which is why the labels and the checkmark are each taken
  // out of accessibility.
  setIsAccessibilityElement(true);
  setAccessibilityHint(localizedString(QStringLiteral("Double tap to change font")));
  textLabel().setText(localizedString(QStringLiteral("Font")));
  textLabel().setFont(sbAppMediumFontWithSize(16));
  textLabel().setTextColor(sbAppLightTextColor());
  textLabel().setIsAccessibilityElement(false);
  detailTextLabel().setFont(sbAppRegularFontWithSize(14));
  detailTextLabel().setTextColor(sbAppLightTextColor());
  detailTextLabel().setTextAlignment(TextAlignment::Right);
  detailTextLabel().setAdjustsFontSizeToFitWidth(true);
  // Long details may shrink from 14 points to 14 * 4 / 7 = 8 points.
  detailTextLabel().setMinimumScaleFactor(4.0 / 7);
  detailTextLabel().setIsAccessibilityElement(false);
  auto selected = std::make_shared<View>();
  selected->setBackgroundColor(sbAppRedColor());
  setSelectedBackgroundView(selected);
}

void SBVocalyneWatermarkFontCell::setCheckmarkShown(bool shown) {
  // An unchanged state returns here, so repeated calls don't build a new label each time.
  if (shown == isCheckmarkShown()) return;
  if (!shown) return setAccessoryView(nullptr);
  auto checkmark = std::make_shared<Label>(QRectF(QPointF(), watermarkFontCellCheckmarkSize));
  checkmark->setText(QStringLiteral("\u2713"));
  checkmark->setFont(sbAppBoldFontWithSize(16));
  checkmark->setTextColor(sbAppRedColor());
  checkmark->setIsAccessibilityElement(false);
  setAccessoryView(checkmark);
}

// Title at the left, detail filling the rest up to the right margin.
void SBVocalyneWatermarkFontCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // Without a detail the title keeps the frame that the base class gave it.
  if (detailTextLabel().text().isEmpty()) return detailTextLabel().setFrame({});
  // The title gets its natural width, up to half the row. In a row 320 wide, a title of 40 puts
  // the detail at 30 + 40 = 70, with a width of 320 - 70 - 15 = 235.
  const double titleWidth = qMin(textLabel().sizeThatFits(area.size()).width(), area.width() / 2);
  textLabel().setFrame({watermarkFontCellMargin, 0, titleWidth, area.height()});
  const double detailLeft = watermarkFontCellMargin * 2 + titleWidth;
  detailTextLabel().setFrame(
      {detailLeft, 0, qMax(0.0, area.width() - detailLeft - watermarkFontCellMargin), area.height()});
}
