/*
 * Plays a segmented audio stream as one continuous item. Loading is a chain of asynchronous steps:
 * the playlist is fetched, its segments are listed and summed, the source prepares sound from the
 * start, and buildComposition wraps it in a composition, item and player. The callbacks hold this
 * object weakly, so a load in progress does not keep it alive. A step that fails ends the chain
 * with false to the ready block. Until the chain is through for the first time there is no player,
 * and the playback methods do nothing.
 */
#include "SonbrixKit/radio/SBHLSMediaPlayer.h"

#include "SonbrixKit/radio/Logging.h"
#include "SonbrixKit/radio/SBKitAudioTapProcessor.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Composition.h"
#include "platform/media/CompositionTrack.h"
#include "platform/media/HlsAudioSource.h"
#include "platform/media/HlsPlaylistLoader.h"
#include "platform/media/PlayerItem.h"

using platform::media::MediaTime;
using platform::media::PlayerItem;

namespace {
// A tap may still run on the audio thread just after its mix is detached.
constexpr double detachedMixLifetime = 1;
}  // namespace

// The output may be null: loadSegments then takes the format from the default output.
SBHLSMediaPlayer::SBHLSMediaPlayer(std::shared_ptr<platform::media::AudioOutput> output) : output_(std::move(output)) {}

SBHLSMediaPlayer::~SBHLSMediaPlayer() { teardown(); }

// The completion runs once the player has been built, which can be before the item is ready; on
// failure it is not called, and only the ready block hears of it.
void SBHLSMediaPlayer::loadHLSStreamURL(const QUrl& url, std::function<void()> completion) {
  startTime_ = platform::foundation::mainLoopTime();
  items_.clear();
  std::weak_ptr<SBHLSMediaPlayer> weak = weak_from_this();
  loader_ = platform::media::HlsPlaylistLoader::load(
      url, [weak, completion](std::optional<platform::media::HlsPlaylist> playlist,
                              const platform::foundation::Error& error) {
        const auto self = weak.lock();
        if (!self) return;
        self->loader_.reset();
        if (!playlist) {
          qCWarning(lcSonbrixRadio) << "The post's audio playlist cannot be read:" << error.description();
          return self->reportNotReady();
        }
        self->loadSegments(*playlist, completion);
      });
}

void SBHLSMediaPlayer::loadSegments(const platform::media::HlsPlaylist& playlist, std::function<void()> completion) {
  // Running sum of the durations: segments of 10, 10 and 4 s start at 0, 10 and 20, and the total
  // becomes 24 s.
  double start = 0;
  for (const platform::media::HlsSegment& segment : playlist.segments()) {
    auto item = std::make_shared<SBHLSMediaPlayerItem>();
    item->segment = segment;
    item->initialTime = start;
    items_.push_back(item);
    start += segment.duration;
  }
  duration_ = MediaTime::withSeconds(start, MediaTime::nanosecondScale);
  const auto output = output_ ? output_ : platform::media::AudioOutput::defaultOutput();
  // Without segments there is nothing to play, and without an output there is no format to create
  // the source with.
  if (items_.empty() || !output) return reportNotReady();
  // A source from an earlier load is stopped before its pointer is replaced.
  if (stream_) stream_->cancel();
  stream_ = platform::media::HlsAudioSource::create(playlist.segments(), output->format().sampleRate,
                                                    output->format().channelCount);
  std::weak_ptr<SBHLSMediaPlayer> weak = weak_from_this();
  // Sound for the beginning is fetched before anything is built, so a stream without any is
  // reported before a player is made for it.
  stream_->prepare(0, [weak, completion](bool hasSound) {
    const auto self = weak.lock();
    if (!self) return;
    if (!hasSound) return self->reportNotReady();
    self->buildComposition(completion);
  });
}

void SBHLSMediaPlayer::buildComposition(const std::function<void()>& completion) {
  auto composition = std::make_shared<platform::media::Composition>();
  const auto track = composition->addMutableTrack(platform::media::MediaType::Audio);
  platform::foundation::Error error;
  // One insertion covers the whole post, with the source supplying the sound of all segments.
  if (!track->insertTimeRange({MediaTime::zero(), duration_}, stream_, MediaTime::zero(), &error)) {
    qCWarning(lcSonbrixRadio) << "error" << error.description();
    return reportNotReady();
  }

  // The first item carries the player item and the tap for the whole stream; the others hold only
  // their segment and start time.
  const auto first = items_.front();
  std::shared_ptr<platform::media::AudioMix> mix;
  // A gain of 0 needs no processing, so the item then gets neither tap nor mix.
  if (replayGain_ != 0) {
    first->tap = std::make_shared<SBKitAudioTapProcessor>(replayGain_, replayPeak_);
    mix = std::make_shared<platform::media::AudioMix>();
    mix->inputParameters.push_back(*first->tap->audioMixInputParametersForTrack(track->trackID()));
  }
  // Ends the observation of an earlier item, so that its status is not taken for the new one's.
  statusObservation_.reset();
  first->item = PlayerItem::create(composition);
  if (mix) first->item->setAudioMix(mix);
  std::weak_ptr<SBHLSMediaPlayer> weak = weak_from_this();
  // Both observers are in place before the player is created, so a status change that it sets off
  // is not missed.
  statusObservation_ = first->item->observeStatus([weak](PlayerItem::Status status) {
    const auto self = weak.lock();
    if (!self || status == PlayerItem::Status::Unknown) return;
    qCDebug(lcSonbrixRadio) << "lapsed time" << platform::foundation::mainLoopTime() - self->startTime_;
    // Dropped at the first settled status, so the ready block is called once per item.
    self->statusObservation_.reset();
    if (self->performBlockOnReadyToPlay_) self->performBlockOnReadyToPlay_(status == PlayerItem::Status::ReadyToPlay);
  });
  endObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      PlayerItem::didPlayToEndTimeNotification, first->item.get(), nullptr,
      [weak](const platform::foundation::Notification&) {
        const auto self = weak.lock();
        if (self && self->performBlockOnFinishedPlaying_) self->performBlockOnFinishedPlaying_();
      });
  player_ = platform::media::Player::create(first->item, output_);
  // The player takes no action of its own at the end; what happens next is up to the finished
  // block.
  player_->setActionAtItemEnd(platform::media::Player::ActionAtItemEnd::None);
  // Comes last so that the caller can already use the player here, for example to set the
  // notification interval.
  if (completion) completion();
}

