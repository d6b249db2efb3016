/*
 * Builds a row of seven square picture buttons that adjust a text's alignment, size and spacing.
 * One helper gives them their common look, the constructor adds them to the content view, and
 * layoutSubviews fits them to the row's width and places them from left to right with a gap
 * between groups. No action is attached here; the accessors hand out the buttons for that.
 */
#include "studio/editor/panels/SBVocalyneWatermarkAdjustCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double watermarkAdjustCellButtonSide = 44;
// The space between the three groups, in button widths.
constexpr double watermarkAdjustCellGroupGap = 0.5;

// Makes one button from an image name and an English label, which is looked up in the localized
// strings here. The button has no title, so this label is what a screen reader can announce. Both
// texts are read as Latin-1, so keep them to those characters.
std::shared_ptr<Button> watermarkAdjustCellButton(const char* image, const char* label) {
  auto button = std::make_shared<Button>();
  button->setImage(sbBundleImage(QString::fromLatin1(image)));
  button->setBackgroundColor(sbAppDarkControlBackgroundColor());
  button->setAccessibilityLabel(localizedString(QString::fromLatin1(label)));
  return button;
}
}  // namespace

SBVocalyneWatermarkAdjustCell::SBVocalyneWatermarkAdjustCell(Style style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier),
      leftAlignButton_(watermarkAdjustCellButton("WatermarkAlignLeft", "Left Align Text")),
      centerAlignButton_(watermarkAdjustCellButton("WatermarkAlignCenter", "Center Align Text")),
      rightAlignButton_(watermarkAdjustCellButton("WatermarkAlignRight", "Right Align Text")),
      textSizeMinusButton_(watermarkAdjustCellButton("WatermarkSizeMinus", "Decrease Font Size")),
      textSizePlusButton_(watermarkAdjustCellButton("WatermarkSizePlus", "Increase Font Size")),
      textSpaceMinusButton_(watermarkAdjustCellButton("WatermarkSpaceMinus", "Decrease Font Spacing")),
      textSpacePlusButton_(watermarkAdjustCellButton("WatermarkSpacePlus", "Increase Font Spacing")) {
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  contentView().setBackgroundColor(sbAppDarkControlBackgroundColor());
  // The list copies shared pointers, not buttons, so the content view gets the same objects the
  // accessors return.
  for (const auto& button : {leftAlignButton_, centerAlignButton_, rightAlignButton_, textSizeMinusButton_,
                             textSizePlusButton_, textSpaceMinusButton_, textSpacePlusButton_}) {
    contentView().addSubview(button);
  }
}

// Seven buttons in three groups (3, 2, 2), centred across the row.
void SBVocalyneWatermarkAdjustCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // Seven buttons and two half-button gaps make 8 widths. A 320-point row gives a side of 40 and
  // is filled exactly; from 352 points on the side stays at 44.
  const double side = qMin(watermarkAdjustCellButtonSide, area.width() / (7 + 2 * watermarkAdjustCellGroupGap));
  const double rowWidth = side * (7 + 2 * watermarkAdjustCellGroupGap);
  // What the buttons leave free is split between both ends: a 400-point row uses 352 and starts at
  // 24.
  double x = (area.width() - rowWidth) / 2;
  const double y = (area.height() - side) / 2;
  const std::initializer_list<std::initializer_list<Button*>> groups{
      {leftAlignButton_.get(), centerAlignButton_.get(), rightAlignButton_.get()},
      {textSizeMinusButton_.get(), textSizePlusButton_.get()},
      {textSpaceMinusButton_.get(), textSpacePlusButton_.get()}};
  for (const auto& group : groups) {
    for (Button* button : group) {
      button->setFrame({x, y, side, side});
      x += side;
    }
    // With a side of 40 in a 320-point row the groups start at 0, 140 and 240. The gap added after
    // the last group has no effect, as x is not read again.
    x += side * watermarkAdjustCellGroupGap;
  }
}
