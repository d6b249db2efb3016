/*
 * Connects the effect chain of one track to an audio mix. A caller asks for mix parameters and
 * gets a tap, whose callbacks bring the processor its format, its buffers and its release.
 * Preparing loads the stored metadata into the current chain; processing then silences the buffer,
 * renders the chain or, without a chain, may apply replay gain. Chain, metadata, clip URL and
 * format share one mutex and are handed out as copies, while the number of live taps is kept apart
 * on a serial queue.
 */
#include "studio/audio/SBAudioTapProcessor.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "studio/audio/SBAudioTapFilter.h"
#include "studio/audio/SBClipEffectMetadata.h"

#include <algorithm>
#include <cmath>

using platform::foundation::DispatchQueue;

// The tap a mix holds for one track. From init to finalize it keeps its
// processor alive and counts as a live tap; in between it hands the processor
// each buffer together with the chain captured at prepare, so the audio thread
// never touches a chain that the main thread is replacing. A tap let go without
// a finalize finalizes itself, so the live count follows ownership.
class SBAudioTapProcessor::Tap final : public platform::media::AudioProcessingTap {
 public:
  // Only a weak reference until init, so mix parameters that are never played do not keep the
  // processor alive.
  explicit Tap(std::weak_ptr<SBAudioTapProcessor> client) : client_(std::move(client)) {}
  // Covers a tap destroyed without finalize; after a finalize, letGo finds live_ false and does
  // nothing.
  ~Tap() override { letGo(); }

  void init() override {
    // A repeated init is ignored, so one live tap is counted once.
    if (live_) return;
    live_ = true;
    // When the processor is already gone this stays null: the tap still counts as live, but its
    // other callbacks do nothing and its latency is 0.
    processor_ = client_.lock();
    SBAudioTapProcessor::tapCounterPlus();
  }

  void prepare(const platform::media::TapFormat& format, int maxFrames) override {
    if (!processor_) return;
    {
      // Held only for this assignment, because loadInitialFormat and audioFilter lock the same
      // mutex themselves.
      std::lock_guard lock(processor_->mutex_);
      processor_->format_ = format;
    }
    processor_->loadInitialFormat(format, maxFrames);
    // Null when the processor has no chain; process then only mutes or applies replay gain.
    filter_ = processor_->audioFilter();
  }

  void process(float* const* channels, int channelCount, int frameCount) override {
    if (processor_) processor_->process(filter_.get(), channels, channelCount, frameCount);
  }

  // A muted take plays no chain, so it lags nothing; heard again, it is fed
  // ahead once more before its first sound.
  int latencyFrames() override { return processor_ && filter_ && !processor_->mute() ? filter_->latencyFrames() : 0; }

  // Also called by letGo, so it can run a second time after the mix has called it; filter_ is then
  // already empty.
  void unprepare() override {
    if (processor_) processor_->unload();
    filter_.reset();
  }

  void finalize() override { letGo(); }

 private:
  // The order matters: unprepare still needs processor_, and the reset may destroy the processor
  // if this was its last owner. The counter is static, so it can be lowered after that.
  void letGo() {
    if (!live_) return;
    live_ = false;
    unprepare();
    processor_.reset();
    SBAudioTapProcessor::tapCounterMinus();
  }

  std::weak_ptr<SBAudioTapProcessor> client_;
  std::shared_ptr<SBAudioTapProcessor> processor_;
  std::shared_ptr<SBAudioTapFilter> filter_;
  // Set by init and cleared by the first finalize; the mix never calls the two at once.
  bool live_ = false;
};

SBAudioTapProcessor::SBAudioTapProcessor() = default;
SBAudioTapProcessor::~SBAudioTapProcessor() = default;

// Converts decibels to a linear factor, as 0.05 is 1/20: 0 gives 1, 20 gives 10 and -6 gives about
// 0.5.
double SBAudioTapProcessor::replayGainScale() const { return std::pow(10.0, replayGain_ * 0.05); }

namespace {
// Takes the chain as a shared pointer, which keeps it alive during the call even if it is being
// replaced; without a chain the value reads 0.
template <typename Getter>
double chainValue(const std::shared_ptr<SBAudioTapFilter>& filter, Getter getter) {
  return filter ? ((*filter).*getter)() : 0.0;
}
}  // namespace

