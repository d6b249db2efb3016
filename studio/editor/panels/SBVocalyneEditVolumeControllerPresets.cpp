// The sound panel's Equalizer and Processor pages: the equaliser set picker, the
// preset rows and what a tap on a preset does.
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/editor/panels/SBVocalyneEditVolumeController.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerModeOptionCell.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetModeCell.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetOptionCell.h"
#include "studio/editor/panels/SBVocalyneSoundPresets.h"
#include "studio/editor/panels/SBVocalyneVolumeView.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBClipAsset.h"

#include <cmath>
#include <limits>

using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double presetsSetItemHeight = 51;
// Names are measured inside this box, so it limits the width a long name can add to its item.
constexpr QSizeF presetsSetNameBox(80, 16);
constexpr double presetsSetMinimumWidth = 50;
constexpr double presetsSetPadding = 12;
}  // namespace

// Measures the set's name in the 14 point medium font, raises the result to at least 50 and then
// adds 12 of padding. A name 40 wide gives 50 + 12 = 62, and one 70 wide gives 82.
double SBVocalyneEditVolumeController::getSizeForEqualizerMode(int mode) {
  const AttributedString name(SBVocalyneSoundPresets::menuStringForEqualizerPresetMode(mode),
                              sbAppMediumFontWithSize(14), Qt::white);
  return std::max(name.boundingRect(presetsSetNameBox).width(), presetsSetMinimumWidth) + presetsSetPadding;
}

// Adds up the width of each set's item. equalizerPageCellForRow subtracts this total from the
// picker's width to centre the sets, so it has to match the widths the items are really given.
double SBVocalyneEditVolumeController::getSizeForEQPresetUISection() {
  double width = 0;
  for (int mode = 0; mode < SBVocalyneSoundPresets::equalizerSetCount; ++mode) width += getSizeForEqualizerMode(mode);
  return width;
}

// Not a plain getter: it overwrites currentPresetEqualizerMode_ with the set of the selected clip,
// or 0 without a clip. The preset list is left as it was, so loadEqualizerSet has to run before
// the rows can match a changed mode.
int SBVocalyneEditVolumeController::getCurrentPresetEqualizerIndex() {
  const auto clip = selectedClip();
  currentPresetEqualizerMode_ = clip ? SBVocalyneSoundPresets::equalizerSetOfClip(*clip) : 0;
  return currentPresetEqualizerMode_;
}

// Looks the clip's preset up in the list that is loaded now, so the list must belong to the
// current mode. Set 0 and a missing clip both give 0 without a lookup.
int SBVocalyneEditVolumeController::getCurrentPresetEqualizerModeIndex() const {
  const auto clip = selectedClip();
  if (!clip || currentPresetEqualizerMode_ == 0) return 0;
  return SBVocalyneSoundPresets::equalizerPresetIndexOfClip(*clip, currentEqualizerPlistArray_);
}

// Mode and list change together here, because the rows take their tint from the mode and their
// contents from the list.
void SBVocalyneEditVolumeController::loadEqualizerSet(int mode) {
  currentPresetEqualizerMode_ = mode;
  currentEqualizerPlistArray_ = SBVocalyneSoundPresets::plistArrayForEqualizerPresetMode(mode);
}

// Section 1 holds the presets. The equaliser page has at least one row: an empty list still gives
// 1, which equalizerPageCellForRow fills with the original entry, while a list of 5 gives 5. The
// processor page has no such minimum.
int SBVocalyneEditVolumeController::presetRowCount(int section) const {
  if (section != 1) return 0;
  if (currentSoundUIAdjustMode_ == equalizerSoundPage) return std::max<int>(1, int(currentEqualizerPlistArray_.size()));
  if (currentSoundUIAdjustMode_ == processorSoundPage) return int(currentCompressionPlistArray_.size());
  return 0;
}

// Rows are reused, so the button may already be wired; a second action would call
// didPressEditPreset twice for one tap. The weak pointer keeps the button from holding the
// controller alive, and a tap after the controller is gone does nothing.
void SBVocalyneEditVolumeController::wireEditButton(Button& button) {
  if (button.hasActions()) return;
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  button.addAction(TouchUpInside, [weakSelf](Control& sender) {
    if (const auto self = weakSelf.lock())
      static_cast<SBVocalyneEditVolumeController&>(*self).didPressEditPreset(static_cast<Button&>(sender));
  });
}

