/*
 * Shows a preview in its player layer: loadVideo builds a composition from the video and the
 * takes' sound, startItem puts it in a fresh player, and performBlockWhenReadyToDisplay reports
 * when it can be seen. The asynchronous steps hold the view weakly and look it up again, so a view
 * that has gone ends the chain quietly. Playing, seeking and filter changes act on that player,
 * and progress reaches progressBlock_ through a periodic observer. Time observers belong to a
 * player and the audio mix to its item, which is why the order of steps in startItem and teardown
 * matters.
 */
#include "studio/preview/SBVideoPreviewView.h"

#include "platform/capture/CaptureVideoPreviewLayer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/media/Clock.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerLooper.h"
#include "platform/media/VideoComposition.h"
#include "platform/ui/render/PlayerLayer.h"
#include "platform/ui/render/SynchronizedLayer.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/audio/SBMetronomeMixer.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppImageCacheTable.h"
#include "studio/composition/SBAppCubriloCompositor.h"
#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/composition/SBVideoCompositionInstruction.h"
#include "studio/preview/Logging.h"
#include "studio/preview/SBCompositionImageGenerator.h"
#include "studio/preview/SBVideoPreviewCompositionInstruction.h"
#include "studio/preview/SBVideoPreviewReadyObserver.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBMetronome.h"
#include "studio/recording/SBRecordPreviewTiming.h"

#include <QFileInfo>

#include <cmath>

using platform::foundation::DispatchQueue;
using platform::foundation::NotificationCenter;
using platform::media::Asset;
using platform::media::AudioMix;
using platform::media::AudioMixInputParameters;
using platform::media::Composition;
using platform::media::MediaTime;
using platform::media::MediaType;
using platform::media::Player;
using platform::media::PlayerItem;
using platform::media::VideoComposition;
using platform::ui::Layer;

