// The record preview: the project behind the live camera on a timeline with a
// 5-second lead, the other takes' sound, the song or the metronome, the count-in
// digits, and the start at an exact time of the camera's audio clock.
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureVideoPreviewLayer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaClock.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/VideoComposition.h"
#include "platform/ui/render/SynchronizedLayer.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "studio/audio/SBClipEffectMetadata.h"
#include "studio/audio/SBMetronomeMixer.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/preview/Logging.h"
#include "studio/preview/SBCameraViewFrameReceiver.h"
#include "studio/preview/SBRecordPreviewComposition.h"
#include "studio/preview/SBVideoPreviewReadyObserver.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraCountDownLayer.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBMetronome.h"
#include "studio/recording/SBRecordPreviewTiming.h"
#include "studio/songs/SBMusicSongDictionary.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using platform::foundation::DispatchQueue;
using platform::media::Asset;
using platform::media::AssetTrack;
using platform::media::AudioMix;
using platform::media::AudioMixInputParameters;
using platform::media::Composition;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using platform::media::MediaType;
using platform::media::PlayerItem;

namespace {

// loadVocalyne plays this bundled movie when the project has no video, or one that can't be
// opened, has no picture track or is shorter than shortestProjectVideo.
const QString silenceClipName = QStringLiteral("silenceClip");
const QString silenceClipType = QStringLiteral("mov");
const QString showAnimationKey = QStringLiteral("show");
// In seconds: a video of 0.8 s is replaced by the bundled clip, one of exactly 1.0 s is kept.
constexpr double shortestProjectVideo = 1.0;

// Beat times seldom fall on whole milliseconds: at 130 BPM a beat is 60/130 = 0.461538 s, which a
// scale of 1000 would turn into 0.461 or 0.462, and the error would show in where clicks land.
MediaTime videoPreviewViewRecordingExactly(double seconds) {
  return MediaTime::withSeconds(seconds, MediaTime::nanosecondScale);
}

// The file's audio tracks with the asset, or null when it has none or cannot be read.
std::shared_ptr<const Asset> openAudio(const QUrl& url) {
  // A plain path without a scheme isn't a local-file URL to Qt, so its text is taken as the path;
  // a web address then fails the isFile test and gives null.
  const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
  if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
  auto asset = Asset::open(path, nullptr);
  if (!asset || asset->tracksWithMediaType(MediaType::Audio).empty()) return nullptr;
  return asset;
}

// A failed insertion is logged and not passed on, so the preview is still built without that span.
void videoPreviewViewRecordingInsert(platform::media::CompositionTrack& target, const MediaTimeRange& range,
                                     const Asset& asset, const AssetTrack& track, const MediaTime& at) {
  platform::foundation::Error error;
  if (!target.insertTimeRange(range, asset, track, at, &error))
    qCWarning(lcPreview) << "Record preview: a span of" << asset.path()
                         << "could not be placed:" << error.description();
}

// The input parameters of a composition track: from the tap when there is one, else plain.
AudioMixInputParameters parametersFor(const platform::media::CompositionTrack& track,
                                      const std::shared_ptr<SBAudioTapProcessor>& tap) {
  AssetTrack compositionTrack;  // mix parameters are found by the composition track's id
  compositionTrack.trackId = track.trackID();
  compositionTrack.mediaType = MediaType::Audio;
  if (tap) {
    // The tap may have no parameters to give; the plain ones below then carry the track id, and
    // the callers set the volume in both cases.
    if (auto parameters = tap->audioMixInputParametersForTrack(&compositionTrack)) return *parameters;
  }
  AudioMixInputParameters plain;
  plain.trackId = track.trackID();
  return plain;
}

bool isCataloguePreviewSong(const SBVocalyneSettings& settings) {
  return settings.musicAttributes().value(SBMusicSongKeys::isPreviewTrack).toBool();
}

bool songPlaysOnRecord(const SBVocalyneSettings& settings) {
  return settings.musicPlayOnRecord() && !settings.musicSongURL().isEmpty();
}

}  // namespace

// What the load reads off the main thread: the project video and the other takes' files.
struct SBVideoPreviewView::RecordSources {
  // Made only for takes with a volume above 0 whose file opened with an audio track, so asset is
  // never null here.
  struct Take {
    std::shared_ptr<const Asset> asset;
    QString spotID;
    double volume = 0;
  };
  // Null only if the bundled clip failed to open too; buildRecordPreview then gives up.
  std::shared_ptr<const Asset> video;
  std::vector<Take> takes;
};