std::shared_ptr<TableViewCell> SBVocalyneEditVolumeController::equalizerPageCellForRow(TableView& tableView,
                                                                                       const IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto row = std::static_pointer_cast<SBVocalyneSoundEqualizerPresetModeCell>(
        tableView.dequeueReusableCell(SBVocalyneSoundEqualizerPresetModeCell::cellReuseIdentifier));
    CollectionView& picker = row->modeCollectionView();
    picker.layout().minimumLineSpacing = 0;
    if (!picker.delegate()) {
      picker.setDelegate(this);
      picker.setDataSource(this);
    }
    // The row gets its frame and layout now because the picker's width is read just below to work
    // out the insets.
    row->setFrame(QRectF(0, 0, tableView.bounds().width(), heightForRow(tableView, indexPath)));
    row->layoutIfNeeded();
    // On a tablet the six sets sit centred when the picker is wider than they are.
    const double spare = picker.bounds().width() - getSizeForEQPresetUISection();
    const bool pad = traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
    // A picker 700 wide with sets totalling 500 leaves 200 spare, so 100 goes on each side.
    // Otherwise the insets are set back to zero, since a reused row may still carry old ones.
    picker.layout().sectionInset = pad && spare > 0 ? QMarginsF(spare / 2, 0, spare / 2, 0) : QMarginsF();
    picker.reloadData();
    picker.layoutIfNeeded();
    // Selection comes after the reload and layout, so the current set is marked and centred among
    // items that are already in place.
    picker.selectItem({0, currentPresetEqualizerMode_}, false, CollectionView::ScrollPosition::Centre);
    return row;
  }

  auto row = std::static_pointer_cast<SBVocalyneSoundEqualizerPresetOptionCell>(
      tableView.dequeueReusableCell(SBVocalyneSoundEqualizerPresetOptionCell::cellReuseIdentifier));
  // The tag carries the row number to the edit handler, and must be set again each time a reused
  // cell moves to another row.
  row->customButton().setTag(indexPath.row);
  wireEditButton(row->customButton());
  const auto clip = selectedClip();
  const bool hasAudio = selectedClipHasAudio();
  if (currentEqualizerPlistArray_.isEmpty()) {
    const QString original = localizedString(SBVocalyneSoundPresets::originalName);
    row->presetLabel().setText(original);
    row->setAccessibilityLabel(original);
    row->customButton().setHidden(true);
    row->setTintColor(Qt::white);
    // The original entry is checked unless the clip has audio and a stored equaliser. The clip is
    // only dereferenced once hasAudio is true, so selectedClipHasAudio() must imply a selected
    // clip.
    row->setChecked(!(hasAudio && !clip->audioEQ().isEmpty()));
  } else {
    const QVariantMap preset = currentEqualizerPlistArray_.value(indexPath.row);
    const QString name = preset.value(SBVocalyneSoundPresets::nameKey).toString();
    row->presetLabel().setText(name);
    row->presetLabel().setTextColor(Qt::white);
    row->setAccessibilityLabel(name);
    const bool selected = hasAudio && clip->isSelectedEQPreset(preset);
    row->setChecked(selected);
    // Only the selected preset offers its edit button.
    row->customButton().setHidden(!selected);
    row->setTintColor(SBVocalyneSoundPresets::menuColorForEqualizerMode(currentPresetEqualizerMode_));
  }
  row->applyAccessibilityOptions();
  return row;
}

std::shared_ptr<TableViewCell> SBVocalyneEditVolumeController::compressionPresetCellForRow(TableView& tableView,
                                                                                           const IndexPath& indexPath) {
  auto row = std::static_pointer_cast<SBVocalyneSoundEqualizerPresetOptionCell>(
      tableView.dequeueReusableCell(SBVocalyneSoundEqualizerPresetOptionCell::cellReuseIdentifier));
  row->customButton().setTag(indexPath.row);
  wireEditButton(row->customButton());
  const QVariantMap preset = currentCompressionPlistArray_.value(indexPath.row);
  row->presetLabel().setText(preset.value(SBVocalyneSoundPresets::nameKey).toString());
  const auto clip = selectedClip();
  if (clip && selectedClipHasAudio()) {
    const bool customised = !clip->audioCompression().isEmpty();
    // With no stored compression, row 0 stands for the untouched sound: it is checked, but its
    // edit button stays hidden because there is nothing to edit. Otherwise the row matching the
    // clip's stored preset is checked.
    const bool selected = customised ? clip->isSelectedCompressionPreset(preset) : indexPath.row == 0;
    row->setChecked(selected);
    row->customButton().setHidden(!(customised && selected));
  }
  row->setTintColor(Qt::white);
  row->applyAccessibilityOptions();
  return row;
}