double SBAudioTapProcessor::volume() const { return chainValue(audioFilter(), &SBAudioTapFilter::volume); }
double SBAudioTapProcessor::pan() const { return chainValue(audioFilter(), &SBAudioTapFilter::pan); }
double SBAudioTapProcessor::echo() const { return chainValue(audioFilter(), &SBAudioTapFilter::echo); }
double SBAudioTapProcessor::pitch() const { return chainValue(audioFilter(), &SBAudioTapFilter::pitch); }
double SBAudioTapProcessor::reverb() const { return chainValue(audioFilter(), &SBAudioTapFilter::reverb); }

// This and the setters below act on the current chain only. Without one the value is dropped, and
// it is not written to the metadata, so the next prepare loads the metadata's value over it.
void SBAudioTapProcessor::setVolume(double volume) {
  if (auto filter = audioFilter()) filter->setVolume(volume);
}
void SBAudioTapProcessor::setPan(double pan) {
  if (auto filter = audioFilter()) filter->setPan(pan);
}
void SBAudioTapProcessor::setEcho(double echo) {
  // The chain wants milliseconds, so the caller's value is scaled on the way in; echo() returns
  // the chain's value without scaling it back. Pitch and reverb work the same way.
  if (auto filter = audioFilter()) filter->setEcho(echo * SBClipEffectMetadata::echoDecayMillisecondsScale);
}
void SBAudioTapProcessor::setPitch(double pitch) {
  if (auto filter = audioFilter()) filter->setPitch(pitch * SBClipEffectMetadata::pitchCentsScale);
}
void SBAudioTapProcessor::setReverb(double reverb) {
  if (auto filter = audioFilter()) filter->setReverb(reverb * SBClipEffectMetadata::reverbPercentScale);
}

std::optional<QVariantMap> SBAudioTapProcessor::noiseGate() const {
  auto filter = audioFilter();
  return filter ? filter->noiseGate() : std::nullopt;
}
std::optional<QVariantMap> SBAudioTapProcessor::compression() const {
  auto filter = audioFilter();
  return filter ? filter->compression() : std::nullopt;
}
std::optional<QVariantMap> SBAudioTapProcessor::eq() const {
  auto filter = audioFilter();
  return filter ? filter->eq() : std::nullopt;
}
void SBAudioTapProcessor::setNoiseGate(const std::optional<QVariantMap>& noiseGate) {
  if (auto filter = audioFilter()) filter->setNoiseGate(noiseGate);
}
void SBAudioTapProcessor::setCompression(const std::optional<QVariantMap>& compression) {
  if (auto filter = audioFilter()) filter->setCompression(compression);
}
void SBAudioTapProcessor::setEq(const std::optional<QVariantMap>& eq) {
  if (auto filter = audioFilter()) filter->setEq(eq);
}

void SBAudioTapProcessor::loadInitialFormat(const platform::media::TapFormat& format, int maxFrames) {
  auto filter = audioFilter();
  if (!filter) return;
  // The units get their format before their settings.
  filter->loadInitialFormat(format, maxFrames);
  // One copy serves all the reads below, so a concurrent setMetadata cannot mix old and new values
  // in one load.
  const QVariantMap metadata = this->metadata();
  using Keys = SBClipEffectMetadata;
  // These go straight to the chain rather than through this class's setters, which would scale
  // pitch, reverb and echo again.
  filter->setVolume(Keys::volume(metadata));
  filter->setPan(Keys::pan(metadata));
  filter->setPitch(Keys::pitchCents(metadata));
  filter->setReverb(Keys::reverbPercent(metadata));
  filter->setEcho(Keys::echoDecayMilliseconds(metadata));
  filter->setNoiseGate(Keys::dictionary(metadata, Keys::noiseGateKey));
  filter->setCompression(Keys::dictionary(metadata, Keys::audioCompressionKey));
  filter->setEq(Keys::dictionary(metadata, Keys::audioEQKey));
}

void SBAudioTapProcessor::unload() {
  if (auto filter = audioFilter()) filter->unload();
}