// Runs in three stages: views, camera layer and the list of files on the calling thread, opening
// the files on a background queue, then buildRecordPreview on the main queue. If the view is
// destroyed meanwhile, the completion is not called.
void SBVideoPreviewView::loadVocalyne(const std::shared_ptr<SBVocalyneAsset>& project, SBCameraView& camera,
                                      std::function<void()> completion) {
  qCInfo(lcPreview) << "Recording playback";
  // Set before attachLiveCamera, whose last call, updateDeviceOrientation, reads the camera
  // through this weak pointer.
  camera_ = std::static_pointer_cast<SBCameraView>(camera.weak_from_this().lock());
  const auto clip = camera.clipAsset();
  addEmptyRecordingVideoViewsWithSkipFrame(clip ? clip->frame() : QRectF());
  attachLiveCamera(camera, project, clip);

  struct Entry {
    QUrl url;
    QString spotID;
    double volume = 0;
  };
  std::vector<Entry> entries;
  const bool stereo = SBVocalyneSettings::sharedSettings().audioInputPan() != 0;
  for (const auto& take : project->sortedClips()) {
    const QUrl url = stereo ? take->filteredStereoAudioURL() : take->filteredAudioURL();
    // A silent take, or one without a filtered file, gets neither a track nor a tap.
    if (take->volume() > 0 && !url.isEmpty()) entries.push_back({url, take->spotID(), take->volume()});
  }
  const QUrl video = project->videoURL();
  DispatchQueue::global().async(
      [weak = weakSelf(), project, video, entries = std::move(entries), completion = std::move(completion)] {
        RecordSources sources;
        if (!video.isEmpty()) sources.video = Asset::open(video.toLocalFile(), nullptr);
        if (!sources.video || sources.video->tracksWithMediaType(MediaType::Video).empty() ||
            sources.video->duration().seconds() < shortestProjectVideo) {
          const QUrl silence = platform::foundation::Bundle::main().urlForResource(silenceClipName, silenceClipType);
          sources.video = Asset::open(silence.toLocalFile(), nullptr);
        }
        for (const Entry& entry : entries) {
          if (auto asset = openAudio(entry.url))
            sources.takes.push_back({std::move(asset), entry.spotID, entry.volume});
        }
        DispatchQueue::main().async([weak, sources = std::move(sources), project, completion] {
          if (const auto self = weak.lock()) self->buildRecordPreview(sources, project, completion);
        });
      });
}

// Makes a new layer on the camera's session but doesn't add it to the view; buildRecordPreview
// does that once the player is ready to display, so the camera doesn't show ahead of the project.
void SBVideoPreviewView::attachLiveCamera(SBCameraView& camera, const std::shared_ptr<SBVocalyneAsset>& project,
                                          const std::shared_ptr<SBClipAsset>& clip) {
  if (liveRecordingLayer_) liveRecordingLayer_->removeFromSuperlayer();
  liveRecordingLayer_ = std::make_shared<platform::capture::CaptureVideoPreviewLayer>(camera.captureSession());
  liveRecordingLayer_->setVideoGravity(platform::ui::VideoGravity::ResizeAspectFill);
  auto& connection = liveRecordingLayer_->connection();
  const bool shaped = project->isCustomFrame();
  if (connection.isVideoMirroringSupported()) {
    // A shaped cell shows the camera as filmed; a rectangle mirrors the front camera like a looking glass.
    connection.setAutomaticallyAdjustsVideoMirroring(!shaped);
    // Mirroring can be set by hand only after the automatic setting is off, hence the order.
    if (shaped) connection.setVideoMirrored(false);
  }
  // Aspect fill can scale the picture past the cell's edges; without clipping it would cover what
  // lies beside the cell.
  liveRecordingLayer_->setMasksToBounds(true);
  if (clip) placeLiveCamera(clip, shaped);
  updateDeviceOrientation();
}

void SBVideoPreviewView::placeLiveCamera(const std::shared_ptr<SBClipAsset>& clip, bool shaped) {
  liveRecordingLayer_->setFrame(clip->frame());
  if (!shaped) {
    // A mask from an earlier shaped cell would go on cutting the rectangle.
    liveRecordingLayer_->setMask(nullptr);
    return;
  }
  auto mask = std::make_shared<platform::ui::ShapeLayer>();
  // A mask lives in its layer's own coordinates, so it takes the bounds, which are right only
  // after setFrame above, and framePath counts from the cell's corner.
  mask->setFrame(liveRecordingLayer_->bounds());
  mask->setPath(clip->framePath());
  mask->setFillColor(Qt::black);
  liveRecordingLayer_->setMask(std::move(mask));
}

