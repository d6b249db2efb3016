/*
 * Builds a table row around one centred button, whose colours and texts are set once in the
 * constructor and whose frame is worked out again at each layout pass. No action is attached here;
 * code that uses the row reaches the button through resetButton().
 */
#include "studio/editor/panels/SBVocalyneVolumeCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double volumeCellButtonWidth = 120;
constexpr double volumeCellButtonHeight = 32;
}  // namespace

SBVocalyneVolumeCell::SBVocalyneVolumeCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier), resetButton_(std::make_shared<Button>()) {
  contentView().addSubview(resetButton_);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  resetButton_->setBackgroundColor(sbAppControlBackgroundColor());
  resetButton_->layer().setCornerRadius(4);
  resetButton_->titleLabel().setFont(sbAppMediumFontWithSize(14));
  resetButton_->setTitle(localizedString(QStringLiteral("Reset")));
  resetButton_->setTitleColor(Qt::white, StateNormal);
  resetButton_->setTitleColor(sbAppRedColor(), StateHighlighted);
  // A disabled title takes the same colour as the row behind the button, so it recedes instead of
  // staying white.
  resetButton_->setTitleColor(sbAppDarkControlBackgroundColor(), StateDisabled);
  resetButton_->setAccessibilityLabel(
      localizedString(QStringLiteral("Reset audio to original settings for current audio effects")));
}

void SBVocalyneVolumeCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF content = contentView().bounds();
  // Half the fixed size is taken off the centre: a content area of 320 by 44 puts the button at x
  // 100, y 6.
  resetButton_->setFrame({content.center().x() - volumeCellButtonWidth / 2,
                          content.center().y() - volumeCellButtonHeight / 2, volumeCellButtonWidth,
                          volumeCellButtonHeight});
}
