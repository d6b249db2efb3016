#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "studio/common/SBEditorScreenInput.h"
#include "studio/common/SBPhotoPickerItem.h"
#include "studio/common/SBViewController.h"
#include "studio/editor/SBVocalyneEditorView.h"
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
class SBVocalyneVideoView;
class SBVocalyneWatermarkController;

// The editor of the working project: it keeps the editor mode with its top bar and
// toolbar states, plays and scrubs the project preview from the play controls, pauses
// it on application and preview events, resumes a take that was recorded but not
// accepted, and shows the after-work prompts. Its root view is the host view, which
// it asks to show panels. One class split by concern over several files. Main thread.
class SBVocalyneEditorController : public SBViewController,
                                   public SBEditorScreenInput,
                                   public SBVocalyneEditorViewDelegate,
                                   public SBVocalyneProjectStitchInfoViewDelegate {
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

  // The Watermark mode and its panel, the editor's first child while the mode lasts.
  // YES opens the watermark panel, NO returns to the Create mode.
  void showWatemarkMenu(bool show);
  // The toolbar button: opens the panel, or closes it when it is open.
  void didSelectWatermark();
  void didPressCloseWatermark();
  // The panel shown; null outside the Watermark mode.
  SBVocalyneWatermarkController* watermarkPanel() const;
  // The system photo picker for one picture, answering the watermark panel.
  void showPhotoPicker();
  void setPhotoPickerFactory(SBPhotoPickerFactory factory) { photoPickerFactory_ = std::move(factory); }
  void sbVocalyneEditorViewDidCompleteModeTransition(SBVocalyneEditorView&) override;

  // Opens the Record confirmation of a pending take whose cell is still in the grid;
  // a pending take of no cell is thrown away.
  void checkUnfinishedRecording();
  // YES opens the Record confirmation of `metaRecordingData` for the selected cell,
  // NO returns to the Create mode.
  void showConfirmRecordMenu(bool show);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  SBVocalyneEditorController();
  void installTapScrollGesture();
  void setPlayButtonPlaying(bool playing);
  void pruneNavigationStack();
  void showStartRecordingTip();
  void discardPendingTake(const QVariantMap& metadata);

  std::shared_ptr<SBVocalyneEditorView> mainEditorView_;
  QVariantMap frameDictionary_;
  std::optional<QVariantMap> unfinishedRecordingDictionary_;
  std::optional<QVariantMap> metaRecordingData_;
  // Makes the system photo picker; empty: no picker can be shown.
  SBPhotoPickerFactory photoPickerFactory_;
  int currentMode_ = CreateMode;
  std::shared_ptr<SBVideoPreviewView> videoPreviewView_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> tapScrollGesture_;
  std::shared_ptr<SBRecordedVideoView> selectedRecordView_;
  bool isPlaying_ = false;
  bool prunesNavigationStack_ = false;
  platform::foundation::Observation interruptObserver_;
  platform::foundation::Observation previewEndObserver_;
};
