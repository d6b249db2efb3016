/*
 * Drives the sound panel's equaliser and compression preset pages through taps on their rows.
 * After a tap the tests compare what the clip stores, how loud the tone is heard, and which rows
 * carry a checkmark. Section 0 of the page table holds the set picker and section 1 the presets of
 * the chosen set. The helpers scroll to a row and lay the window out before they use its cell, so
 * tests go through them instead of reaching for cells that may not be there yet.
 */
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/Label.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetModeCell.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetOptionCell.h"
#include "studio/editor/panels/SBVocalyneSoundPresets.h"
#include "studio/editor/panels/SBVocalyneVolumeView.h"
#include "tests/studio/editor/SoundPanelTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class SBVocalyneEditVolumeControllerPresetsTest : public editortest::TonePanelTest {
 protected:
  SBVocalyneSoundEqualizerPresetOptionCell* presetRow(int row) {
    // The cast gives null both when the table has no cell for the row and when the cell is of
    // another class, so callers check the result first.
    return dynamic_cast<SBVocalyneSoundEqualizerPresetOptionCell*>(pages().cellForRow({1, row}));
  }
  CollectionView& setPicker() {
    pages().scrollToRow({0, 0}, TableView::ScrollPosition::None, false);
    window->layoutIfNeeded();
    auto* row = dynamic_cast<SBVocalyneSoundEqualizerPresetModeCell*>(pages().cellForRow({0, 0}));
    // ASSERT macros return void from the function they stand in, so a helper that returns a
    // reference can only use EXPECT.
    EXPECT_NE(row, nullptr);
    return row->modeCollectionView();
  }
  void chooseSet(int set) {
    CollectionView& picker = setPicker();
    // The item is centred and laid out first so that the picker has a cell for it and the tap
    // lands on that cell.
    picker.scrollToItem({0, set}, CollectionView::ScrollPosition::Centre, false);
    window->layoutIfNeeded();
    ASSERT_NE(picker.cellForItem({0, set}), nullptr);
    ASSERT_TRUE(driver.tap(*picker.cellForItem({0, set})));
    window->layoutIfNeeded();
  }
  void tapPreset(int row) {
    pages().scrollToRow({1, row}, TableView::ScrollPosition::Top, false);
    window->layoutIfNeeded();
    ASSERT_NE(presetRow(row), nullptr);
    ASSERT_TRUE(driver.tap(*presetRow(row)));
    window->layoutIfNeeded();
  }
  // Scrolls through section 1 row by row, because the mark is read from the cell and not from the
  // panel. A row without a cell counts as unchecked, and the table is left wherever the last
  // scroll put it.
  std::vector<int> checkedRows() {
    std::vector<int> checked;
    for (int row = 0; row < pages().numberOfRows(1); ++row) {
      pages().scrollToRow({1, row}, TableView::ScrollPosition::None, false);
      window->layoutIfNeeded();
      if (presetRow(row) && presetRow(row)->isChecked()) checked.push_back(row);
    }
    return checked;
  }
  // The position in the set's list is also the row in section 1, so the result can go straight to
  // tapPreset. It is -1 when the set lacks the identifier.
  static int presetIndex(int set, const QString& identifier) {
    const auto presets = SBVocalyneSoundPresets::plistArrayForEqualizerPresetMode(set);
    for (int i = 0; i < presets.size(); ++i)
      if (presets[i].value("identifier") == identifier) return i;
    return -1;
  }
};

