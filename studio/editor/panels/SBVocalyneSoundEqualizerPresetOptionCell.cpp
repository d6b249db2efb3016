/*
 * Shows one preset as a table row with its name, an optional checkmark and an optional Edit
 * button. The checkmark is the row's accessory view, and its presence is the checked state, so
 * there is no separate flag to keep in step. Filling a row means setting the name, the button's
 * visibility and the check, and then calling applyAccessibilityOptions, which works from the name
 * and the visibility as they are at that moment.
 */
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetOptionCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;
using platform::foundation::Localization::localizedString;

namespace {
constexpr double presetOptionCellMargin = 15;
constexpr double presetOptionCheckmarkSide = 24;
constexpr QSizeF presetOptionEditSize(56, 30);
}  // namespace

SBVocalyneSoundEqualizerPresetOptionCell::SBVocalyneSoundEqualizerPresetOptionCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      presetLabel_(std::make_shared<Label>()),
      customButton_(std::make_shared<Button>()) {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  contentView().setBackgroundColor(sbAppDarkControlBackgroundColor());
  setIsAccessibilityElement(false);
  presetLabel_->setFont(sbAppMediumFontWithSize(14));
  presetLabel_->setTextColor(Qt::white);
  presetLabel_->setIsAccessibilityElement(true);
  contentView().addSubview(presetLabel_);

  customButton_->setHidden(true);
  customButton_->setBackgroundColor(sbAppControlOutlineColor());
  customButton_->layer().setCornerRadius(4);
  customButton_->titleLabel().setFont(sbAppMediumFontWithSize(14));
  customButton_->setTitle(localizedString(QStringLiteral("Edit")));
  customButton_->setAccessibilityLabel(localizedString(QStringLiteral("Adjust Preset Settings")));
  contentView().addSubview(customButton_);

  auto selected = std::make_shared<View>();
  selected->setBackgroundColor(sbAppRedColor());
  setSelectedBackgroundView(selected);
}

// Setting the same state again returns early and keeps the existing mark. Any accessory view
// counts as a check, so giving the row another one would make it report itself as checked.
void SBVocalyneSoundEqualizerPresetOptionCell::setChecked(bool checked) {
  if (checked == isChecked()) return;
  if (!checked) {
    setAccessoryView(nullptr);
    return;
  }
  auto mark = std::make_shared<Label>(QRectF(0, 0, presetOptionCheckmarkSide, presetOptionCheckmarkSide));
  mark->setText(QStringLiteral("\u2713"));
  mark->setFont(sbAppBoldFontWithSize(18));
  mark->setTextColor(tintColor_);
  setAccessoryView(mark);
}

// The colour is stored for marks made later and also put on a mark already showing, so tint and
// check can be set in either order. Without a mark the cast gives null and only the stored colour
// changes.
void SBVocalyneSoundEqualizerPresetOptionCell::setTintColor(const QColor& colour) {
  tintColor_ = colour;
  if (auto* mark = dynamic_cast<Label*>(accessoryView().get())) mark->setTextColor(colour);
}

// Call this again after the button is shown or hidden or the name changes, as the cell does not do
// so itself. Both branches set the same four properties, so a reused row keeps nothing from its
// earlier state.
void SBVocalyneSoundEqualizerPresetOptionCell::applyAccessibilityOptions() {
  if (customButton_->isHidden()) {
    setIsAccessibilityElement(true);
    setAccessibilityLabel(presetLabel_->text());
    presetLabel_->setIsAccessibilityElement(false);
    presetLabel_->setAccessibilityTraits(AccessibilityTraitNone);
  } else {
    setIsAccessibilityElement(false);
    setAccessibilityLabel({});
    presetLabel_->setIsAccessibilityElement(true);
    presetLabel_->setAccessibilityTraits(AccessibilityTraitSelected);
  }
}

void SBVocalyneSoundEqualizerPresetOptionCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // The button's place is kept even while it is hidden, so the name has the same width in both
  // cases. At 320 by 44 the button sits at 249, 7 from the top, and the name runs from 15 to 234.
  const double editLeft = area.width() - presetOptionCellMargin - presetOptionEditSize.width();
  customButton_->setFrame(
      QRectF(QPointF(editLeft, (area.height() - presetOptionEditSize.height()) / 2), presetOptionEditSize));
  presetLabel_->setFrame(QRectF(presetOptionCellMargin, 0, editLeft - 2 * presetOptionCellMargin, area.height()));
}
