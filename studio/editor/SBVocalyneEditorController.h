#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/image/Image.h"
#include "studio/common/SBEditorScreenInput.h"
#include "studio/common/SBPhotoPickerItem.h"
#include "studio/common/SBViewController.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "studio/start/SBVocalyneProjectStitchInfoViewDelegate.h"

#include <QImage>
#include <QRectF>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::media {
struct AssetTrack;
}
namespace platform::photos {
class AssetExportSession;
}
namespace platform::ui {
class BarButtonItem;
class GestureRecognizer;
class ImageView;
class TapGestureRecognizer;
}  // namespace platform::ui

class SBGuideVideoExport;
class SBRecordedVideoView;
class SBVideoPreviewView;
class SBVocalyneClipVideoPlayerView;
class SBVocalyneEditorTrimMenu;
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

  // Preview and guide-video confirmation. Completions (may be empty) get whether a
  // preview or placement view was built.
  void preparePreviewViewWithLoop(bool loop, bool audioMix, std::function<void(bool success)> completion);
  void preparePreviewViewForVideoConfirmation(std::function<void(bool success)> completion);
  // Installs `preview` under the watermark, or reports that it could not be built.
  void handlePreviewPlayerCreation(std::shared_ptr<SBVideoPreviewView> preview,
                                   const std::optional<platform::foundation::Error>& error);
  // YES opens the Preview mode, NO returns to the Create mode.
  void showPreviewMenu(bool show);
  // YES opens the placement of the guide video in the selected cell, NO returns to the Create mode.
  void showConfirmGuideVideoMenu(bool show);
  void handlePreviewClose();
  void handleGuideVideoClose();
  void checkRemoveLoadingImageView();
  void handlePreviewTrimPlay();
  void preparePreviewForGuideVideoConfirmation(std::function<void(bool success)> completion);
  void handleGuideVideoGesture(platform::ui::GestureRecognizer& recognizer);
  void didPressGuideVideoRedo();
  void didPressGuideVideoGood();
  // (poster or null, audio file or empty, error or none, progress 0 to 1); exactly one
  // call has progress 1 and ends the export.
  using GuideExportCompletion =
      std::function<void(const platform::image::Image& poster, const QUrl& audio,
                         const std::optional<platform::foundation::Error>& error, double progress)>;
  // `rect`: the cell window in the placed video, normalised to 0..1; `rotation` in
  // radians; `startTime` and `endTime` in seconds of the guide video.
  void exportGuideVideo(const QRectF& rect, double rotation, double startTime, double endTime,
                        GuideExportCompletion completion);
  // The cell window in the coordinates of the placed video, normalised to 0..1.
  static QRectF guideVideoPlacementRect(const SBVocalyneClipVideoPlayerView& placement);
  void sbVocalyneEditorViewDidCompleteModeTransition(SBVocalyneEditorView& host) override;
  // What the camera screen hands over with a picked guide video; the session's asset is the video.
  void setGuideVideo(const QString& videoID, std::shared_ptr<platform::photos::AssetExportSession> exportSession);
  const std::shared_ptr<platform::photos::AssetExportSession>& guideVideoExportSession() const {
    return guideVideoExportSession_;
  }
  // Null outside the Guide-video confirmation.
  SBVocalyneClipVideoPlayerView* guideVideoPlayView() const { return guideVideoPlayView_.get(); }
  // The still shown over the grid until a confirmation's preview is ready; null for none.
  void setLoadingImageView(std::shared_ptr<platform::ui::ImageView> view) { loadingImageView_ = std::move(view); }
  platform::ui::ImageView* loadingImageView() const { return loadingImageView_.get(); }

  // Trim handling: the project trimmer of the Record confirmation and the guide video's clip trim.
  static constexpr double shortestTrimSeconds = 6.0;
  void setupTimeControl();
  void onTrimSeekBegan();
  void onTrimSeekMoved();
  void onTrimSeekEnded();
  void updateTrimSeekTimeLabel();
  void didPressPreviewTrimGood();
  void setupClipTimeControlWithTrack(const std::optional<platform::media::AssetTrack>& track);
  void onClipTrimSeekBegan();
  void onClipTrimSeekMoved();
  void onClipTrimSeekEnded();
  void updateSeekClipTrimTimeLabel();
  void checkEnableDisableEndButton();
  void didPressClipTrimStartTime();
  void didPressClipTrimEndTime();
  // The host view's trim menu, installed when the view loads.
  SBVocalyneEditorTrimMenu& trimMenu();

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
  // Preview and trim.
  void startPreviewPlayback();
  void showFirstProjectTip();
  void handleGuideExportResult(const platform::image::Image& poster, const QUrl& audio,
                               const std::optional<platform::foundation::Error>& error, double progress);
  void finishGuideVideoAcceptance(const platform::image::Image& poster, const QUrl& audio);
  void showEnhanceAudioTip();
  void installTrimMenu();
  void showTrimMinimumAlert(std::function<void()> onOK);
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
  std::shared_ptr<SBVocalyneClipVideoPlayerView> guideVideoPlayView_;
  std::shared_ptr<platform::ui::ImageView> loadingImageView_;
  std::shared_ptr<platform::photos::AssetExportSession> guideVideoExportSession_;
  QString guideVideoID_;
  // Set while a guide export runs; its progress poll and video pass.
  std::shared_ptr<SBGuideVideoExport> guideVideoExport_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> tapScrollGesture_;
  std::shared_ptr<SBRecordedVideoView> selectedRecordView_;
  bool isPlaying_ = false;
  bool prunesNavigationStack_ = false;
  platform::foundation::Observation interruptObserver_;
  platform::foundation::Observation previewEndObserver_;
};