namespace {

MediaTime milliseconds(double seconds) { return MediaTime::withSeconds(seconds, 1000); }
// Nanosecond steps, so that applyFilter can come back to the time it left: 1/30 s is kept as about
// 0.033333333 s, not as 0.033 s.
MediaTime exactly(double seconds) { return MediaTime::withSeconds(seconds, MediaTime::nanosecondScale); }

std::shared_ptr<Layer> clearLayer(const QRectF& bounds) {
  auto layer = std::make_shared<Layer>();
  layer->setFrame(bounds);
  layer->setBackgroundColor(Qt::transparent);
  return layer;
}

QImage halfSize(const platform::image::Image& image) {
  const QImage bitmap = image.uprightBitmap();
  if (bitmap.isNull()) return {};
  return bitmap.scaled(bitmap.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

SBVideoPreviewView::SBVideoPreviewView(const QRectF& frame)
    : View(frame, std::make_shared<platform::ui::PlayerLayer>()),
      recordingLayer_(clearLayer(bounds())),
      emptyGridsLayer_(clearLayer(bounds())),
      overlayFrameLayer_(clearLayer(bounds())),
      clipAudio_(std::make_shared<SBVideoPreviewClipAudio>(this)),
      thumbnailQueue_(DispatchQueue::serial(thumbnailQueueLabel)) {
  overlayFrameLayer_->setContentsGravity(platform::ui::ContentMode::ScaleAspectFit);
  // Added from back to front: the overlay frame lies over the grey placeholders, and these over
  // the recording layer.
  layer().addSublayer(recordingLayer_);
  layer().addSublayer(emptyGridsLayer_);
  layer().addSublayer(overlayFrameLayer_);
  setIsAccessibilityElement(true);
  setAccessibilityLabel(QStringLiteral("Video, double tap to play and pause"));
}

SBVideoPreviewView::~SBVideoPreviewView() = default;

std::weak_ptr<SBVideoPreviewView> SBVideoPreviewView::weakSelf() {
  return std::static_pointer_cast<SBVideoPreviewView>(shared_from_this());
}

// The cast holds because the constructor makes the backing layer a PlayerLayer.
platform::ui::PlayerLayer& SBVideoPreviewView::playerLayer() const {
  return static_cast<platform::ui::PlayerLayer&>(layer());
}

void SBVideoPreviewView::layoutSubviews() {
  View::layoutSubviews();
  for (const auto& sublayer : {recordingLayer_, emptyGridsLayer_, overlayFrameLayer_}) {
    if (sublayer) sublayer->setFrame(bounds());
  }
}

double SBVideoPreviewView::currentTime() const { return player_ ? player_->currentTime().seconds() : 0; }

double SBVideoPreviewView::totalPlayDuration() const {
  return player_ && player_->currentItem() ? player_->currentItem()->duration().seconds() : 0;
}

// The last instruction of the current item is the one that changes are made to. Null covers a
// missing player, item, composition or instruction and one of another class, so callers check
// once.
SBVideoCompositionInstruction* SBVideoPreviewView::currentInstruction() const {
  if (!player_ || !player_->currentItem() || !player_->currentItem()->videoComposition()) return nullptr;
  const auto& instructions = player_->currentItem()->videoComposition()->instructions;
  return instructions.empty() ? nullptr : dynamic_cast<SBVideoCompositionInstruction*>(instructions.back().get());
}

// Goes through player_, so it has to run while the player that issued the observer is still there.
// The handle is cleared in either case, so a second call does nothing.
void SBVideoPreviewView::removeTimeObserver(Player::TimeObserver& observer) {
  if (player_ && observer) player_->removeTimeObserver(observer);
  observer = {};
}

void SBVideoPreviewView::loadVideo(const QUrl& video, const QList<QVariantMap>& audioMetadata, bool loop,
                                   std::function<void()> completion) {
  if (!completion) return;
  auto composition = std::make_shared<Composition>();
  DispatchQueue::global().async([weak = weakSelf(), path = video.toLocalFile(), audioMetadata, loop, composition,
                                 completion = std::move(completion)] {
    std::shared_ptr<const Asset> asset = Asset::open(path, nullptr);
    DispatchQueue::main().async([weak, asset, audioMetadata, loop, composition, completion] {
      const auto self = weak.lock();
      if (!self) return;
      const MediaTime limit = asset ? asset->duration() : MediaTime::zero();
      // With taps exactly when looping: only then does every take's chain run live.
      self->clipAudio_->loadAudioMix(
          audioMetadata, composition, limit, loop,
          [weak, asset, loop, composition, completion](std::vector<AudioMixInputParameters> parameters) {
            const auto self = weak.lock();
            if (!self) return;
            const auto videoTracks = asset ? asset->tracksWithMediaType(MediaType::Video) : decltype(asset->tracks()){};
            // Without a picture the caller is told but no new item starts; by then build has
            // already paused the former player and torn down its taps.
            if (videoTracks.empty()) return completion();
            const auto track = composition->addMutableTrack(MediaType::Video);
            platform::foundation::Error error;
            if (!track->insertTimeRange({MediaTime::zero(), videoTracks.front().timeRange.duration}, *asset,
                                        videoTracks.front(), MediaTime::zero(), &error)) {
              qCWarning(lcPreview) << "The project video could not be placed:" << error.description();
            }
            const auto project = SBVocalyneAsset::workingVocalyneAsset();
            auto item = PlayerItem::create(composition);
            item->setSeekingWaitsForVideoCompositionRendering(false);
            // The looping preview shows the composite video as it is, unfiltered, but
            // decodes and composes it at the preview's half size like the plain one.
            auto instruction = std::make_shared<SBVideoCompositionInstruction>();
            instruction->setSourceTracks({track->trackID()});
            if (project && !loop)
              instruction->setColorTintImage(
                  platform::image::LazyImage::withBitmap(project->colorTintImage().uprightBitmap()));
            instruction->setIsPreview(true);
            instruction->setEnableBackgrounding(false);
            // Taken after the sound and picture tracks are in, so that the instruction spans all
            // of them.
            instruction->setTimeRange({MediaTime::zero(), composition->duration()});
            instruction->setFilterType(project && !loop ? int(project->filterType()) : 0);
            auto videoComposition = std::make_shared<VideoComposition>();
            videoComposition->instructions = {instruction};
            videoComposition->frameDuration = MediaTime(1, 30);
            // A 1280 x 720 track is composed at 640 x 360.
            videoComposition->renderSize = (track->naturalSize() / 2).toSize();
            videoComposition->customVideoCompositor = [] { return std::make_shared<SBAppCubriloCompositor>(); };
            item->setVideoComposition(videoComposition);
            item->setAudioMix(std::make_shared<AudioMix>(AudioMix{std::move(parameters)}));
            self->startItem(std::move(item), loop);
            // Set after startItem, which puts the flag back to false.
            self->playsUnfiltered_ = loop;
            self->performBlockWhenReadyToDisplay(completion);
          });
    });
  });
}

// Each item gets a new player. The old time observers go first, while player_ still names the
// player that issued them, and dropping the ready observer ends a wait meant for the old item.
void SBVideoPreviewView::startItem(std::shared_ptr<PlayerItem> item, bool loop) {
  playerReadyObserver_.reset();
  if (player_) {
    removeTimeObserver(progressObserver_);
    removeTimeObserver(trimDidEndObserver_);
  }
  playerItemDidEndObserver_.reset();
  looper_.reset();
  // A looping player starts without an item, since loopItem gives the item to the looper.
  player_ = Player::create(loop ? nullptr : item);
  playsUnfiltered_ = false;
  player_->setActionAtItemEnd(loop ? Player::ActionAtItemEnd::None : Player::ActionAtItemEnd::Pause);
  player_->setVolume(1.0);
  if (loop) {
    loopItem(std::move(item));
  } else {
    observeItemEnd(item);
  }
  player_->seekToTime(MediaTime::zero());
}

// The looper reads each next pass ahead of the end, so the takes' sound runs on
// through the wrap on the same output and the picture with it: a seek at the end
// would start the sound again only after the end had been heard.
void SBVideoPreviewView::loopItem(std::shared_ptr<PlayerItem> item) {
  looper_ = platform::media::PlayerLooper::create(player_, std::move(item));
}

void SBVideoPreviewView::observeItemEnd(const std::shared_ptr<PlayerItem>& item) {
  playerItemDidEndObserver_ = NotificationCenter::defaultCenter().addObserver(
      PlayerItem::didPlayToEndTimeNotification, item.get(), nullptr,
      [weak = weakSelf(), ended = std::weak_ptr<PlayerItem>(item)](const platform::foundation::Notification&) {
        const auto self = weak.lock();
        // A late notice from an item that has since been replaced is ignored.
        if (!self || !self->player_ || self->player_->currentItem() != ended.lock()) return;
        NotificationCenter::defaultCenter().post(didEndNotification, self.get());
      });
}

// Waits in three stages: the player is ready, its preroll is done, the layer is ready for display.
// The observer stays in its member across them, and if teardown drops it meanwhile, the check
// after the preroll ends the chain without running the block.
void SBVideoPreviewView::performBlockWhenReadyToDisplay(std::function<void()> block) {
  if (!block) return;
  playerReadyObserver_ = std::make_unique<SBVideoPreviewReadyObserver>();
  const auto self = std::static_pointer_cast<SBVideoPreviewView>(shared_from_this());
  playerReadyObserver_->isVideoPreviewReadyForPlay(self, [weak = weakSelf(), block = std::move(block)] {
    const auto self = weak.lock();
    if (!self || !self->player_) return;
    self->player_->prerollAtRate(1.0, [weak, block](bool) {
      const auto self = weak.lock();
      if (!self || !self->playerReadyObserver_) return;
      self->playerReadyObserver_->isVideoPreviewReadyForDisplay(self, [weak, block] {
        block();
        // The view is looked up again for the reset, because the block may have let it go.
        if (const auto self = weak.lock()) self->playerReadyObserver_.reset();
      });
    });
  });
}

void SBVideoPreviewView::play() {
  if (!player_) return;
  if (!isFirstPlay_) {
    setupProgressObserver();
    resumePlayback();
    return;
  }
  // Cleared before the waits, so a second call while they last takes the short way above and
  // resumes directly.
  isFirstPlay_ = false;
  player_->pause();
  setupProgressObserver();
  playerReadyObserver_ = std::make_unique<SBVideoPreviewReadyObserver>();
  const auto self = std::static_pointer_cast<SBVideoPreviewView>(shared_from_this());
  playerReadyObserver_->isVideoPreviewReadyForPlay(self, [weak = weakSelf()] {
    const auto self = weak.lock();
    if (!self || !self->player_) return;
    self->player_->prerollAtRate(1.0, [weak](bool) {
      const auto self = weak.lock();
      if (!self || !self->player_) return;
      // The first play always starts at the beginning, after a fixed delay.
      const double delay = SBCameraView::isBTHeadphoneAttached() ? firstPlayDelayBluetooth : firstPlayDelay;
      // Rate 1 is tied to a coming clock time: with the clock at 100 s and a delay of 0.5 s, item
      // time zero falls on 100.5 s. The preroll has loaded media ahead, so the start can keep that
      // time.
      self->player_->setRate(1.0, MediaTime::zero(), self->player_->masterClock()->currentTime() + delay);
    });
    // Put off to a later turn of the main queue, because this block runs from inside a method of
    // that very observer.
    DispatchQueue::main().async([weak] {
      if (const auto self = weak.lock()) self->playerReadyObserver_.reset();
    });
  });
}

void SBVideoPreviewView::pause() {
  if (player_) player_->pause();
}

void SBVideoPreviewView::resumePlayback() {
  if (player_) player_->play();
}

void SBVideoPreviewView::seekToTime(double seconds) {
  if (!player_) return;
  // Read before pause() brings the rate to 0.
  const bool wasPlaying = player_->rate() > 0;
  player_->pause();
  player_->seekToTime(milliseconds(seconds), MediaTime::zero(), MediaTime::zero(),
                      [weak = weakSelf(), wasPlaying](bool finished) {
                        if (const auto self = weak.lock(); self && finished && wasPlaying) self->resumePlayback();
                      });
}

void SBVideoPreviewView::setupProgressObserver() {
  if (!player_) return;
  // Later calls of play() come here again; without this the observers would pile up and report
  // progress several times.
  removeTimeObserver(progressObserver_);
  // A tenth of the scale over the scale makes an interval of 0.1 s.
  progressObserver_ =
      player_->addPeriodicTimeObserver(MediaTime(MediaTime::nanosecondScale / 10, MediaTime::nanosecondScale),
                                       [weak = weakSelf()](const MediaTime& time) {
                                         const auto self = weak.lock();
                                         if (self && self->progressBlock_)
                                           self->progressBlock_(self->progressSeconds(time));
                                       });
}

double SBVideoPreviewView::progressSeconds(const MediaTime& itemTime) const {
  const double seconds = itemTime.seconds();
  if (!isRecordingPreview_) return seconds;
  // The record preview's timeline leads the project by 5 s.
  const auto camera = camera_.lock();
  // With the 5 s lead, item time 12 s is 7 s of the project. Item time 3 s would be -2 s and is
  // held at the camera's start time, or at 0 without a camera.
  return std::max(camera ? camera->startRecordingPreviewTime() : 0.0, seconds - SBRecordPreviewTiming::projectStart);
}

// Sets the filter in three places: the project, the overlay picture and the instruction being
// played. A playing preview takes it up with the frames it composes next; a paused one composes
// none, so two seeks make it do so.
void SBVideoPreviewView::applyFilter(int filterType) {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (project) {
    project->setFilterType(quint32(filterType));
    overlayImage_ = platform::image::Image(halfSize(project->customFrameOverlayImageWithFilterType(filterType)));
    overlayFrameLayer_->setContents(overlayImage_.bitmap());
  }
  // A looping preview is shown unfiltered, so its instruction is left alone and the repaint is
  // skipped with it.
  SBVideoCompositionInstruction* instruction = playsUnfiltered_ ? nullptr : currentInstruction();
  if (instruction) instruction->setFilterType(filterType);
  if (!player_ || player_->rate() != 0 || !instruction) return;

  // Paused: the picture on screen is composed again with the new filter, by a seek
  // away and back while the compositor holds its last source picture.
  const double t = currentTime();
  const double duration = project ? project->duration() : totalPlayDuration();
  // One second on, or one back near the end: with a duration of 10 s, 4 s goes to 5 s and 9.5 s to
  // 8.5 s. With a duration of 1 s, 0.4 s goes to 0.
  const double target = t + 1 > duration ? std::max(0.0, t - 1) : t + 1;
  instruction->setUseLastVideoFrame(true);
  // Held by the last completion, so that the flag is lowered on the same instruction even if the
  // view or its item has gone by then.
  const auto composition = player_->currentItem()->videoComposition();
  player_->seekToTime(exactly(target), MediaTime::zero(), MediaTime::zero(), [weak = weakSelf(), t, composition](bool) {
    const auto self = weak.lock();
    if (!self || !self->player_) return;
    // Started from the first seek's completion, since a seek issued at once could replace the
    // first one before it had composed anything.
    self->player_->seekToTime(exactly(t), MediaTime::zero(), MediaTime::zero(), [composition](bool) {
      auto* held = dynamic_cast<SBVideoCompositionInstruction*>(composition->instructions.back().get());
      if (held) held->setUseLastVideoFrame(false);
    });
  });
}

void SBVideoPreviewView::addEmptyRecordingVideoViewsWithSkipFrame(const QRectF& skipFrame) {
  // Runs over a copy, because removing a layer changes the list.
  for (const auto& sublayer : std::vector(emptyGridsLayer_->sublayers())) sublayer->removeFromSuperlayer();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) return;
  const QRect skip = skipFrame.toRect();
  for (const auto& clip : project->clips()) {
    // Placeholders stand for clips without a sound file, except the one at skipFrame. Both
    // rectangles are rounded to whole numbers, so edges at 100.2 and 99.8 count as the same.
    if (!clip->audioURL().isEmpty() || clip->frame().toRect() == skip) continue;
    auto placeholder = std::make_shared<platform::ui::ShapeLayer>();
    placeholder->setFrame(clip->frame());
    if (project->isCustomFrame()) {
      placeholder->setPath(clip->framePath());
      placeholder->setFillColor(Qt::gray);
    } else {
      placeholder->setBackgroundColor(Qt::gray);
    }
    emptyGridsLayer_->addSublayer(placeholder);
  }
  overlayImage_ =
      platform::image::Image(halfSize(project->customFrameOverlayImageWithFilterType(int(project->filterType()))));
  overlayFrameLayer_->setContents(overlayImage_.bitmap());
}

void SBVideoPreviewView::highlightClip(const std::shared_ptr<SBClipAsset>& clip, bool) {
  // The former outline goes first, so that one clip is marked at a time.
  if (!overlayFrameLayer_->sublayers().empty()) overlayFrameLayer_->sublayers().front()->removeFromSuperlayer();
  auto outline = std::make_shared<platform::ui::ShapeLayer>();
  outline->setFrame(clip->frame());
  outline->setPath(clip->framePath());
  outline->setBackgroundColor(Qt::transparent);
  outline->setFillColor(Qt::transparent);
  outline->setStrokeColor(sbAppRedColor());
  outline->setLineWidth(10);
  overlayFrameLayer_->addSublayer(outline);
}

std::shared_ptr<const AudioMix> SBVideoPreviewView::detachAudioMix() {
  if (!player_ || !player_->currentItem()) return nullptr;
  auto mix = player_->currentItem()->audioMix();
  // The mix was read before it is cleared here: the returned reference is what lets the caller
  // keep the taps past the player's use of them.
  player_->currentItem()->setAudioMix(nullptr);
  return mix;
}

// Releases in order of dependence: first what could call back, then the instructions and taps
// reached through the current item, then the item and player, and after them the layers, the
// metronome and the pictures. It also works without a player.
void SBVideoPreviewView::teardown() {
  playerItemDidEndObserver_.reset();
  pause();
  removeTimeObserver(progressObserver_);
  removeTimeObserver(trimDidEndObserver_);
  selectedTrimTimeRange_ = nullptr;
  if (player_ && player_->currentItem() && player_->currentItem()->videoComposition()) {
    const auto& instructions = player_->currentItem()->videoComposition()->instructions;
    if (!instructions.empty()) {
      if (auto preview = std::dynamic_pointer_cast<SBVideoPreviewCompositionInstruction>(instructions.back())) {
        preview->teardown();
      } else if (auto merge = std::dynamic_pointer_cast<SBGridMergeCompositionInstruction>(instructions.back())) {
        merge->teardown();
      }
    }
  }
  // Has to come before the item is taken away: detachAudioMix reads the mix from the current item,
  // and without it the mix would not be kept for tapReleaseDelay.
  clipAudio_->teardownAudioTaps();
  if (player_) player_->replaceCurrentItem(nullptr);
  looper_.reset();
  playerReadyObserver_.reset();
  player_.reset();
  playerLayer().setPlayer(nullptr);
  if (liveRecordingLayer_) {
    liveRecordingLayer_->removeFromSuperlayer();
    liveRecordingLayer_->setSession(nullptr);
    liveRecordingLayer_.reset();
  }
  if (countdownSynchronizedLayer_) {
    countdownSynchronizedLayer_->removeFromSuperlayer();
    countdownSynchronizedLayer_.reset();
  }
  // The exchange empties the member first; a metronome that has already gone is skipped.
  if (const auto metronome = std::exchange(metronome_, {}).lock()) metronome->metronomePlayer().stop();
  camera_.reset();
  for (const auto& sublayer : {recordingLayer_, emptyGridsLayer_, overlayFrameLayer_}) {
    for (const auto& child : std::vector(sublayer->sublayers())) child->removeFromSuperlayer();
    sublayer->removeFromSuperlayer();
  }
  overlayFrameLayer_->setContents({});
  overlayImage_ = {};
  thumbnailGenerator_.reset();
  thumbnailCache_.reset();
}