TEST_F(SBVocalyneEditVolumeControllerPresetsTest, APresetTappedWhilePlayingIsStoredAndHeardAtOnce) {
  showPage(SBVocalyneEditVolumeController::equalizerSoundPage);
  const double plain = heardLevel();
  // The tone must be clearly audible here, or the drop of 10 dB expected below would prove
  // nothing.
  EXPECT_GT(plain, -20);

  chooseSet(1);
  EXPECT_EQ(panel->currentPresetEqualizerMode(), 1);
  EXPECT_TRUE(clip->audioEQ().isEmpty()) << "choosing a set alone changes nothing";
  // A high pass at 300 Hz takes the 100 Hz tone down.
  const int radio = presetIndex(1, "eq.vocal.radio");
  ASSERT_GE(radio, 0);
  tapPreset(radio);
  EXPECT_EQ(clip->audioEQ().value("identifier"), "eq.vocal.radio");
  EXPECT_EQ(clip->audioEQ().value("name"), "Radio Voice");
  EXPECT_LT(heardLevel(), plain - 10);
  EXPECT_EQ(checkedRows(), std::vector<int>{radio});
  EXPECT_FALSE(presetRow(radio)->customButton().isHidden());

  // Original under None returns the equaliser to neutral, live and stored.
  chooseSet(0);
  ASSERT_EQ(pages().numberOfRows(1), 1);
  EXPECT_EQ(presetRow(0)->presetLabel().text(), "Original");
  // The radio preset is still stored on the clip, so Original stays unmarked until it is tapped;
  // showing the None set is not the same as clearing the equaliser.
  EXPECT_TRUE(checkedRows().empty()) << "the clip's equaliser is not empty";
  tapPreset(0);
  EXPECT_TRUE(clip->audioEQ().isEmpty());
  EXPECT_NEAR(heardLevel(), plain, 1);
  EXPECT_TRUE(presetRow(0)->customButton().isHidden());
}

TEST_F(SBVocalyneEditVolumeControllerPresetsTest, AChosenClipOpensOnTheSetAndRowOfItsPreset) {
  const int overheads = presetIndex(3, "eq.drums.overheads");
  clip->setAudioEQ(SBVocalyneSoundPresets::plistArrayForEqualizerPresetMode(3)[overheads]);
  panel->setNewClipIndexToAdjust(0);
  // The set is awaited because the panel takes over a clip some time after the call. The wait's
  // own result is not looked at; the EXPECT below reports a set that never arrived.
  driver.waitFor([&] { return panel->currentPresetEqualizerMode() == 3; });
  driver.finishAnimations();
  EXPECT_EQ(panel->currentPresetEqualizerMode(), 3);
  EXPECT_EQ(panel->getCurrentPresetEqualizerModeIndex(), overheads);
  showPage(SBVocalyneEditVolumeController::equalizerSoundPage);
  EXPECT_EQ(setPicker().indexPathForSelectedItem(), (IndexPath{0, 3}));
  EXPECT_EQ(checkedRows(), std::vector<int>{overheads});
}

TEST_F(SBVocalyneEditVolumeControllerPresetsTest, CompressionPresetsMarkOriginalUntilOneIsChosen) {
  showPage(SBVocalyneEditVolumeController::processorSoundPage);
  // The list already includes Original at index 0, so list positions and rows agree without an
  // offset.
  ASSERT_EQ(pages().numberOfRows(1), panel->currentCompressionPlistArray().size());
  EXPECT_EQ(checkedRows(), std::vector<int>{0});
  EXPECT_TRUE(presetRow(0)->customButton().isHidden());

  tapPreset(2);
  EXPECT_EQ(clip->audioCompression().value("identifier"), panel->currentCompressionPlistArray()[2].value("identifier"));
  EXPECT_EQ(checkedRows(), std::vector<int>{2});
  EXPECT_FALSE(presetRow(2)->customButton().isHidden());

  tapPreset(0);
  EXPECT_TRUE(clip->audioCompression().isEmpty());

  // Values without an identifier count as Original, which then offers its Edit button.
  clip->setAudioCompressionRatio(3);
  // The ratio went straight to the clip and not through the panel, so the rows are reloaded to
  // make them read it.
  pages().reloadData();
  window->layoutIfNeeded();
  EXPECT_EQ(checkedRows(), std::vector<int>{0});
  EXPECT_FALSE(presetRow(0)->customButton().isHidden());
}

}  // namespace
