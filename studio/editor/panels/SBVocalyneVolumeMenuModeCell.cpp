/*
 * Draws one tab as a picture above a title, with a one-point divider on the right and a bar along
 * the bottom. The constructor leaves the tab in its unselected look, and setSelected then switches
 * the whole look together. Frames depend on the content size alone, so a change of selection moves
 * nothing.
 */
#include "studio/editor/panels/SBVocalyneVolumeMenuModeCell.h"

#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using namespace platform::ui;

namespace {
constexpr double menuModeCellImageSide = 24;
constexpr double menuModeCellLabelHeight = 14;
constexpr double menuModeCellBarHeight = 3;
}  // namespace

SBVocalyneVolumeMenuModeCell::SBVocalyneVolumeMenuModeCell(const QString& identifier)
    : CollectionViewCell(identifier),
      menuImageView_(std::make_shared<ImageView>()),
      menuLabel_(std::make_shared<Label>()),
      rightDivider_(std::make_shared<View>()),
      selectedView_(std::make_shared<View>()) {
  // The list spells out its element type because the four pointers differ in type and each has to
  // convert to a View pointer. Later parts lie in front, so the bar draws over the picture and
  // title.
  for (const std::shared_ptr<View>& part :
       std::initializer_list<std::shared_ptr<View>>{menuImageView_, menuLabel_, rightDivider_, selectedView_})
    contentView().addSubview(part);
  setBackgroundColor(Qt::black);
  setIsAccessibilityElement(true);
  menuLabel_->setBackgroundColor(Qt::transparent);
  menuLabel_->setFont(sbAppMediumFontWithSize(11));
  menuLabel_->setTextColor(sbAppMediumTextColor());
  menuLabel_->setHighlightedTextColor(sbAppLightTextColor());
  menuLabel_->setTextAlignment(TextAlignment::Center);
  // The cell itself is the accessibility element, so the title stays out of the way.
  menuLabel_->setIsAccessibilityElement(false);
  menuImageView_->setContentMode(ContentMode::ScaleAspectFit);
  menuImageView_->setClipsToBounds(true);
  rightDivider_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  selectedView_->setBackgroundColor(sbAppRedColor());
  selectedView_->setHidden(true);
}

// Each part is set for both values of the flag, so a cell that was selected before returns fully
// to the black, barless look.
void SBVocalyneVolumeMenuModeCell::setSelected(bool selected) {
  CollectionViewCell::setSelected(selected);
  selectedView_->setHidden(!selected);
  menuLabel_->setHighlighted(selected);
  menuImageView_->setHighlighted(selected);
  setBackgroundColor(selected ? sbAppDarkControlBackgroundColor() : QColor(Qt::black));
}

void SBVocalyneVolumeMenuModeCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF content = contentView().bounds();
  // Picture, 2-point gap and title are centred as one block of 24 + 2 + 14 = 40 points. A content
  // height of 51 gives a top of 5.5 and puts the title at 31.5.
  const double top = (content.height() - menuModeCellImageSide - menuModeCellLabelHeight - 2) / 2;
  menuImageView_->setFrame(
      {content.center().x() - menuModeCellImageSide / 2, top, menuModeCellImageSide, menuModeCellImageSide});
  menuLabel_->setFrame({0, top + menuModeCellImageSide + 2, content.width(), menuModeCellLabelHeight});
  rightDivider_->setFrame({content.width() - 1, 0, 1, content.height()});
  selectedView_->setFrame({0, content.height() - menuModeCellBarHeight, content.width(), menuModeCellBarHeight});
}