void SBVocalyneEditVolumeController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  const bool presetRow =
      &tableView == &volumeView().volumeTableView() && indexPath.section == 1 &&
      (currentSoundUIAdjustMode_ == equalizerSoundPage || currentSoundUIAdjustMode_ == processorSoundPage);
  if (presetRow) selectPresetRow(tableView, indexPath);
  tableView.deselectRow(indexPath, false);
}

// Stored and heard at once: a preset tap has no separate confirmation.
void SBVocalyneEditVolumeController::selectPresetRow(TableView& tableView, const IndexPath& indexPath) {
  const auto clip = selectedClip();
  if (!clip) return;
  const auto preview = videoPreviewView();
  if (currentSoundUIAdjustMode_ == equalizerSoundPage) {
    // An empty map means no equaliser, which is what the single row of an empty list stores.
    const QVariantMap preset =
        currentEqualizerPlistArray_.isEmpty() ? QVariantMap() : currentEqualizerPlistArray_.value(indexPath.row);
    clip->setAudioEQ(preset);
    // The clip keeps the setting and the preview plays it, so both need the same preset; without a
    // preview only the clip changes.
    if (preview) preview->clipAudio().setEQ(preset, selectedClipIndex_);
  } else {
    // Row 0 stores an empty map rather than its own list entry, because
    // compressionPresetCellForRow reads empty compression as row 0 being selected.
    const QVariantMap preset = indexPath.row == 0 ? QVariantMap() : currentCompressionPlistArray_.value(indexPath.row);
    clip->setAudioCompression(preset);
    if (preview) preview->clipAudio().setCompression(preset, selectedClipIndex_);
  }

  // Clearing the visible rows is enough, as the others get their state when they are next
  // dequeued. The cast skips rows of another type, such as the set picker.
  for (const IndexPath& shown : tableView.indexPathsForVisibleRows()) {
    if (auto* row = dynamic_cast<SBVocalyneSoundEqualizerPresetOptionCell*>(tableView.cellForRow(shown))) {
      row->setChecked(false);
      row->customButton().setHidden(true);
    }
  }
  auto* tapped = dynamic_cast<SBVocalyneSoundEqualizerPresetOptionCell*>(tableView.cellForRow(indexPath));
  if (!tapped) return;
  tapped->setChecked(true);
  // The original row is recognised by its label text, not by its index, so the comparison depends
  // on the label holding exactly the localised name.
  tapped->customButton().setHidden(tapped->presetLabel().text() ==
                                   localizedString(SBVocalyneSoundPresets::originalName));
  tapped->applyAccessibilityOptions();
  // Posted last, once the check mark and edit button have their final state, so assistive
  // technology picks up the finished row.
  NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification, tapped);
}

// Any collection view other than the volume mode one counts as a set picker. Adding another
// collection view to this controller would need a further test here.
bool SBVocalyneEditVolumeController::isEqualizerSetPicker(const CollectionView& collectionView) {
  return &collectionView != &volumeView().volumeModeCollectionView();
}

std::shared_ptr<CollectionViewCell> SBVocalyneEditVolumeController::equalizerSetCellForItem(
    CollectionView& picker, const IndexPath& indexPath) {
  auto item = std::static_pointer_cast<SBVocalyneSoundEqualizerModeOptionCell>(
      picker.dequeueReusableCell(SBVocalyneSoundEqualizerModeOptionCell::cellReuseIdentifier));
  const QString name = SBVocalyneSoundPresets::menuStringForEqualizerPresetMode(indexPath.row);
  item->equalizerPresetImageView().setImage(SBVocalyneSoundPresets::menuImageForEqualizerPresetMode(indexPath.row));
  item->equalizerLabel().setText(name);
  item->setAccessibilityLabel(name);
  return item;
}

void SBVocalyneEditVolumeController::didSelectEqualizerSet(const IndexPath& indexPath) {
  // Tapping the set already shown leaves the rows alone and avoids a needless reload.
  if (indexPath.row == currentPresetEqualizerMode_) return;
  // Choosing a set changes what is listed, not the clip's sound.
  loadEqualizerSet(indexPath.row);
  TableView& pages = volumeView().volumeTableView();
  // Must follow loadEqualizerSet, which updates the mode this colour is chosen by.
  pages.setSeparatorColor(SBVocalyneSoundPresets::menuColorForEqualizerMode(currentPresetEqualizerMode_));
  // Section 1 only, so the set picker keeps its place.
  std::vector<IndexPath> listed;
  for (int row = 0; row < pages.numberOfRows(1); ++row) listed.push_back({1, row});
  pages.reloadRows(listed);
}