void SBHLSMediaPlayer::reportNotReady() {
  if (performBlockOnReadyToPlay_) performBlockOnReadyToPlay_(false);
}

void SBHLSMediaPlayer::play() {
  if (player_) player_->play();
}

void SBHLSMediaPlayer::pause() {
  if (player_) player_->pause();
}

bool SBHLSMediaPlayer::isPlaying() const { return player_ && player_->rate() > 0; }

// True only while the current item reports ready; having a player is not enough.
bool SBHLSMediaPlayer::isReadyToPlay() const {
  return player_ && player_->currentItem() && player_->currentItem()->status() == PlayerItem::Status::ReadyToPlay;
}

MediaTime SBHLSMediaPlayer::currentTime() const {
  if (!player_) return MediaTime::zero();
  // The composition holds every segment, so its time is the post's.
  return MediaTime::withSeconds(player_->currentTime().seconds(), MediaTime::nanosecondScale);
}

void SBHLSMediaPlayer::seekToProgressTime(double seconds) {
  seekToTime(MediaTime::withSeconds(seconds, MediaTime::nanosecondScale), nullptr);
}

void SBHLSMediaPlayer::seekToTime(const MediaTime& time, std::function<void(bool finished)> completion) {
  if (!player_) return;
  // Playback stops while sound for the target is fetched, and it is not resumed here: the caller
  // has to call play() again. Without a player the method returns before this, and the completion
  // is not called.
  player_->pause();
  std::weak_ptr<SBHLSMediaPlayer> weak = weak_from_this();
  // The source exists whenever the player does, since the player is built from it. The seek goes
  // ahead whatever prepare reports.
  stream_->prepare(time.seconds(), [weak, time, completion = std::move(completion)](bool) {
    const auto self = weak.lock();
    if (self && self->player_) self->player_->seekToTime(time, MediaTime::zero(), MediaTime::zero(), completion);
  });
}

void SBHLSMediaPlayer::removeTimeObserver() {
  if (player_ && timeObserver_) player_->removeTimeObserver(timeObserver_);
  // The handle is cleared even without a player, so it is not used on a later one.
  timeObserver_ = {};
}

void SBHLSMediaPlayer::setNotificationInterval(double interval, ProgressBlock block) {
  progressNotificationBlock_ = std::move(block);
  removeTimeObserver();
  // Without a player the block is stored but no observer is added, and building a player does not
  // add one later. Call this once the player exists, such as from the load's completion.
  if (!progressNotificationBlock_ || !player_) return;
  std::weak_ptr<SBHLSMediaPlayer> weak = weak_from_this();
  timeObserver_ = player_->addPeriodicTimeObserver(
      MediaTime::withSeconds(interval > 0 ? interval : 1, MediaTime::nanosecondScale), [weak](const MediaTime& time) {
        const auto self = weak.lock();
        if (self && self->progressNotificationBlock_) self->progressNotificationBlock_(std::max(time.seconds(), 0.0));
      });
}

void SBHLSMediaPlayer::teardown() {
  // Pausing and removing the observer come first, while the player is at hand; the blocks are then
  // emptied so that callbacks still under way find nothing to call.
  pause();
  removeTimeObserver();
  progressNotificationBlock_ = nullptr;
  performBlockOnReadyToPlay_ = nullptr;
  performBlockOnFinishedPlaying_ = nullptr;
  loader_.reset();
  if (stream_) stream_->cancel();
  statusObservation_.reset();
  endObservation_.reset();
  for (const auto& item : items_) {
    // Segments after the first have no player item, and neither has the first if loading did not
    // get that far.
    if (!item->item) continue;
    auto mix = item->item->audioMix();
    item->item->setAudioMix(nullptr);
    // The empty block exists for its capture: it holds the mix for one more second after it was
    // detached.
    platform::foundation::DispatchQueue::main().asyncAfter(detachedMixLifetime, [mix] {});
  }
  items_.clear();
}