// Puts the takes' sound and the background on one composition, starts the item, and waits until it
// can be displayed before showing the camera and posting the completion.
void SBVideoPreviewView::buildRecordPreview(const RecordSources& sources,
                                            const std::shared_ptr<SBVocalyneAsset>& project,
                                            std::function<void()> completion) {
  const auto camera = camera_.lock();
  if (!camera || !sources.video) {
    // The camera view goes on loading; without a player the preview reports it is not previewing.
    qCWarning(lcPreview) << "Record preview: no camera view or no project video to play";
    if (completion) DispatchQueue::main().async(completion);
    return;
  }
  const AssetTrack videoTrack = sources.video->tracksWithMediaType(MediaType::Video).back();
  const double projectLength = project->originalDuration();
  const MediaTimeRange span{MediaTime::zero(), videoPreviewViewRecordingExactly(projectLength)};
  auto composition = std::make_shared<Composition>();
  std::vector<AudioMixInputParameters> parameters;
  // The takes are shifted by this lead: a sound at 0 s in a take is heard at 5 s of the item,
  // which leaves room for the count-in.
  const MediaTime lead = MediaTime::withSeconds(SBRecordPreviewTiming::projectStart, 1000);
  const auto& settings = SBVocalyneSettings::sharedSettings();
  const double clipGain = camera->hasMonitorTap() ? settings.audioMonitorRecordedClipVolume() : 1.0;
  // Taps of the previous build go before the loop adopts the new ones; done later, this would tear
  // those down too.
  clipAudio_->teardownAudioTaps();

  for (const auto& take : sources.takes) {
    const AssetTrack source = take.asset->tracksWithMediaType(MediaType::Audio).back();
    const auto track = composition->addMutableTrack(MediaType::Audio);
    videoPreviewViewRecordingInsert(*track, source.timeRange, *take.asset, source, lead);
    const auto tap = camera->addVideoClipTap(take.spotID);
    clipAudio_->adoptAudioTap(tap);
    AudioMixInputParameters input = parametersFor(*track, tap);
    // With a monitor tap, a clip setting of 0.5 and a take at 0.8 give 0.4; without one the take
    // keeps 0.8.
    input.volume = clipGain * take.volume;
    parameters.push_back(std::move(input));
  }
  // Has to come after the takes: updateSongVolumeForRoute takes the last entry of the mix to be
  // the song.
  addBackgroundMusic(*composition, parameters, camera->addMetronomeTap(), projectLength);

  const SBRecordPreviewComposition::Project shape{project->dimension(), project->blackVideo().toLocalFile()};
  auto videoComposition =
      SBRecordPreviewComposition::videoCompositionWithTrack(sources.video, videoTrack, *composition, span, {}, {}, {},
                                                            std::make_shared<SBCameraViewFrameReceiver>(camera), shape);
  auto item = PlayerItem::create(composition);
  item->setVideoComposition(std::move(videoComposition));
  item->setAudioMix(std::make_shared<AudioMix>(AudioMix{std::move(parameters)}));
  startItem(item, false);

  // The layer's time is tied to one player item, so each build needs a new one; addCountInLayers
  // fills it later.
  if (countdownSynchronizedLayer_) countdownSynchronizedLayer_->removeFromSuperlayer();
  countdownSynchronizedLayer_ = std::make_shared<platform::ui::SynchronizedLayer>();
  countdownSynchronizedLayer_->setPlayerItem(item);
  countdownSynchronizedLayer_->setFrame(bounds());
  layer().addSublayer(countdownSynchronizedLayer_);

  performBlockWhenReadyToDisplay([weak = weakSelf(), completion = std::move(completion)] {
    const auto self = weak.lock();
    if (!self) return;
    const auto camera = self->camera_.lock();
    if (self->liveRecordingLayer_) self->recordingLayer_->addSublayer(self->liveRecordingLayer_);
    if (camera && camera->clipAsset()) self->highlightClip(camera->clipAsset(), false);
    if (completion) DispatchQueue::main().async(completion);
  });
}

