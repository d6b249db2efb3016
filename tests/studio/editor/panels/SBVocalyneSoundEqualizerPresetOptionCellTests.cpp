/*
 * Checks a preset row in two respects: how a screen reader sees it with and without its Edit
 * button, and how its checkmark is coloured. The row is either one element or a container of
 * separate ones.
 */
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetOptionCell.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

TEST(SBVocalyneSoundEqualizerPresetOptionCellTest, TheReaderReadsTheRowWholeUntilItsEditButtonShows) {
  SBVocalyneSoundEqualizerPresetOptionCell cell;
  cell.presetLabel().setText("Warm Vocal");
  EXPECT_TRUE(cell.customButton().isHidden());
  EXPECT_EQ(cell.customButton().accessibilityLabel(), "Adjust Preset Settings");

  cell.applyAccessibilityOptions();
  EXPECT_TRUE(cell.isAccessibilityElement());
  EXPECT_EQ(cell.accessibilityLabel(), "Warm Vocal");
  EXPECT_FALSE(cell.presetLabel().isAccessibilityElement());

  cell.customButton().setHidden(false);
  // Showing the button is followed by another call, which regroups the row; as one element it
  // would keep the reader from reaching the button.
  cell.applyAccessibilityOptions();
  EXPECT_FALSE(cell.isAccessibilityElement());
  EXPECT_TRUE(cell.accessibilityLabel().isEmpty());
  EXPECT_TRUE(cell.presetLabel().isAccessibilityElement());
  EXPECT_EQ(cell.presetLabel().accessibilityTraits(), unsigned(AccessibilityTraitSelected));
}

TEST(SBVocalyneSoundEqualizerPresetOptionCellTest, TheCheckmarkTakesTheRowsTint) {
  SBVocalyneSoundEqualizerPresetOptionCell cell;
  cell.setTintColor(QColor(149, 92, 215));
  cell.setChecked(true);
  auto* mark = dynamic_cast<Label*>(cell.accessoryView().get());
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->textColor(), QColor(149, 92, 215));
  // The mark already exists, so a later tint change must recolour that same label.
  cell.setTintColor(Qt::white);
  EXPECT_EQ(mark->textColor(), QColor(Qt::white));
  cell.setChecked(false);
  EXPECT_FALSE(cell.isChecked());
}

}  // namespace
