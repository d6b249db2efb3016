#pragma once

#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "studio/common/SBViewController.h"
#include "studio/editor/panels/SBVocalyneSoundValueValidator.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {
class BarButtonItem;
class Button;
class InteractionBlock;
class Slider;
class TapGestureRecognizer;
}  // namespace platform::ui

class SBAudioFileExport;
class SBClipAsset;
class SBRecordedVideoView;
class SBVideoPreviewView;
class SBVocalyneEditorController;
class SBVocalyneEditorView;
class SBVocalyneSoundValueInputView;
class SBVocalyneVideoView;
class SBVocalyneVolumeView;

// The clip sound panel: a child screen of the editor in the Sound mode. It edits
// the sound of one take at a time, the selected clip, while the project loops in
// the editor's preview: each change is heard at once through that take's live
// audio (addressed by its index in the project's sorted clips) and stored on the
// clip when the gesture ends. Three sound pages: Custom (volume, pan, reverb,
// pitch and echo sliders and a reset row), Equalizer and Processor (presets and
// the noise gate). The editor creates a new panel each time the Sound mode opens.
// Main thread only.
class SBVocalyneEditVolumeController : public SBViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public platform::ui::CollectionViewDataSource,
                                       public platform::ui::CollectionViewDelegate,
                                       public platform::ui::TextFieldDelegate {
 public:
  // The tag of each slider: which of the take's values it moves.
  enum SliderMode {
    reverbSliderMode = 0,
    pitchSliderMode = 1,
    echoSliderMode = 2,
    panSliderMode = 3,
    volumeSliderMode = 4
  };
  enum SoundPage { customSoundPage = 0, equalizerSoundPage = 1, processorSoundPage = 2 };
  static inline const QString volumeMenuModeEvent = QStringLiteral("VolumeMenuMode");
  static inline const QString menuModeKey = QStringLiteral("menuMode");
  // Row heights of the page table (points).
  static constexpr double sliderRowHeight = 64;
  static constexpr double resetRowHeight = 48;
  static constexpr double noiseGateRowHeight = 84;
  static constexpr double tabHeight = 51;
  // How long the loading view stays after a mute toggle (seconds).
  static constexpr double muteProgressDelay = 0.32;

  static std::shared_ptr<SBVocalyneEditVolumeController> create();
  ~SBVocalyneEditVolumeController() override;

  // Set by the editor before the panel is shown. The views are held weakly; the
  // editor is not owned and outlives the panel.
  SBVocalyneEditorController* mainEditorController() const { return mainEditorController_; }
  void setMainEditorController(SBVocalyneEditorController* editor) { mainEditorController_ = editor; }
  std::shared_ptr<SBVocalyneVideoView> vocalyneVideoView() const { return vocalyneVideoView_.lock(); }
  void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) { vocalyneVideoView_ = std::move(view); }
  std::shared_ptr<SBVocalyneEditorView> mainEditorView() const { return mainEditorView_.lock(); }
  void setMainEditorView(std::weak_ptr<SBVocalyneEditorView> view) { mainEditorView_ = std::move(view); }

  // The editor's looping preview with the takes' live sound; null until handed.
  std::shared_ptr<SBVideoPreviewView> videoPreviewView() const { return videoPreview_.lock(); }
  // Starts the panel: takes the project's clips and chooses the first with
  // recorded audio (else clip 0).
  void setVideoPreviewView(const std::shared_ptr<SBVideoPreviewView>& preview);

  SBVocalyneVolumeView& volumeView();
  int selectedClipIndex() const { return selectedClipIndex_; }
  const QList<std::shared_ptr<SBClipAsset>>& clipArray() const { return clipArray_; }
  int currentSoundUIAdjustMode() const { return currentSoundUIAdjustMode_; }
  const std::vector<int>& volumeModeArray() const { return volumeModeArray_; }
  const std::vector<int>& soundUIModeArray() const { return soundUIModeArray_; }
  // The clip-choosing tap on the composition view while the panel is on screen; null otherwise.
  platform::ui::TapGestureRecognizer* tapGestureSelect() const { return tapGestureSelect_.get(); }

  // Clip choice.
  // A tap at `point` of the composition view chooses the clip under it.
  void handleTapGesture(const QPointF& point);
  // The index of the first clip whose cell contains `point`; none outside every cell.
  std::optional<int> clipIndexForPoint(const QPointF& point) const;
  // The grid cell showing `clip`; null when none does.
  std::shared_ptr<SBRecordedVideoView> recordingViewForAsset(const SBClipAsset& clip) const;
  // Selects clip `index` behind the progress view while the preview highlights
  // it; input is blocked until the view has gone again. None does nothing.
  void setNewClipIndexToAdjust(std::optional<int> index);

  // The Custom page and the noise gate.
  void didChangeSliderControl(const platform::ui::Slider& slider);
  void didChangeSliderControlComplete(const platform::ui::Slider& slider);
  void didChangeProcessorSliderControl(const platform::ui::Slider& slider);
  void didChangeProcessorSliderControlComplete(const platform::ui::Slider& slider);
  void didRequestReset();

  // Sound pages and the mute of the other takes.
  void handleVolumeAdjustMode(int page);
  void handleClipModeDisplay();
  // Solos the selected take, or lets every take be heard again, behind the
  // loading view; input is blocked until the view has gone again.
  void didSelectMuteButton();

  // Labels and pictures of the slider modes and sound pages; empty or null for others.
  static QString menuStringForVolumeSliderMode(int mode);
  static QString menuStringForSoundUIType(int page);
  static QImage menuImageForSoundUIType(int page);
  static QImage menuImageForSoundUITypeSelected(int page);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The page table and the tabs.
  int numberOfSections(platform::ui::TableView& tableView) override;
  using platform::ui::CollectionViewDataSource::numberOfSections;  // its collection views have one section
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  double heightForHeader(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& tableView, int section) override;
  using platform::ui::CollectionViewDelegate::heightForHeader;  // its collection views have no headers
  using platform::ui::CollectionViewDelegate::viewForHeader;
  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;

  // ---- Audio-only export (SBVocalyneEditVolumeControllerAudioExport.cpp) ----
  // The editor's left bar button: pauses the preview when it plays, then the format sheet.
  void didSelectShareAudioFile();
  void showAudioFileOptions();
  // Shares the file of `fileType` (0 zip of the takes, 1 lossless mix, 2 AAC mix)
  // behind the editor's progress ring, rendering it first unless it is kept.
  void renderAudioForFileType(int fileType);
  // The ring's Cancel: stops the render and drops its result.
  void didPressCancelAudioRender();
  void shareAudioWithLink(const QUrl& file);
  // The editor's background-audio edit button while the panel is on screen: nothing.
  void didSelectBackgroundAudioButton() {}
  // `sucessfulPost` "YES" or "NO"; `error` the failure's reason or null.
  void trackShareFunnelWithDestination(const QString& destination, bool isAudioProject, const QString& audioType,
                                       const QString& sucessfulPost, const QString& error) const;
  QString sonbrixMusicType() const;
  QString musicSongName() const;
  bool didPressCancel() const;
  // The files kept from this panel's renders; empty until one finishes.
  QUrl renderedDocumentAudioFileURL() const;
  QUrl renderedDocumentAudioLosslessFileURL() const;
  QUrl renderedDocumentAudioLosslessMutiFileURL() const;
  SBAudioFileExport& audioFileExport();
  // ---- end of the audio-only export ----

  // ---- Presets and custom values (SBVocalyneEditVolumeControllerPresets.cpp,
  //      SBVocalyneEditVolumeControllerCustomValues.cpp) ----
  // Equaliser sets (0 None to 5 Horns, see SBVocalyneSoundPresets) and the presets of the two preset pages.
  int currentPresetEqualizerMode() const { return currentPresetEqualizerMode_; }
  // The current set's presets; empty for None.
  const QList<QVariantMap>& currentEqualizerPlistArray() const { return currentEqualizerPlistArray_; }
  const QList<QVariantMap>& currentCompressionPlistArray() const { return currentCompressionPlistArray_; }
  // The width of set `mode` in the set picker before rounding up (points), and of all six.
  static double getSizeForEqualizerMode(int mode);
  static double getSizeForEQPresetUISection();
  // Makes current, and answers, the first set holding the preset the selected
  // clip's equaliser came from; None without one.
  int getCurrentPresetEqualizerIndex();
  // The row of that preset in the current set; 0 without one.
  int getCurrentPresetEqualizerModeIndex() const;
  // A preset row stores its whole preset on the selected clip and sends it to the
  // take's live sound at once; any other row is only deselected.
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  // The custom values table: the equaliser form (master gain and bands) or the
  // dynamics form of the noise gate or compressor, with the value input overlay.
  // Which processor the dynamics form edits: 0 noise gate, 1 compressor.
  int processorModeType() const { return processorModeType_; }
  bool canInputNegativeValue() const { return canInputNegativeValue_; }
  SBVocalyneSoundValueInputView& soundInputView();
  // Opens the table from a preset's (or the noise gate's, tagged with the largest
  // integer) Edit button; Done closes it.
  void didPressEditPreset(const platform::ui::Button& button);
  void didPressDonePreset();
  void showSoundInputView(bool show);
  // Leaves the overlay without checking or storing anything.
  void didPressCancelInputButton();
  // Whether `text` is a value Done accepts for `value` (threshold and ratio in the range of `processorModeType`).
  bool validValueString(const QString& text, SBSoundValue value) const;
  // The equaliser sliders (master gain, band frequency, Q and gain): heard while
  // moving, stored when `complete` (the touch ended).
  void didChangeEQValue(const platform::ui::Slider& slider, SBSoundValue value, bool complete);
  // The dynamics sliders: heard while moving, stored on release.
  void didChangeProcessorValue(const platform::ui::Slider& slider);
  void didChangeProcessorValueComplete(const platform::ui::Slider& slider);
  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldEndEditing(platform::ui::TextField& field) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, int position, int length,
                                       const QString& replacement) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  // ---- end of the presets and custom values ----

 private:
  SBVocalyneEditVolumeController();
  // The selected clip; null before the clips are taken or for an index outside them.
  std::shared_ptr<SBClipAsset> selectedClip() const;
  bool selectedClipHasAudio() const;
  std::shared_ptr<platform::ui::TableViewCell> customVolumeCellForRow(platform::ui::TableView& tableView,
                                                                      const platform::ui::IndexPath& indexPath);
  std::shared_ptr<platform::ui::TableViewCell> customProcessorCellForRow(platform::ui::TableView& tableView,
                                                                         const platform::ui::IndexPath& indexPath);
  // Sends `value` of slider mode `mode` to the selected take's live sound.
  void adjustPreview(int mode, double value);
  void finishClipChoice(const std::shared_ptr<SBClipAsset>& clip);
  void selectTab(int page);
  QString noiseGateText(double value) const;
  static void hideProgressViewForMuteAudio(const std::weak_ptr<SBVocalyneEditorView>& host,
                                           std::shared_ptr<platform::ui::InteractionBlock> block);

  // The whole state, in declaration order.
  std::shared_ptr<SBVocalyneVolumeView> volumeView_;
  int selectedClipIndex_ = 0;
  std::weak_ptr<SBVideoPreviewView> videoPreview_;
  QList<std::shared_ptr<SBClipAsset>> clipArray_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> tapGestureSelect_;
  int currentSoundUIAdjustMode_ = customSoundPage;
  std::vector<int> volumeModeArray_{volumeSliderMode, panSliderMode, reverbSliderMode, pitchSliderMode, echoSliderMode};
  std::vector<int> soundUIModeArray_{customSoundPage, equalizerSoundPage, processorSoundPage};
  // The equalizer set shown, 0 to 5.
  int currentPresetEqualizerMode_ = 0;
  QList<QVariantMap> currentEqualizerPlistArray_;
  // "Original" first.
  QList<QVariantMap> currentCompressionPlistArray_;
  // The editor's right bar button, held while the value input overlay shows.
  std::shared_ptr<platform::ui::BarButtonItem> rightParentButton_;
  // Which processor the dynamics form edits: 0 noise gate, 1 compressor.
  int processorModeType_ = 0;
  bool canInputNegativeValue_ = true;
  bool didCancelInput_ = false;
  // The audio-only export with its cancel flag and the files it keeps; made on first use.
  std::shared_ptr<SBAudioFileExport> audioFileExport_;
  std::shared_ptr<SBVocalyneSoundValueInputView> soundInputView_;
  std::weak_ptr<SBVocalyneVideoView> vocalyneVideoView_;
  std::weak_ptr<SBVocalyneEditorView> mainEditorView_;
  SBVocalyneEditorController* mainEditorController_ = nullptr;

  // ---- Presets and custom values ----
  // The editor's left bar button, held while the value input overlay shows.
  std::shared_ptr<platform::ui::BarButtonItem> leftParentButton_;
  // The value the input overlay is open for.
  SBSoundValue inputSoundValue_ = SBSoundValue::EQMasterGain;
  void loadEqualizerSet(int mode);
  bool isEqualizerSetPicker(const platform::ui::CollectionView& collectionView);
  int presetRowCount(int section) const;
  std::shared_ptr<platform::ui::TableViewCell> equalizerPageCellForRow(platform::ui::TableView& tableView,
                                                                       const platform::ui::IndexPath& indexPath);
  std::shared_ptr<platform::ui::TableViewCell> compressionPresetCellForRow(platform::ui::TableView& tableView,
                                                                           const platform::ui::IndexPath& indexPath);
  void wireEditButton(platform::ui::Button& button);
  void selectPresetRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath);
  std::shared_ptr<platform::ui::CollectionViewCell> equalizerSetCellForItem(platform::ui::CollectionView& picker,
                                                                            const platform::ui::IndexPath& indexPath);
  void didSelectEqualizerSet(const platform::ui::IndexPath& indexPath);
  bool isCustomValuesTable(const platform::ui::TableView& tableView);
  int customValuesNumberOfSections() const;
  int customValuesNumberOfRows(int section) const;
  double customValuesHeightForRow(const platform::ui::IndexPath& indexPath) const;
  std::shared_ptr<platform::ui::TableViewCell> customValuesCellForRow(platform::ui::TableView& tableView,
                                                                      const platform::ui::IndexPath& indexPath);
  void sendEQToPreview(const QVariantMap& equaliser) const;
  void sendProcessorToPreview(const QVariantMap& settings) const;
  // The selected clip's stored value of a dynamics row, and its setter.
  double storedProcessorValue(SBSoundValue value) const;
  void storeProcessorValue(SBSoundValue value, double number);
  QVariantMap storedProcessorSettings() const;
  // The selected clip's equaliser with `value` of band `band` (or the master gain) set to `number`.
  QVariantMap equaliserWithValue(SBSoundValue value, qint64 band, double number) const;
  bool acceptTypedValue(platform::ui::TextField& field);
  void reloadEditedRow(qint64 tag);
};