// Adds at most one track and one mix entry: the song if it plays on record, otherwise the
// metronome, from its loop file or, when that doesn't open, from single tick and tock sounds.
void SBVideoPreviewView::addBackgroundMusic(Composition& composition, std::vector<AudioMixInputParameters>& parameters,
                                            const std::shared_ptr<SBAudioTapProcessor>& tap, double projectLength) {
  const auto& settings = SBVocalyneSettings::sharedSettings();
  const auto camera = camera_.lock();
  const double gain = camera && camera->hasMonitorTap() ? settings.audioMonitorMetronomeVolume() : 1.0;
  const bool countIn = settings.useCountDownTimerForRecord();

  if (songPlaysOnRecord(settings)) {
    const auto song = openAudio(settings.musicSongURL());
    // A song that can't be opened leaves the background silent; the metronome doesn't take its
    // place.
    if (!song) return;
    const AssetTrack source = song->tracksWithMediaType(MediaType::Audio).back();
    const auto placement = SBRecordPreviewTiming::songPlacement(settings.musicStartTime(), countIn, projectLength,
                                                                source.timeRange.end().seconds());
    const auto track = composition.addMutableTrack(MediaType::Audio);
    const MediaTime from = videoPreviewViewRecordingExactly(placement.sourceStart);
    // A range is a start and a length, so the end is turned into a length: from 12 s to 42 s gives
    // 30 s.
    videoPreviewViewRecordingInsert(*track, {from, videoPreviewViewRecordingExactly(placement.sourceEnd) - from}, *song,
                                    source, videoPreviewViewRecordingExactly(placement.itemTime));
    AudioMixInputParameters input = parametersFor(*track, tap);
    // On the speaker a catalogue song is placed at volume 0, not left out, so
    // updateSongVolumeForRoute can turn it up if the output has changed by the start.
    double volume = isCataloguePreviewSong(settings) && SBCameraView::isSpeakerOutput() ? 0 : settings.musicVolume();
    if (tap) volume *= tap->volume();
    input.volume = volume * gain;
    parameters.push_back(std::move(input));
    return;
  }
  if (!settings.metronomePlayOnRecord()) return;

  const double bpm = static_cast<double>(settings.metronomeBPM());
  // The item's time counts from the start of the lead, so a 20 s project ends at 25 s.
  const MediaTime end = videoPreviewViewRecordingExactly(projectLength + SBRecordPreviewTiming::projectStart);
  std::shared_ptr<platform::media::CompositionTrack> track;
  if (const auto loop = openAudio(settings.metronomeAudioURL())) {
    const AssetTrack source = loop->tracksWithMediaType(MediaType::Audio).back();
    track = composition.addMutableTrack(MediaType::Audio);
    MediaTime cursor = videoPreviewViewRecordingExactly(SBRecordPreviewTiming::metronomeLoopStart(bpm, countIn));
    const double loopLength = source.timeRange.duration.seconds();
    // With an end at 25 s and an 8 s loop this is floor(3.125) = 3 copies. An empty loop gives 0
    // and avoids the division by zero.
    const int copies = loopLength > 0 ? static_cast<int>(std::floor(end.seconds() / loopLength)) : 0;
    for (int i = 0; i < copies; ++i) {
      videoPreviewViewRecordingInsert(*track, source.timeRange, *loop, source, cursor);
      // Taking the track's own end, not adding loopLength, keeps rounding from opening gaps
      // between copies.
      cursor = track->duration();
    }
    // The last copy is cut at the project's end.
    const MediaTime rest = end - cursor;
    // Were the loop to start at 0 s, the three copies would end at 24 s and 1 s would be added
    // here. A later start leaves less, and nothing is added when the rest is zero or negative.
    if (rest.isNumeric() && rest > MediaTime::zero())
      videoPreviewViewRecordingInsert(*track, {source.timeRange.start, rest}, *loop, source, cursor);
  } else {
    const auto tick = openAudio(SBMetronomeMixer::urlForTick());
    const auto tock = openAudio(SBMetronomeMixer::urlForTock());
    // Both sounds are checked before the track is made, so a failure leaves no empty track behind.
    if (!tick || !tock) return;
    const AssetTrack tickTrack = tick->tracksWithMediaType(MediaType::Audio).back();
    const AssetTrack tockTrack = tock->tracksWithMediaType(MediaType::Audio).back();
    track = composition.addMutableTrack(MediaType::Audio);
    const int signature = static_cast<int>(settings.metronomeSignature());
    for (const auto& click : SBRecordPreviewTiming::metronomeClicks(bpm, signature, countIn, projectLength)) {
      if (click.accented) {
        videoPreviewViewRecordingInsert(*track, tickTrack.timeRange, *tick, tickTrack,
                                        videoPreviewViewRecordingExactly(click.time));
      } else {
        videoPreviewViewRecordingInsert(*track, tockTrack.timeRange, *tock, tockTrack,
                                        videoPreviewViewRecordingExactly(click.time));
      }
    }
  }
  // Reached by the two metronome paths; a song or an early return leaves the mark alone.
  if (tap) tap->setIsMetronome(true);
  AudioMixInputParameters input = parametersFor(*track, tap);
  input.volume = (tap ? tap->volume() : 1.0) * gain;
  parameters.push_back(std::move(input));
}

