#pragma once

#include "platform/foundation/ObserverList.h"
#include "platform/image/Image.h"
#include "platform/media/MediaTime.h"
#include "platform/media/Player.h"
#include "platform/ui/views/View.h"
#include "studio/common/SBCacheTable.h"
#include "studio/preview/SBPreviewPlayerLoading.h"
#include "studio/preview/SBVideoPreviewClipAudio.h"
#include "studio/preview/SBVideoTimeTrimmerControlDelegate.h"
#include "studio/recording/SBCameraScreenPreview.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace platform::capture {
class CaptureVideoPreviewLayer;
}
namespace platform::foundation {
class DispatchQueue;
}
namespace platform::media {
class Composition;
class PlayerLooper;
struct VideoComposition;
}  // namespace platform::media
namespace platform::ui {
class Layer;
class PlayerLayer;
class SynchronizedLayer;
}  // namespace platform::ui

class SBAudioTapProcessor;
class SBCameraView;
class SBClipAsset;
class SBMetronome;
class SBCompositionImageGenerator;
class SBThumbnailCell;
class SBVideoCompositionInstruction;
class SBVocalyneAsset;
class SBVideoPreviewReadyObserver;

// The on-screen player of the working project: the editor's preview with every
// take's live sound, the record preview behind the camera while a take is
// recorded, and the review of a new take with scrubbing and the trim end. Its
// backing layer shows the player; above it lie the recording layer (with the
// live camera picture), the grey placeholders of empty cells, the overlay
// layer, whose first sublayer is the outline of the highlighted cell, and
// during a record preview the count-in layer. Main thread. Create it with
// make_shared: its observations hold it weakly.
class SBVideoPreviewView : public platform::ui::View,
                           public SBPreviewPlayerLoading,
                           public SBVideoPreviewClipAudio::Host,
                           public SBVideoTimeTrimmerControlDelegate,
                           public SBCameraScreenPreview {
 public:
  static inline const QString didEndNotification = QStringLiteral("SBVideoPreviewDidEndNotification");
  static inline const QString thumbnailQueueLabel = QStringLiteral("com.sonbrix.videothumbnailqueue");
  // Delay before the first play starts from the beginning (seconds); longer on a Bluetooth route.
  static constexpr double firstPlayDelay = 1.0;
  static constexpr double firstPlayDelayBluetooth = 2.0;

  explicit SBVideoPreviewView(const QRectF& frame);
  ~SBVideoPreviewView() override;

  const std::shared_ptr<platform::media::Player>& player() const { return player_; }
  platform::ui::PlayerLayer& playerLayer() const;
  // Seconds; 0 without a player.
  double currentTime() const;
  double totalPlayDuration() const;

  // The editor preview of `video` with the takes' sound from `audioMetadata`
  // (audio entries). Looping previews run every take's chain live, show the
  // video without its filter and go on from the start at the end without a break
  // in sound or picture; others compose the filter and post the end notice. The
  // completion runs once
  // the first picture can be shown, or at once without a video track; without a
  // completion nothing happens.
  void loadVideo(const QUrl& video, const QList<QVariantMap>& audioMetadata, bool loop,
                 std::function<void()> completion);
  void loadVideo(const QUrl& video, const QVariantList& audioMetadata, bool loop,
                 std::function<void()> completion) override;

  // The review of a just-recorded take: the take (from `startTime` in its file)
  // composed into its cell at `resumeRecordingTime` over the project's composite
  // video, with the sound of the entries; the entry with "recordingSpotID" is the
  // take's own. Without other recorded takes the review lasts as long as the take.
  // With `loop` it goes on from the start at its end, else it posts the end notice.
  // The completion runs once the first picture can be shown, or at once when the
  // take has no video; without a completion nothing happens.
  void loadRecordedPreviewVideo(const QUrl& videoURL, const platform::media::MediaTime& startTime,
                                const platform::media::MediaTime& resumeRecordingTime,
                                const QVariantList& audioMetadata, bool loop,
                                std::function<void()> completion) override;

  // The first play starts from 0 a fixed delay after the call; later plays resume.
  void play();
  void pause() override;
  void resumePlayback();
  // Exactly to `seconds`; a player that was playing resumes when the seek finished.
  void seekToTime(double seconds);
  void performBlockWhenReadyToDisplay(std::function<void()> block);
  // Every 0.1 s of playback the progress block receives the position in seconds.
  void setupProgressObserver();
  void setProgressBlock(std::function<void(double)> block) override { progressBlock_ = std::move(block); }

  // The project's filter type for the preview; a paused preview shows it on the
  // picture on screen by seeking a second away and back with its picture held.
  void applyFilter(int filterType);
  // Grey placeholders for the cells without a take, except the one at `skipFrame`.
  void addEmptyRecordingVideoViewsWithSkipFrame(const QRectF& skipFrame);
  // Outlines `clip`'s cell in red, replacing any earlier outline.
  void highlightClip(const std::shared_ptr<SBClipAsset>& clip, bool animated);
  // Outlines the take whose sound is being edited and, on a machine without room
  // for every live chain, moves the one live chain to it: the project renders its
  // takes' sound changes (progress passed on, at most 0.9) and the preview's sound
  // is rebuilt with `clip` alone live. `progress` receives 1.0 last.
  void highlightAudioClip(const std::shared_ptr<SBClipAsset>& clip, bool animated,
                          std::function<void(double)> progress);
  const std::shared_ptr<platform::ui::Layer>& overlayFrameLayer() const { return overlayFrameLayer_; }
  const std::shared_ptr<platform::ui::Layer>& emptyGridsLayer() const { return emptyGridsLayer_; }

  // The takes' live sound, by take index.
  SBVideoPreviewClipAudio& clipAudio() const { return *clipAudio_; }

  // Scrubbing a take under review: one seek in flight, with a tolerance of the
  // time one point of the bar spans.
  void beginScrub();
  void scrubToValue(double seconds, double width, const std::function<void(bool)>& completion = {});
  void endScrubWithPlayback(bool playback);
  void endScrub() { endScrubWithPlayback(true); }
  void endScrubForTrimmng() { endScrubWithPlayback(false); }
  bool scrubInFlight() const { return scrubInFlight_; }
  double tolerance() const { return tolerance_; }

  // The take's span under review, asked by the merge compositor.
  void setSelectedTrimTimeRange(std::function<platform::media::MediaTimeRange()> range) {
    selectedTrimTimeRange_ = std::move(range);
  }
  // The recorded takes' tracks fall silent 1 ms after `seconds`.
  void updateRecordedPreviewVideoEndTime(double seconds);
  const std::vector<int>& recordingGridAudioClips() const { return recordingGridAudioClips_; }
  // Playback ends at `seconds`: it starts again from 0 when looping, else posts the end notice.
  void setTrimDuration(double seconds);
  double trimDuration() const { return trimDuration_; }

  // Thumbnails of the trimmer are cached under the second nearest to `seconds`.
  static QString thumbnailCacheKey(const QUrl& projectURL, const QString& identifier, double seconds);
  // Fills `cell` with the review's picture at the second nearest to `seconds`
  // (from the cache, else composed on the thumbnail queue and cached); with
  // `fillBottomImage` its bottom picture also gets the grid around the take's
  // cell. A late picture for a cell since reused for another second is cached
  // but not shown. `size` is not used.
  void sbVideoTimeTrimmerControlDidRequestImageWithSize(const QSizeF& size,
                                                        const std::shared_ptr<SBThumbnailCell>& cell, double seconds,
                                                        bool fillBottomImage) override;
  // The project's grid at thumbnail size with the take's cell left transparent; null without a take review.
  const platform::image::Image& gridThumbnailOverlay() const { return gridThumbnailOverlay_; }

  // The record preview (item time = project time + 5 s). Loading builds it around
  // the live camera of `camera`, which must stay alive until teardown; the
  // completion runs on the main queue once the first picture and the live
  // camera picture are on screen.
  void loadVocalyne(const std::shared_ptr<SBVocalyneAsset>& project, SBCameraView& camera,
                    std::function<void()> completion) override;
  // Adds the backing song, or else the metronome, to `composition` for a project
  // of `projectLength` seconds and appends its mix parameters; `tap` may be null.
  void addBackgroundMusic(platform::media::Composition& composition,
                          std::vector<platform::media::AudioMixInputParameters>& parameters,
                          const std::shared_ptr<SBAudioTapProcessor>& tap, double projectLength);
  void prepareToRecordAtStartTime(double startTime, std::function<void()> completion) override;
  void setPlayerMasterClock(std::shared_ptr<platform::media::MediaClock> clock) override;
  // `lead` and `clock` are not used: the master clock is set beforehand.
  void startRecordPreviewAfter(double lead, std::shared_ptr<const platform::media::MediaClock> clock,
                               const platform::media::MediaTime& referenceTime, double metronomeStartTime,
                               std::function<void()> countdownHandler) override;
  void stopRecordPreview() override;
  void updateRecordingClip(const std::shared_ptr<SBClipAsset>& clip) override;
  // Turns the live camera picture with the camera view's orientation.
  void updateDeviceOrientation();
  // The camera screen's metronome, stopped with the record preview; held weakly.
  void setMetronome(std::weak_ptr<SBMetronome> metronome) override { metronome_ = std::move(metronome); }
  // Set once a synchronized record preview started: progress then reports project time.
  bool isRecordingPreview() const { return isRecordingPreview_; }
  // Null outside a record preview.
  const std::shared_ptr<platform::capture::CaptureVideoPreviewLayer>& liveRecordingLayer() const {
    return liveRecordingLayer_;
  }
  const std::shared_ptr<platform::ui::SynchronizedLayer>& countdownSynchronizedLayer() const {
    return countdownSynchronizedLayer_;
  }

  // SBCameraScreenPreview
  std::shared_ptr<platform::ui::View> previewView() override { return shared_from_this(); }
  // The record preview has its player, and the live camera picture's session runs.
  bool isPreviewing() const override;
  void teardown() override;

  // SBVideoPreviewClipAudio::Host
  std::shared_ptr<const platform::media::AudioMix> detachAudioMix() override;

 protected:
  void layoutSubviews() override;

 private:
  std::weak_ptr<SBVideoPreviewView> weakSelf();
  SBVideoCompositionInstruction* currentInstruction() const;
  struct ReviewFiles;

  // Replaces the player with one playing `item` from zero: a looping item through
  // the looper, others observed for their end.
  void startItem(std::shared_ptr<platform::media::PlayerItem> item, bool loop);
  // Makes `item` the player's current item, looping until the next item.
  void loopItem(std::shared_ptr<platform::media::PlayerItem> item);
  // Replaces the observation of the previous item's end, whose end posts the end
  // notice; a stale item's end is ignored.
  void observeItemEnd(const std::shared_ptr<platform::media::PlayerItem>& item);
  // False when the take has no video.
  bool buildReview(const ReviewFiles& files, const QVariantList& audioMetadata,
                   const platform::media::MediaTime& startTime, const platform::media::MediaTime& resumeRecordingTime,
                   bool loop, const std::shared_ptr<SBVocalyneAsset>& project,
                   const std::shared_ptr<SBClipAsset>& clip);
  void prepareThumbnails(std::shared_ptr<const platform::media::Composition> composition,
                         std::shared_ptr<const platform::media::VideoComposition> videoComposition,
                         const std::shared_ptr<SBVocalyneAsset>& project, const std::shared_ptr<SBClipAsset>& clip);
  platform::image::Image bottomImage(const platform::image::Image& top) const;
  // The preview's sound rebuilt from the project's clips with `live` alone running its chain.
  void rebuildAudioWithLiveClip(const std::shared_ptr<SBClipAsset>& live, bool wasPlaying,
                                const std::function<void(double)>& progress);
  void removeTimeObserver(platform::media::Player::TimeObserver& observer);
  // What the progress block receives for an item time: project time during a record preview.
  double progressSeconds(const platform::media::MediaTime& itemTime) const;
  struct RecordSources;
  // The record preview's live camera layer over `clip`'s cell of `project`.
  void attachLiveCamera(SBCameraView& camera, const std::shared_ptr<SBVocalyneAsset>& project,
                        const std::shared_ptr<SBClipAsset>& clip);
  void buildRecordPreview(const RecordSources& sources, const std::shared_ptr<SBVocalyneAsset>& project,
                          std::function<void()> completion);
  void placeLiveCamera(const std::shared_ptr<SBClipAsset>& clip, bool shaped);
  void addCountInLayers(double startTime);
  // A catalogue preview song is silent through the built-in speaker and heard elsewhere.
  void updateSongVolumeForRoute();

  bool isFirstPlay_ = true;
  bool isRecordingPreview_ = false;
  bool scrubInFlight_ = false;
  // The looping editor preview: its picture stays unfiltered whatever filter is applied.
  bool playsUnfiltered_ = false;
  std::shared_ptr<platform::media::Player> player_;
  // Set while the current item loops.
  std::unique_ptr<platform::media::PlayerLooper> looper_;
  double trimDuration_ = 0;
  std::function<void(double)> progressBlock_;
  std::function<platform::media::MediaTimeRange()> selectedTrimTimeRange_;
  std::shared_ptr<platform::ui::Layer> recordingLayer_;
  std::shared_ptr<platform::ui::Layer> emptyGridsLayer_;
  std::shared_ptr<platform::ui::Layer> overlayFrameLayer_;
  platform::image::Image overlayImage_;
  std::unique_ptr<SBVideoPreviewReadyObserver> playerReadyObserver_;
  platform::foundation::Observation playerItemDidEndObserver_;
  platform::media::Player::TimeObserver progressObserver_;
  platform::media::Player::TimeObserver trimDidEndObserver_;
  double lastPlayRate_ = 0;
  double lastScrubValue_ = 0;
  double lastScrubWidth_ = 0;
  double tolerance_ = 0;
  std::vector<int> recordingGridAudioClips_;
  std::shared_ptr<SBVideoPreviewClipAudio> clipAudio_;
  std::shared_ptr<SBCompositionImageGenerator> thumbnailGenerator_;
  std::shared_ptr<SBCacheTable> thumbnailCache_;
  std::shared_ptr<platform::foundation::DispatchQueue> thumbnailQueue_;
  platform::image::Image gridThumbnailOverlay_;
  std::weak_ptr<SBCameraView> camera_;
  std::weak_ptr<SBMetronome> metronome_;
  std::shared_ptr<platform::capture::CaptureVideoPreviewLayer> liveRecordingLayer_;
  std::shared_ptr<platform::ui::SynchronizedLayer> countdownSynchronizedLayer_;
};