// The chain comes from the tap that captured it, so rendering neither takes the mutex nor sees a
// replacement before the next prepare. Mute is tested first and wins over both the chain and
// replay gain.
void SBAudioTapProcessor::process(SBAudioTapFilter* filter, float* const* channels, int channelCount, int frames) {
  if (mute_) {
    for (int c = 0; c < channelCount; ++c) std::fill_n(channels[c], frames, 0.0f);
    // A muted take costs no effect work; heard again, its chain starts afresh
    // instead of playing the pitch shifter's lag and the tails held from before.
    if (filter) filter->bypassAudio();
    return;
  }
  if (filter) {
    filter->renderAudio(channels, frames);
    // Added after the chain has rendered, so neither the effects nor the volume act on the offset,
    // and it is there even in blocks that a resting chain leaves silent.
    if (isMetronome_)
      for (int c = 0; c < channelCount; ++c)
        for (int i = 0; i < frames; ++i) channels[c][i] += metronomeOffset;
    return;
  }
  // Reached only without a chain, so replay gain is not applied on top of a chain's own volume.
  if (!applyReplayGain_) return;
  // Worked out once per block, which keeps the power function out of the sample loop.
  const auto scale = float(replayGainScale());
  for (int c = 0; c < channelCount; ++c)
    for (int i = 0; i < frames; ++i) channels[c][i] *= scale;
}

std::optional<platform::media::AudioMixInputParameters> SBAudioTapProcessor::audioMixInputParametersForTrack(
    const platform::media::AssetTrack* track, const QVariantMap& metadata) {
  // Returns before anything is stored, so a null track leaves the metadata and the chain as they
  // were.
  if (!track) return std::nullopt;
  setMetadata(metadata);
  // Each call starts a new chain, while taps already prepared go on rendering the one they hold.
  // With volumeOnly_ set, whatever chain is there stays.
  if (!volumeOnly_) setAudioFilter(std::make_shared<SBAudioTapFilter>());
  return audioMixInputParametersForTrack(track);
}

std::optional<platform::media::AudioMixInputParameters> SBAudioTapProcessor::audioMixInputParametersForTrack(
    const platform::media::AssetTrack* track) {
  if (!track) return std::nullopt;
  platform::media::AudioMixInputParameters parameters;
  parameters.trackId = track->trackId;
  // The processor must be owned by a shared pointer by now; otherwise the weak reference is empty
  // and the tap passes audio through untouched.
  parameters.tap = std::make_shared<Tap>(weak_from_this());
  return parameters;
}

// The returned pointer shares ownership, so callers can use the chain after the lock is released.
std::shared_ptr<SBAudioTapFilter> SBAudioTapProcessor::audioFilter() const {
  std::lock_guard lock(mutex_);
  return audioFilter_;
}

void SBAudioTapProcessor::setAudioFilter(std::shared_ptr<SBAudioTapFilter> filter) {
  std::lock_guard lock(mutex_);
  audioFilter_ = std::move(filter);
}

QVariantMap SBAudioTapProcessor::metadata() const {
  std::lock_guard lock(mutex_);
  return metadata_;
}

void SBAudioTapProcessor::setMetadata(const QVariantMap& metadata) {
  std::lock_guard lock(mutex_);
  metadata_ = metadata;
}

QUrl SBAudioTapProcessor::clipURL() const {
  std::lock_guard lock(mutex_);
  return clipURL_;
}

void SBAudioTapProcessor::setClipURL(const QUrl& url) {
  std::lock_guard lock(mutex_);
  clipURL_ = url;
}

platform::media::TapFormat SBAudioTapProcessor::format() const {
  std::lock_guard lock(mutex_);
  return format_;
}

namespace {
int tapCount = 0;  // touched only on the counter's queue
}  // namespace

DispatchQueue& SBAudioTapProcessor::tapCounterQueue() {
  // Created at first use and shared by all processors, since the count covers the taps of the
  // whole program.
  static const std::shared_ptr<DispatchQueue> queue = DispatchQueue::serial(tapCounterQueueLabel);
  return *queue;
}

int SBAudioTapProcessor::tapCounter() {
  int value = 0;
  // Waits for the queue, so the local is filled before the return and changes queued earlier are
  // included.
  tapCounterQueue().sync([&] { value = tapCount; });
  return value;
}

void SBAudioTapProcessor::tapCounterPlus() {
  tapCounterQueue().sync([] { ++tapCount; });
}

void SBAudioTapProcessor::tapCounterMinus() {
  tapCounterQueue().sync([] {
    int previous = tapCount;
    // The count never falls below 0. Going from 3 to 2 posts nothing; going from 1 to 0 posts the
    // notification with 0 as its object, on the counter's queue.
    tapCount = previous < 2 ? 0 : previous - 1;
    if (previous < 2) {
      platform::foundation::Notification notification;
      notification.name = tapFinalizedNotification;
      notification.object = tapCount;
      platform::foundation::NotificationCenter::defaultCenter().post(notification);
    }
  });
}