// Steps in order: song volume, count-in digits, wait for the item to be ready, exact seek,
// preroll, completion. The completion is posted to the main queue after the preroll, so the timed
// start belongs after it; it isn't called if the view or player goes away before the preroll.
void SBVideoPreviewView::prepareToRecordAtStartTime(double startTime, std::function<void()> completion) {
  updateSongVolumeForRoute();
  addCountInLayers(startTime);
  playerReadyObserver_ = std::make_unique<SBVideoPreviewReadyObserver>();
  const auto self = std::static_pointer_cast<SBVideoPreviewView>(shared_from_this());
  playerReadyObserver_->isVideoPreviewReadyForPlay(self, [weak = weakSelf(), startTime, completion] {
    const auto self = weak.lock();
    if (!self || !self->player_) return;
    // Dropped after this block: dropping it here would destroy the running block.
    DispatchQueue::main().async([weak] {
      if (const auto self = weak.lock()) self->playerReadyObserver_.reset();
    });
    // Zero tolerance makes the seek aim at startTime itself; with slack it could stop at a nearby
    // frame and the count-in would be off.
    self->player_->seekToTime(videoPreviewViewRecordingExactly(startTime), MediaTime::zero(), MediaTime::zero(),
                              [weak, completion](bool finished) {
                                qCInfo(lcPreview, "seek result %d", int(finished));
                                const auto self = weak.lock();
                                if (!self || !self->player_) return;
                                // Preroll loads media for rate 1 ahead of time, so the later start
                                // at a fixed clock time isn't held up by loading.
                                self->player_->prerollAtRate(1.0, [completion](bool prerolled) {
                                  qCInfo(lcPreview, "prerollAtRate %d", int(prerolled));
                                  if (completion) DispatchQueue::main().async(completion);
                                });
                              });
  });
}

// The output may have changed between speaker and headphones since the item was built, so the
// catalogue song's volume is checked again just before recording.
void SBVideoPreviewView::updateSongVolumeForRoute() {
  const auto& settings = SBVocalyneSettings::sharedSettings();
  if (!songPlaysOnRecord(settings) || !isCataloguePreviewSong(settings)) return;
  if (!player_ || !player_->currentItem() || !player_->currentItem()->audioMix()) return;
  const auto& mix = *player_->currentItem()->audioMix();
  if (mix.inputParameters.empty()) return;
  const double volume = mix.inputParameters.back().volumeAtTime(MediaTime::zero());
  const bool speaker = SBCameraView::isSpeakerOutput();
  // Already right: silent on the speaker, or audible off it. The mix in use is then left
  // untouched.
  if ((speaker && volume <= 0) || (!speaker && volume > 0)) return;
  auto rebuilt = std::make_shared<AudioMix>(mix);
  auto& song = rebuilt->inputParameters.back();
  song.volume = speaker ? 0 : settings.musicVolume();
  // Changes over time left in the entry would override the single level just set.
  song.volumeChanges.clear();
  player_->currentItem()->setAudioMix(std::move(rebuilt));
}

