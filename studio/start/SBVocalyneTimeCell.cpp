/*
 * Draws a row of a selectable list whose checked state is held by nothing but the presence of its
 * accessory view. The constructor sets the fixed look once, setChecked adds or removes the mark,
 * and layoutSubviews places the bottom line again whenever the row is laid out.
 */
#include "studio/start/SBVocalyneTimeCell.h"

#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

namespace {
constexpr double lineInset = 8;
constexpr double checkmarkSide = 24;
}  // namespace

SBVocalyneTimeCell::SBVocalyneTimeCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), lineLayer_(std::make_shared<View>()) {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  contentView().setBackgroundColor(sbAppDarkControlBackgroundColor());
  textLabel().setFont(sbAppMediumFontWithSize(16));
  textLabel().setTextColor(sbAppMediumTextColor());
  textLabel().setBackgroundColor(Qt::transparent);
  auto selected = std::make_shared<View>();
  selected->setBackgroundColor(QColor(73, 73, 73));
  setSelectedBackgroundView(selected);
  setIsAccessibilityElement(true);
  lineLayer_->setBackgroundColor(sbAppMediumTextColor());
  lineLayer_->setUserInteractionEnabled(false);
  addSubview(lineLayer_);
}

void SBVocalyneTimeCell::setChecked(bool checked) {
  // Without this test a row that is already checked would get a new label each time it is marked
  // again.
  if (checked == isChecked()) return;
  if (!checked) {
    setAccessoryView(nullptr);
    return;
  }
  auto mark = std::make_shared<Label>(QRectF(0, 0, checkmarkSide, checkmarkSide));
  mark->setText(QStringLiteral("\u2713"));
  mark->setFont(sbAppBoldFontWithSize(18));
  mark->setTextColor(sbAppRedColor());
  setAccessoryView(mark);
}

void SBVocalyneTimeCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // In a row 320 wide and 50 high the line starts at x 8, y 49 and is 304 wide.
  lineLayer_->setFrame(QRectF(lineInset, bounds().height() - 1, bounds().width() - 2 * lineInset, 1));
}
