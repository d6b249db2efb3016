#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/ColorPickerViewController.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/common/SBEditorScreenInput.h"
#include "studio/common/SBViewController.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "studio/editor/panels/SBColorPickerView.h"
#include "studio/editor/panels/SBVocalyneVideoStyleView.h"
#include "studio/start/SBVocalyneProjectStitchInfoViewDelegate.h"

#include <QImage>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {
class BarButtonItem;
class TapGestureRecognizer;
}  // namespace platform::ui

class SBRecordedVideoView;
class SBVideoPreviewView;
class SBVocalyneVideoFiltersView;
class SBVocalyneVideoView;

// The editor of the working project: it keeps the editor mode with its top bar and
// toolbar states, plays and scrubs the project preview from the play controls, pauses
// it on application and preview events, resumes a take that was recorded but not
// accepted, and shows the after-work prompts. Its root view is the host view, which
// it asks to show panels. One class split by concern over several files. Main thread.
class SBVocalyneEditorController : public SBViewController,
                                   public SBEditorScreenInput,
                                   public SBVocalyneEditorViewDelegate,
                                   public SBVocalyneProjectStitchInfoViewDelegate,
                                   public platform::ui::CollectionViewDataSource,
                                   public platform::ui::CollectionViewDelegate,
                                   public platform::ui::ColorPickerViewControllerDelegate,
                                   public SBColorPickerViewDelegate {
 public:
  enum Mode {
    CreateMode = 0,
    SoundMode = 1,
    WatermarkMode = 2,
    RecordConfirmationMode = 3,
    GuideVideoConfirmationMode = 4,
    PreviewMode = 5,
    FiltersMode = 6,
    StyleMode = 7,
  };
  static inline const QString audioVisualInterruptNotification = QStringLiteral("SBSBAudioVisualInterruptNotification");
  static constexpr QSizeF modalSheetSnapshotSize{540, 576};

  static std::shared_ptr<SBVocalyneEditorController> create();
  ~SBVocalyneEditorController() override;

  SBVocalyneEditorView& mainEditorView();
  // The grid view: the zoomed view of the host view's grid scroll view.
  SBVocalyneVideoView& gridView();

  // What the opening screen hands over.
  const QVariantMap& frameDictionary() const { return frameDictionary_; }
  void setFrameDictionary(const QVariantMap& frame) override { frameDictionary_ = frame; }
  const std::optional<QVariantMap>& unfinishedRecordingDictionary() const { return unfinishedRecordingDictionary_; }
  void setUnfinishedRecordingDictionary(const std::optional<QVariantMap>& recording) override {
    unfinishedRecordingDictionary_ = recording;
  }

  int currentMode() const { return currentMode_; }
  // Enters `mode` (outside 0 to 7: the Create mode); the current mode changes nothing.
  void setTopBarForMode(int mode);
  void setShareButton();
  void setCancelToFeedButton();
  void didPressDoneButton();
  // The grid tap recogniser of the menu modes; null in the others.
  platform::ui::TapGestureRecognizer* tapScrollGesture() const { return tapScrollGesture_.get(); }
  // A tap on the grid in a menu mode: in the Record confirmation mode it plays or pauses.
  void handleScrollViewTapGesture();

  // The project preview; null until one is built.
  SBVideoPreviewView* videoPreviewView() const { return videoPreviewView_.get(); }
  void setVideoPreviewView(std::shared_ptr<SBVideoPreviewView> preview) { videoPreviewView_ = std::move(preview); }
  bool isPlaying() const { return isPlaying_; }
  void didSelectPlayPause();
  void didTouchDownPreviewTimeSlider();
  void didChangePreviewTimeSlider();
  void didEndTouchPreviewTimeSlider();

  void applicationWillResignActive(const platform::foundation::Notification&) override;
  void applicationDidEnterBackground(const platform::foundation::Notification&) override;
  void handlePreviewInterrupt(const platform::foundation::Notification&);
  void pausePreviewPlayerForAppEvents();
  void handlePreviewEnd(const platform::foundation::Notification&);

  // The grid's cells in grid order.
  std::vector<std::shared_ptr<SBRecordedVideoView>> recordingVideoViews();
  SBRecordedVideoView* selectedRecordView() const { return selectedRecordView_.get(); }
  void sbCameraControllerDidChangeRecordVideoView(std::shared_ptr<SBRecordedVideoView> view);
  // The metadata of the take being confirmed; none when no take is.
  const std::optional<QVariantMap>& metaRecordingData() const { return metaRecordingData_; }

  // At most one of: the review request, refer a friend, the collage app's promotion.
  void showRateAppView();
  void checkReferFriend();
  void showQuadlumeAd();
  void sbVocalyneProjectStitchInfoViewDidFinish(SBVocalyneProjectStitchInfoView&) override;
  void sbVocalyneProjectStitchInfoViewDidCancel(SBVocalyneProjectStitchInfoView&) override;

  // Opens the Record confirmation of a pending take whose cell is still in the grid;
  // a pending take of no cell is thrown away.
  void checkUnfinishedRecording();
  // YES opens the Record confirmation of `metaRecordingData` for the selected cell,
  // NO returns to the Create mode.
  void showConfirmRecordMenu(bool show);

  // Filters and Style modes: the filter strip, the style picker, the colour pickers and
  // the project's background. The editor is the data source and delegate of the filter
  // collection and of the style picker's tab and option collections.
  void showStyleMenu(bool show);
  // Opens the Style mode, or closes it when it is open.
  void didSelectStyle();
  void didPressCloseStyle();
  SBVocalyneVideoFiltersView& videoFiltersView() const { return *filterView_; }
  SBVocalyneVideoStyleView& videoStyleView() const { return *styleView_; }
  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  std::optional<QMarginsF> insetForSection(platform::ui::CollectionView& collectionView, int section) override;
  // The colour chosen in the system colour picker; stored when the picker closes.
  QColor selectedPickerColor() const { return selectedPickerColor_; }
  void colorPickerViewControllerDidSelectColor(platform::ui::ColorPickerViewController& picker) override;
  void colorPickerViewControllerDidFinish(platform::ui::ColorPickerViewController& picker) override;
  void sbColorPickerViewDidFinishPickingColor(SBColorPickerView& picker, const QColor& colour,
                                              bool stillMoving) override;
  void sbColorPickerViewDidDismiss(SBColorPickerView& picker) override;
  void didSelectCloseColor();
  // Stores a background (a colour string or a pattern name) on the project.
  void updateBackgroundViewWithColor(const QString& background);
  // The style tab and the option within it of the project's background.
  int currentSelectedStyleOptionTab();
  int currentSelectedStyleOption();
  // Selects the project's background in the style picker.
  void handleFirstBackgroundColorDisplay();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  SBVocalyneEditorController();
  enum class EditorCollection { Filters, StyleTabs, StyleOptions };
  void installStylePickers();
  const SBVocalyneVideoStyleView::StyleOptions& styleOptions() const;
  EditorCollection collectionKind(const platform::ui::CollectionView& collectionView) const;
  std::shared_ptr<platform::ui::CollectionViewCell> filterCollectionViewCellForItem(
      platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath);
  void filterCollectionViewDidSelectItem(const platform::ui::IndexPath& indexPath);
  std::shared_ptr<platform::ui::CollectionViewCell> styleTabCollectionViewCellForItem(
      platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath);
  std::shared_ptr<platform::ui::CollectionViewCell> styleOptionsCollectionViewCellForItem(
      platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath);
  void styleOptionsCollectionViewDidSelectItem(platform::ui::CollectionView& collectionView,
                                               const platform::ui::IndexPath& indexPath);
  void styleTabCollectionViewDidSelectItem(const platform::ui::IndexPath& indexPath);
  void installTapScrollGesture();
  void setPlayButtonPlaying(bool playing);
  void pruneNavigationStack();
  void showStartRecordingTip();
  void discardPendingTake(const QVariantMap& metadata);

  std::shared_ptr<SBVocalyneEditorView> mainEditorView_;
  QVariantMap frameDictionary_;
  std::optional<QVariantMap> unfinishedRecordingDictionary_;
  std::optional<QVariantMap> metaRecordingData_;
  int currentMode_ = CreateMode;
  std::shared_ptr<SBVocalyneVideoFiltersView> filterView_;
  std::shared_ptr<SBVocalyneVideoStyleView> styleView_;
  mutable SBVocalyneVideoStyleView::StyleOptions styleOptions_;
  QColor selectedPickerColor_;
  std::shared_ptr<SBVideoPreviewView> videoPreviewView_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> tapScrollGesture_;
  std::shared_ptr<SBRecordedVideoView> selectedRecordView_;
  bool isPlaying_ = false;
  bool prunesNavigationStack_ = false;
  platform::foundation::Observation interruptObserver_;
  platform::foundation::Observation previewEndObserver_;
};
