#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "studio/common/SBEditorScreenInput.h"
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

class SBAudioFileExport;
class SBAudioShareOverlay;
class SBMusicAudioPlayer;
class SBRecordedVideoView;
class SBVideoPreviewView;
class SBVocalyneVideoView;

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
  // The get-audio-file overlay: its audio-file formats, the player of the rendered audio
  // and the clean-up of the audio files. Plugging the overlay in wires its controls.
  void setAudioShareView(std::shared_ptr<SBAudioShareOverlay> overlay);
  // Null until an overlay is plugged in.
  SBAudioShareOverlay* audioShareView() const { return audioShareView_.get(); }
  SBAudioFileExport& audioFileExport();
  void didSelectGetAudio();
  void showAudioFileOptions();
  // `fileType` 0 zip of the takes, 1 lossless mix, 2 AAC mix; listening renders anew and plays.
  void renderAudioForListen(bool listen, int fileType);
  void shareAudioWithLink(const QUrl& file);
  void didPressCancelAudioRender();
  void createAudioPlayerWithURL(const QUrl& file);
  void handlePlayPause();
  void didPressSongPlayButton();
  void didSeek();
  void didSeekFinish();
  void didSelectGetAudioCancel();
  // Deletes the two mixes from the share folder (the zip stays) and forgets them.
  void cleanAudioFiles();
  // The player of the rendered audio; null when none.
  SBMusicAudioPlayer* currentAudioPlayer() const { return currentAudioPlayer_.get(); }
  bool isAudioPlaying() const { return isAudioPlaying_; }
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
  // Audio files: the grid and toolbar stop or go on taking touches while a render runs.
  void setGridTakesTouches(bool takesTouches);
  void setPlayButtonImage(const QString& name);
  void audioPlayerDidReachTime(double seconds);

  std::shared_ptr<SBVocalyneEditorView> mainEditorView_;
  QVariantMap frameDictionary_;
  std::optional<QVariantMap> unfinishedRecordingDictionary_;
  std::optional<QVariantMap> metaRecordingData_;
  int currentMode_ = CreateMode;
  std::shared_ptr<SBVideoPreviewView> videoPreviewView_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> tapScrollGesture_;
  std::shared_ptr<SBRecordedVideoView> selectedRecordView_;
  bool isPlaying_ = false;
  bool prunesNavigationStack_ = false;
  platform::foundation::Observation interruptObserver_;
  platform::foundation::Observation previewEndObserver_;
  // Audio files.
  std::shared_ptr<SBAudioFileExport> audioFileExport_;
  std::shared_ptr<SBAudioShareOverlay> audioShareView_;
  std::shared_ptr<SBMusicAudioPlayer> currentAudioPlayer_;
  bool isAudioPlaying_ = false;
};
