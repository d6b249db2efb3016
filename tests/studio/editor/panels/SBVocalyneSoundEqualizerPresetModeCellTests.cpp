/*
 * Checks how a screen reader user steps through the equaliser sets, which the row offers as a
 * single adjustable element. A small data source fills the picker, and the tests then call the
 * element as the reader would. Each step moves the element's index, scrolls the picker and
 * announces a layout change; activating selects the item at that index.
 */
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetModeCell.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerModeOptionCell.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerPreseAccessibilityElement.h"
#include "studio/editor/panels/SBVocalyneSoundPresets.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

// The six equaliser sets, as the sound panel serves them to the picker.
class EqualizerSetSource : public CollectionViewDataSource, public CollectionViewDelegate {
 public:
  int numberOfItems(CollectionView&, int) override { return SBVocalyneSoundPresets::equalizerSetCount; }
  std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& picker, const IndexPath& indexPath) override {
    auto cell = picker.dequeueReusableCell(SBVocalyneSoundEqualizerModeOptionCell::cellReuseIdentifier);
    cell->setAccessibilityLabel(SBVocalyneSoundPresets::menuStringForEqualizerPresetMode(indexPath.row));
    return cell;
  }
  // Six items of 70 points need at least 420, far more than the 220 of the row, so the later sets
  // can be reached only by scrolling.
  QSizeF sizeForItem(CollectionView&, const IndexPath&) override { return {70, 51}; }
};

class SBVocalyneSoundEqualizerPresetModeCellTest : public testing::Test {
 protected:
  void SetUp() override {
    cell.setFrame(QRectF(0, 0, 220, 52));
    cell.modeCollectionView().setDelegate(&source);
    cell.modeCollectionView().setDataSource(&source);
    cell.layoutIfNeeded();
    cell.modeCollectionView().layoutIfNeeded();
    // The observer is added after the first layouts, so the count covers only what the tests do.
    // The observation is kept in a member so that it lasts as long as the fixture.
    observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
        accessibilityLayoutChangedNotification, nullptr, nullptr,
        [this](const platform::foundation::Notification&) { ++layoutChanges; });
  }

  // Declared before the cell and so destroyed after it, because the picker inside the cell is
  // given this object's address.
  EqualizerSetSource source;
  SBVocalyneSoundEqualizerPresetModeCell cell;
  platform::foundation::Observation observation;
  int layoutChanges = 0;
};

TEST_F(SBVocalyneSoundEqualizerPresetModeCellTest, TheReaderStepsThroughTheSetsAsOneAdjustableElement) {
  ASSERT_EQ(cell.accessibilityElementCount(), 1);
  SBVocalyneSoundEqualizerPreseAccessibilityElement& element = cell.modeAccessibilityElement();
  EXPECT_EQ(element.accessibilityLabel(), "Equalizer Mode Picker, Double tap to change equalizer set");
  EXPECT_EQ(element.accessibilityValue(), "None");
  // The first set has nothing before it, so the step is refused. It also announces nothing, as the
  // total of 4 below shows.
  EXPECT_FALSE(element.accessibilityScrollBackward());

  for (int step = 0; step < 4; ++step) element.accessibilityIncrement();
  EXPECT_EQ(element.assetPreviewIndex(), 4);
  EXPECT_EQ(element.accessibilityValue(), "Keyboards");
  // The item is centred, so its frame lies inside the row.
  const QRectF frame = element.accessibilityFrameInContainerSpace();
  EXPECT_TRUE(cell.bounds().contains(frame.center())) << frame.x();
  EXPECT_EQ(layoutChanges, 4);

  // Scrolling left moves on from set 4 to set 5, the last, so a second one fails. Scrolling right
  // goes back to 4, and a vertical scroll is not handled.
  EXPECT_TRUE(element.accessibilityScroll(AccessibilityScrollDirection::Left));
  EXPECT_FALSE(element.accessibilityScroll(AccessibilityScrollDirection::Left));
  EXPECT_EQ(element.accessibilityValue(), "Horns");
  EXPECT_TRUE(element.accessibilityScroll(AccessibilityScrollDirection::Right));
  EXPECT_FALSE(element.accessibilityScroll(AccessibilityScrollDirection::Up));
  EXPECT_EQ(element.assetPreviewIndex(), 4);

  // Activation reports false even though it selects the item, so the selection is checked on the
  // picker itself.
  EXPECT_FALSE(element.accessibilityActivate());
  EXPECT_EQ(cell.modeCollectionView().indexPathForSelectedItem(), (IndexPath{0, 4}));
  auto* selected = dynamic_cast<SBVocalyneSoundEqualizerModeOptionCell*>(cell.modeCollectionView().cellForItem({0, 4}));
  ASSERT_NE(selected, nullptr);
  EXPECT_FALSE(selected->selectedLineView().isHidden());
}

// The element is given a plain view instead of the preset row. It must then refuse steps and
// return empty values rather than assume a picker exists.
TEST(SBVocalyneSoundEqualizerPreseAccessibilityElementTest, DoesNothingInAnotherContainer) {
  View other;
  SBVocalyneSoundEqualizerPreseAccessibilityElement element(other);
  EXPECT_FALSE(element.accessibilityScrollForward());
  EXPECT_FALSE(element.accessibilityActivate());
  EXPECT_TRUE(element.accessibilityValue().isEmpty());
  EXPECT_TRUE(element.accessibilityFrameInContainerSpace().isEmpty());
}

}  // namespace
