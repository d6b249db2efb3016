#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/image/Image.h"
#include "platform/ui/controllers/ColorPickerViewController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/AttributedString.h"
#include "studio/common/SBAppPermissionView.h"
#include "studio/common/SBEditorScreenInput.h"
#include "studio/common/SBPhotoPickerItem.h"
#include "studio/common/SBViewController.h"
#include "studio/editor/SBShareFunnelTracker.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "studio/editor/panels/SBColorPickerView.h"
#include "studio/editor/panels/SBVocalyneVideoStyleView.h"
#include "studio/preview/SBPlayerViewDelegate.h"
#include "studio/recording/SBCameraControllerDelegate.h"
#include "studio/share/SBAppLoginWithShareControllerDelegate.h"
#include "studio/share/SBAppPostOptionsShareControllerDelegate.h"
#include "studio/songs/SBVocalyneEditorBackgroundAudioControllerDelegate.h"
#include "studio/start/SBVocalyneProjectStitchInfoViewDelegate.h"

#include <QImage>
#include <QRectF>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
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
class NavigationController;
class TapGestureRecognizer;
class TransitionCoordinator;
}  // namespace platform::ui

class SBGuideVideoExport;
class SBPreviewPlayerBuilder;
class SBAudioFileExport;
class SBAudioPreviewPlayer;
class SBAudioShareOverlay;
class SBMusicAudioPlayer;
class SBRecordedVideoView;
class SBShareOptionProgressView;
class SBVideoPreviewView;
class SBVocalyneClipVideoPlayerView;
class SBVocalyneEditorTrimMenu;
class SBVocalyneEditVolumeController;
class SBVocalyneVideoFiltersView;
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
                                   public SBAppPermissionViewDelegate,
                                   public SBVocalyneProjectStitchInfoViewDelegate,
                                   public SBCameraControllerDelegate,
                                   public SBPlayerViewDelegate,
                                   public SBAppLoginWithShareControllerDelegate,
                                   public SBAppPostOptionsShareControllerDelegate,
                                   public SBVocalyneEditorBackgroundAudioControllerDelegate,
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
  static inline const QString showCameraSegue = QStringLiteral("showCamera");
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
  // A menu's own mode changes. A menu opened over a take under review or a guide video
  // being placed comes back to that decision (Accept and Redo or Back to Camera, the take
  // or the placed guide video in its cell) when it closes; any other goes to the Create mode.
  void enterMenuMode(int mode);
  void leaveMenuMode();
  // Once the closed menu's panel has gone: shows the review's trim menu and preview of the
  // take again, or the guide video's clip trim menu and its placement as they were.
  void resumeDecisionAfterMenu();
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
  SBMusicAudioPlayer* currentAudioPlayer() const;
  bool isAudioPlaying() const;
  // The grid tap recogniser of the menu modes; null in the others.
  platform::ui::TapGestureRecognizer* tapScrollGesture() const { return tapScrollGesture_.get(); }
  // A tap on the grid in a menu mode: in the Record confirmation mode it plays or pauses.
  void handleScrollViewTapGesture();

  // Menus, segues, the camera hand-off, sharing and the editor's outputs.
  static inline const QString showAppPostShareSegue = QStringLiteral("showAppPostShare");
  static inline const QString showAppPostiPadSegue = QStringLiteral("showAppPostiPad");
  static inline const QString showLoginShareSegue = QStringLiteral("showLoginShare");
  static inline const QString showPhotoPickerSegue = QStringLiteral("showPhotoPicker");
  static inline const QString showAddBackgroundAudioSegue = QStringLiteral("showAddBackgroundAudio");
  static inline const QString shareThumbnailFileName = QStringLiteral("SBStitchedVideoShareImage.png");
  static inline const QString hdVideoFileName = QStringLiteral("SBVocalyneVideoHD.mp4");
  static inline const QString fullHDVideoFileName = QStringLiteral("SBVocalyneVideo1080HD.mp4");
  enum RenderType { hdRenderType = 0, fullHDRenderType = 1 };
  void didSelectPreview();
  void didSelectShare();
  void prepareForSegue(platform::ui::StoryboardSegue& segue, const QVariant& sender) override;
  // Writes the share thumbnail and opens the post screen.
  void showShare();
  // The share grid when the photo library may be read, else the photo permission card.
  void handleNonLoggedInUserShare();
  void showNonLoggedInShareOptionsMenu();
  // Closes the share grid and then runs `display` from the editor.
  void returnFromShareGrid(platform::ui::ViewController& grid, std::function<void()> display);
  // The header record of a sign-in dialog.
  QVariantMap getHeaderDictionary() const;
  void sbAppLoginWithShareControllerDidLogin(platform::ui::ViewController& screen) override;
  // Closed without signing in: back to the share options it was opened from.
  void sbAppLoginWithShareControllerDidClose(platform::ui::ViewController& screen) override;
  void sbAppPostOptionsShareControllerDidLoginToSonbrix(platform::ui::ViewController& grid) override;
  // The editor's own sign-in before sharing, which offers Skip & Save beside it.
  bool sbAppPostOptionsShareControllerOpensServiceSignIn(platform::ui::ViewController& grid) override;
  void sbVocalyneEditorBackgroundAudioControllerDidFinish(platform::ui::ViewController& screen) override;
  void sbCameraControllerDidFinishRecording(SBCameraController& camera, const QVariantMap& metadata) override;
  void sbCameraControllerDidFinishSelectingGuideVideo(
      SBCameraController& camera, const QString& videoID,
      std::shared_ptr<platform::photos::AssetExportSession> exportSession) override;
  void sbCameraControllerDidCancel(SBCameraController& camera) override;
  void sbCameraControllerDidChangeRecordVideoView(const std::shared_ptr<SBCameraRecordCell>& cell) override;
  std::vector<std::shared_ptr<SBCameraRecordCell>> recordingVideoViews() const override;
  // The thumbnail handed to the post screen; empty before the first share.
  const QUrl& renderedShareThumbURL() const { return renderedShareThumbURL_; }
  // The picked guide video's library identifier; empty outside its confirmation.
  const QString& guideVideoID() const { return guideVideoID_; }
  // Set when the share grid handed on to a screen of the editor's on a phone; the
  // next appearance opens it.
  bool handleShareDisplay() const { return static_cast<bool>(displayOnReturn_); }
  const SBShareFunnelTracker& shareFunnelTracker() const { return shareFunnelTracker_; }
  // The 720p or 1080p choice; `frame` (in the editor's view) anchors it on a tablet.
  void presentRenderOptionsFromFrame(const QRectF& frame);
  int renderType() const { return renderType_; }
  void setRenderType(int type) { renderType_ = type; }
  // Renders the video of `renderType` into the share folder and saves it to the photo library.
  void renderVideoHDSound();
  bool rendered1080pHDVideoAlready() const { return false; }
  bool renderedHDVideoAlready() const { return false; }
  void didPressCancelRender();
  void handleSaveToCameraRollWithURL(const QUrl& video);
  // The last video the route rendered; empty before one.
  const QUrl& renderedDocumentVideoURL() const { return renderedDocumentVideoURL_; }
  // The guide video's player.
  void playerReady() override;
  void playerDidReachEnd() override;
  void playerDidChangeProgress(double seconds) override;
  static platform::ui::AttributedString getCameraHeaderString();
  static platform::ui::AttributedString getPhotoLibraryHeaderString();
  // Presents the help centre's article on force-restarting the device in the user's language.
  void handleWebkitDisplayForForceReset();
  // The article's address for a bundle language ("en", "pt-pt", "zh-Hant", ...).
  static QUrl forceResetHelpURL(const QString& language);
  // "m:ss" as spoken ("1 Minutes, 05 Seconds"); any other text unchanged.
  static QString accessibilityLabelForTimeString(const QString& time);
  bool isPreviewingForVolume() const { return isPlaying_; }

  // The project preview; null until one is built.
  SBVideoPreviewView* videoPreviewView() const { return videoPreviewView_.get(); }
  void setVideoPreviewView(std::shared_ptr<SBVideoPreviewView> preview) { videoPreviewView_ = std::move(preview); }
  bool isPlaying() const { return isPlaying_; }
  void didSelectPlayPause();
  void didTouchDownPreviewTimeSlider();
  void didChangePreviewTimeSlider();
  void didEndTouchPreviewTimeSlider();
  // The Sound mode: the sound panel over the looping preview with every take's live sound.
  // YES opens it, NO returns to the Create mode.
  void showVolumeMenu(bool show);
  // The Sound toolbar button: opens the Sound mode, or closes it when it is current.
  void didSelectVolume();
  void didPressCloseVolume();
  // Bakes the takes' changed sound into their files behind the progress view, then closes the mode.
  void didPressVolumeGood();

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
  // Takes down the preview shown; those still being built are dropped when they arrive.
  void handlePreviewClose();
  // A preview whose building began before the last close is unwanted: it is torn down
  // unseen. True when it was.
  bool dropPreviewIfStale(const std::shared_ptr<SBVideoPreviewView>& preview);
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
  // Whether the permission card asks for the photo library (else camera and microphone).
  bool permissionsIsPhoto() const { return permissionsIsPhoto_; }
  void setPermissionsIsPhoto(bool photo) { permissionsIsPhoto_ = photo; }

  // Grid cells and the take: a tap on a cell leads through the camera and microphone
  // permissions and the free-space check to the camera; a recorded cell offers
  // recording again or deleting; Accept merges the take into the project video and
  // Redo throws it away and reopens the camera; the guide video's zoom and rotation.
  // Free space, in bytes, that must be exceeded before the camera opens without a warning.
  static constexpr quint64 cameraFreeSpaceNeeded = 1'024'000'000;
  // Gives every cell its own tap recogniser; once, at the first appearance.
  void setupRecordViewSelection();
  // YES while the sound panel is open: the cells stop taking touches.
  void setupRecordViewSelectionForVolume(bool volume);
  void handleTapGesture(platform::ui::GestureRecognizer& recognizer);
  void showGridOptionsView();
  void handleDeleteSelectedGrid();
  void checkVideoAndAudioPermissions();
  // Whether the volume of the home folder has more than `bytes` free; NO when it cannot say.
  bool availableDiskSpace(quint64 bytes) const;
  void showLoadDiskAlert();
  // Empty the project trimmer and the clip trim strip before they are loaded again.
  void checkTrimMenuHandling();
  void checkClipTrimMenuHandling();
  bool sbAppPermissionViewButtonAtIndexSelected(qint64 index) override;
  void sbAppPermissionViewDidSelectButton(qint64 index) override;
  void showCameraAccessAlert();
  void showPhotoLibraryAlert();
  void didChangeZoomValue();
  void didChangeFinishZoomValue();
  void didSelectRotateButton();
  void didPressRecordRedo();
  void didPressRecordGood();
  void handleApplyMetaErrorWithError(const platform::foundation::Error& error);
  void showCameraRecordGoodErrorAlertWithError(const platform::foundation::Error& error);
  // The message for a media error code as the platform numbers it.
  static QString getErrorMessageForAVFoundationErrorDomainCode(qint64 code);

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
  // The system photo picker for the camera's guide video and the watermark picture;
  // the host's until one is set here.
  void setPhotoPickerFactory(SBPhotoPickerFactory factory) { photoPickerFactory_ = std::move(factory); }
  SBPhotoPickerFactory photoPickerFactory() const;

  // Opens the Record confirmation of a pending take whose cell is still in the grid;
  // a pending take of no cell is thrown away.
  void checkUnfinishedRecording();
  // YES opens the Record confirmation of `metaRecordingData` for the selected cell,
  // NO returns to the Create mode.
  void showConfirmRecordMenu(bool show);

  // Filters and Style modes: the filter strip, the style picker, the colour pickers and
  // the project's background. The editor is the data source and delegate of the filter
  // collection and of the style picker's tab and option collections.
  void showFilterMenu(bool show);
  void showStyleMenu(bool show);
  void didSelectFilter();
  void didPressCloseFilters();
  // Selects the project's filter in the filter strip.
  void handleFilterMenuDisplay();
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
  // A rotation: the shown panel is taken down, then laid out again for `size` once the
  // window has it; the trim strips fade out meanwhile and come back reloaded.
  void viewWillTransitionToSize(const QSizeF& size, platform::ui::TransitionCoordinator& coordinator) override;

 private:
  SBVocalyneEditorController();
  // Builds the working project's previews on views the editor keeps while they load;
  // `prepare` (may be empty) readies each view before it loads.
  SBPreviewPlayerBuilder previewBuilder(std::function<void(SBVideoPreviewView&)> prepare = {});
  // The trim the person had made in this take's review when a menu opened over it; none
  // for another take or when none was kept.
  std::optional<double> keptReviewTrimEnd() const;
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
  // Rotation.
  bool isTrimMenuShown();
  void hideTrimStripsForRotation();
  void finishRotationToSize(const QSizeF& size);
  void refreshTrimStripsAfterRotation();
  // The sound panel attached to the host view: its first child controller; null when none.
  SBVocalyneEditVolumeController* volumePanel() const;
  void handVolumePanelPreview();
  void setPlayButtonPlaying(bool playing);
  // Preview and trim.
  void startPreviewPlayback();
  void showFirstProjectTip();
  void resumeGuideVideoPlacement();
  void removeTapScrollGesture();
  void handleGuideExportResult(const platform::image::Image& poster, const QUrl& audio,
                               const std::optional<platform::foundation::Error>& error, double progress);
  void finishGuideVideoAcceptance(const platform::image::Image& poster, const QUrl& audio);
  void showEnhanceAudioTip();
  void installTrimMenu();
  void showTrimMinimumAlert(std::function<void()> onOK);
  void pruneNavigationStack();
  void openCameraForSelectedCell();
  void showCameraPermissionView(const char* cameraRow, const char* microphoneRow);
  void askPermissionOfRow(qint64 row);
  void askPhotoLibraryPermission();
  void finishAcceptedTake(bool oneCellWasRecorded, bool hasSkippedFrame, double totalTrimTime);
  void recoverFromFailedTake(const std::optional<platform::foundation::Error>& error, const QString& reason,
                             double totalTrimTime);
  double totalTrimTime();
  void showStartRecordingTip();
  void registerEditorSegues();
  template <typename Interface>
  std::weak_ptr<Interface> weakSelfAs() {
    return std::shared_ptr<Interface>(shared_from_this(), this);
  }
  std::shared_ptr<SBVocalyneVideoView> gridViewPointer();
  // The black bar of the share screens.
  static void styleShareNavigationBar(platform::ui::NavigationController& navigation);
  // Dismisses `screen` (with what it presents) and then runs `then`; at once when nothing presents it.
  static void dismissPresentedScreen(platform::ui::ViewController& screen,
                                     platform::ui::ViewController::Completion then);
  // Lays `image` over the whole grid as `loadingImageView`.
  void showGridPlaceholder(const QImage& image);
  // While a render or an export runs the grid and the toolbar take no touches.
  void setGridTakesTouches(bool takesTouches);
  SBShareOptionProgressView* renderProgressView() const;
  void handleVideoRenderProgress(const QUrl& video, const std::optional<platform::foundation::Error>& error,
                                 double progress);
  void discardPendingTake(const QVariantMap& metadata);
  // Audio files.
  SBAudioPreviewPlayer& audioPreview();

  std::shared_ptr<SBVocalyneEditorView> mainEditorView_;
  QVariantMap frameDictionary_;
  std::optional<QVariantMap> unfinishedRecordingDictionary_;
  std::optional<QVariantMap> metaRecordingData_;
  // Makes the system photo picker; empty: no picker can be shown.
  SBPhotoPickerFactory photoPickerFactory_;
  int currentMode_ = CreateMode;
  // The decision a menu is open over: the Record or the Guide-video confirmation; the
  // Create mode for none.
  int decisionBehindMenu_ = CreateMode;
  // Where the person had trimmed the take (named by its video) when a menu opened over
  // its review: building the take's preview again would put the trim back at its end.
  struct ReviewTrim {
    QVariant take;
    double end = 0;
  };
  std::optional<ReviewTrim> reviewTrimBehindMenu_;
  std::shared_ptr<SBVocalyneVideoFiltersView> filterView_;
  std::shared_ptr<SBVocalyneVideoStyleView> styleView_;
  mutable SBVocalyneVideoStyleView::StyleOptions styleOptions_;
  QColor selectedPickerColor_;
  std::shared_ptr<SBVideoPreviewView> videoPreviewView_;
  // Previews being built, until they are handed over: the editor is what keeps them,
  // so a preview still loading when the editor goes goes with it. Each keeps the count
  // of closes when its building began: one begun before the last close is dropped.
  struct LoadingPreview {
    std::shared_ptr<SBVideoPreviewView> preview;
    int closesBefore = 0;
  };
  std::vector<LoadingPreview> loadingPreviews_;
  int previewCloses_ = 0;
  std::shared_ptr<SBVocalyneClipVideoPlayerView> guideVideoPlayView_;
  // The project trimmer's stop (seconds), as the preview's compositor reads it on its own thread.
  std::shared_ptr<std::atomic<double>> previewTrimStop_ = std::make_shared<std::atomic<double>>(0);
  std::shared_ptr<platform::ui::ImageView> loadingImageView_;
  std::shared_ptr<platform::photos::AssetExportSession> guideVideoExportSession_;
  QString guideVideoID_;
  // Set while a guide export runs; its progress poll and video pass.
  std::shared_ptr<SBGuideVideoExport> guideVideoExport_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> tapScrollGesture_;
  std::shared_ptr<SBRecordedVideoView> selectedRecordView_;
  bool permissionsIsPhoto_ = false;
  bool isPlaying_ = false;
  bool prunesNavigationStack_ = false;
  QUrl renderedShareThumbURL_;
  std::function<void()> displayOnReturn_;
  int renderType_ = hdRenderType;
  // The user cancelled the running render; its result is dropped.
  bool didPressCancel_ = false;
  QUrl renderedDocumentVideoURL_;
  SBShareFunnelTracker shareFunnelTracker_{
      SBShareFunnelTracker::ShareContext::localDevice,
      [this]() -> const SBVocalyneVideoView* { return mainEditorView_ ? &mainEditorView_->videoView() : nullptr; }};
  platform::foundation::Observation interruptObserver_;
  platform::foundation::Observation previewEndObserver_;
  // Audio files.
  std::shared_ptr<SBAudioFileExport> audioFileExport_;
  std::shared_ptr<SBAudioShareOverlay> audioShareView_;
  std::shared_ptr<SBAudioPreviewPlayer> audioPreview_;
};
