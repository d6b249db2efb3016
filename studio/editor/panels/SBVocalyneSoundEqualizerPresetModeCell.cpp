/*
 * Builds the row that holds a fixed caption and a sideways scrolling picker of equaliser sets. The
 * row registers the picker's cell type but supplies no items; those come from the picker's data
 * source. For accessibility the row stands back and offers a single element, which finds the
 * picker again through the row.
 */
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetModeCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerModeOptionCell.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerPreseAccessibilityElement.h"

using namespace platform::ui;

namespace {
constexpr double presetModeCellMargin = 15;
constexpr double presetModeLabelWidth = 64;
}  // namespace

SBVocalyneSoundEqualizerPresetModeCell::SBVocalyneSoundEqualizerPresetModeCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), presetLabel_(std::make_shared<Label>()) {
  // The scroll direction is set before the layout is handed to the collection view's constructor,
  // which is why the view is made here and not in the initialiser list.
  CollectionViewFlowLayout layout;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  modeCollectionView_ = std::make_shared<CollectionView>(QRectF(), layout);
  setBackgroundColor(Qt::black);
  contentView().setBackgroundColor(Qt::black);
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  presetLabel_->setFont(sbAppMediumFontWithSize(12));
  presetLabel_->setTextColor(sbAppMediumTextColor());
  presetLabel_->setText(platform::foundation::Localization::localizedString(QStringLiteral("Presets:")));
  modeCollectionView_->setBackgroundColor(Qt::black);
  // The picker makes its cells through this function, so the data source must ask for them under
  // the same identifier.
  modeCollectionView_->registerCellClass(
      SBVocalyneSoundEqualizerModeOptionCell::cellReuseIdentifier,
      [](const QString& identifier) { return std::make_shared<SBVocalyneSoundEqualizerModeOptionCell>(identifier); });
  contentView().addSubview(presetLabel_);
  contentView().addSubview(modeCollectionView_);
  // The element refers back to this row without owning it, while the row owns the element, so the
  // two do not keep each other alive.
  modeAccessibilityElement_ = std::make_shared<SBVocalyneSoundEqualizerPreseAccessibilityElement>(*this);
  setAccessibilityElements({modeAccessibilityElement_});
}

void SBVocalyneSoundEqualizerPresetModeCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  presetLabel_->setFrame(QRectF(presetModeCellMargin, 0, presetModeLabelWidth, area.height()));
  // The picker starts at 79 (15 + 64) and runs to the right edge without a margin; in a row 320
  // wide it gets 241.
  const double pickerLeft = presetModeCellMargin + presetModeLabelWidth;
  modeCollectionView_->setFrame(QRectF(pickerLeft, 0, area.width() - pickerLeft, area.height()));
}