// Can run again for a new start: the old digits are removed and new ones made for startTime.
// Without a layer from buildRecordPreview it does nothing.
void SBVideoPreviewView::addCountInLayers(double startTime) {
  if (!countdownSynchronizedLayer_) return;
  // Loops over a copy because removing a digit changes the layer's own list.
  for (const auto& digit : std::vector(countdownSynchronizedLayer_->sublayers())) digit->removeFromSuperlayer();
  const auto& settings = SBVocalyneSettings::sharedSettings();
  const auto digits =
      SBRecordPreviewTiming::countInDigits(startTime, settings.useCountDownTimerForRecord(),
                                           settings.metronomePlayOnRecord(), double(settings.metronomeBPM()));
  const QRectF area = countdownSynchronizedLayer_->bounds();
  const double side = std::min(area.width(), area.height()) / 2;
  for (const auto& digit : digits) {
    auto layer = std::make_shared<SBCameraCountDownLayer>(QRectF(0, 0, side, side));
    layer->setPosition(area.center());
    layer->setAttributedStringWithString(digit.text);
    // Hidden is the resting state, so a digit whose beat is over, or not yet reached, doesn't
    // show.
    layer->setHidden(true);
    // Shown only while the item plays through its own beat.
    countdownSynchronizedLayer_->addHiddenAnimation(layer, showAnimationKey, {digit.begin, digit.duration, false});
    countdownSynchronizedLayer_->addSublayer(layer);
  }
}

// Without a player the clock is not kept for a later one, so the player has to exist first.
void SBVideoPreviewView::setPlayerMasterClock(std::shared_ptr<platform::media::MediaClock> clock) {
  if (player_) player_->setMasterClock(std::move(clock));
}

// Starts the prepared item so that metronomeStartTime on its timeline meets referenceTime on the
// clock. The progress observer is set up first; without a handler or a player nothing starts.
void SBVideoPreviewView::startRecordPreviewAfter(double, std::shared_ptr<const platform::media::MediaClock>,
                                                 const MediaTime& referenceTime, double metronomeStartTime,
                                                 std::function<void()> countdownHandler) {
  qCInfo(lcPreview) << "metronome start time" << metronomeStartTime;
  setupProgressObserver();
  if (!countdownHandler || !player_) return;
  isRecordingPreview_ = true;
  // From the speaker the preview could be picked up by the microphone, so it is muted unless the
  // setting allows it. Playing at volume 0 keeps the picture and the digits running.
  const bool heard =
      !SBCameraView::isSpeakerOutput() || SBVocalyneSettings::sharedSettings().inputWithoutHeadphonesRecordOn();
  player_->setVolume(heard ? 1.0f : 0.0f);
  // With metronomeStartTime 3 and referenceTime 100, the item is at 3 s when the clock shows 100,
  // and the project, 5 s in, begins at 102.
  player_->setRate(1.0, videoPreviewViewRecordingExactly(metronomeStartTime), referenceTime.seconds());
}

void SBVideoPreviewView::stopRecordPreview() {
  if (SBVocalyneSettings::sharedSettings().metronomePlayOnRecord()) {
    if (const auto metronome = metronome_.lock()) metronome->metronomePlayer().stop();
  }
  if (!player_) return;
  player_->pause();
  player_->seekToTime(MediaTime::zero(), MediaTime::zero(), MediaTime::zero());
}

// Moves the recording to another cell without rebuilding the item: the camera layer is placed anew
// and muting goes through the taps.
void SBVideoPreviewView::updateRecordingClip(const std::shared_ptr<SBClipAsset>& clip) {
  if (!clip) return;
  addEmptyRecordingVideoViewsWithSkipFrame(clip->frame());
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (liveRecordingLayer_) placeLiveCamera(clip, project && project->isCustomFrame());
  // The cell being recorded is silent; every other take is heard.
  for (const auto& tap : clipAudio_->audioTaps()) {
    const QVariant spotID = tap->metadata().value(SBClipEffectMetadata::spotIDKey);
    // Set either way for each tap: going from cell A to B mutes B and lifts the mute from A. A tap
    // without a spot id stays audible.
    tap->setMute(spotID.isValid() && spotID.toString() == clip->spotID());
  }
  highlightClip(clip, false);
}

void SBVideoPreviewView::updateDeviceOrientation() {
  if (!liveRecordingLayer_) return;
  const auto camera = camera_.lock();
  const int orientation = camera ? camera->deviceOrientation() : 0;
  // Both landscape orientations keep their numbers (3 and 4); anything else is portrait.
  const bool landscape = orientation == 3 || orientation == 4;
  liveRecordingLayer_->connection().setVideoOrientation(
      landscape ? orientation : int(platform::capture::CaptureConnection::Portrait));
}

// Depends on the camera session running, not on the player's rate: a paused preview still counts.
bool SBVideoPreviewView::isPreviewing() const {
  return player_ && liveRecordingLayer_ && liveRecordingLayer_->session() &&
         liveRecordingLayer_->session()->isRunning();
}
