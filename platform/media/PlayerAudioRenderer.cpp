/*
 * Moves an item's mixed sound from a reader through a ring buffer into an output's render
 * callback. Cueing stops the stream, opens the reader and prefills the ring; starting opens the
 * stream and, unless the clock is driven, a feeder thread that tops the ring up. The reader has
 * one user at a time: the cueing thread while stopped, then the feeder or, on a driven clock, the
 * callback.
 */
#include "platform/media/PlayerAudioRenderer.h"

#include "platform/foundation/ThreadPriority.h"
#include "platform/media/AudioMixReader.h"
#include "platform/media/Composition.h"
#include "platform/media/Logging.h"

#include <chrono>
#include <cmath>

namespace platform::media {

namespace {
// The feeder keeps this much sound ready; a driven clock fills on demand.
constexpr double bufferedSeconds = 0.5;
constexpr auto feederPause = std::chrono::milliseconds(5);
}  // namespace

Player::AudioRenderer::AudioRenderer(std::shared_ptr<AudioOutput> output,
                                     std::shared_ptr<const Composition> composition,
                                     std::shared_ptr<PlayerItem::MixHolder> mix, bool drivenClock)
    : output_(std::move(output)),
      composition_(std::move(composition)),
      mix_(std::move(mix)),
      format_(output_->format()),
      driven_(drivenClock),
      ring_(format_.channelCount,
            static_cast<int>(std::ceil(format_.sampleRate * bufferedSeconds)) + AudioMixReader::maximumFramesPerRead),
      scratch_(std::size_t(AudioMixReader::maximumFramesPerRead) * format_.channelCount) {
  if (mix_) mix_->prepare({format_.sampleRate, format_.channelCount}, AudioMixReader::maximumFramesPerRead);
}

// Stopping comes first because the callback and the feeder could still use the reader; the taps
// are unprepared once that reader is gone.
Player::AudioRenderer::~AudioRenderer() {
  stop();
  reader_.reset();
  if (mix_) mix_->unprepare();
}

bool Player::AudioRenderer::openReader(const MediaTime& itemTime) {
  foundation::Error error;
  static const AudioMix plainMix;
  reader_ = AudioMixReader::create(composition_, mix_ ? mix_->mix() : plainMix,
                                   {itemTime, MediaTime::positiveInfinity()}, format_.sampleRate, format_.channelCount,
                                   &error, AudioMixReader::TapUse::ByCaller, AudioPace::Device);
  if (!reader_) qCWarning(lcPlayer) << "The player cannot read the item's sound:" << error.description();
  return reader_ != nullptr;
}

void Player::AudioRenderer::cue(const MediaTime& itemTime, bool loops) {
  stop();
  loops_ = loops;
  ring_.clear();
  wrappedEmpty_ = false;
  ended_ = !openReader(itemTime);
  fill(driven_ ? format_.framesPerBuffer : ring_.capacity());
}

// A read error or the end of the sound sets `ended_`, and later calls do nothing until the next
// cue.
void Player::AudioRenderer::fill(int frames) {
  while (!ended_ && ring_.availableToRead() < frames) {
    const int room = std::min(ring_.availableToWrite(), AudioMixReader::maximumFramesPerRead);
    if (room <= 0) return;
    const int read = reader_->read(scratch_.data(), room);
    if (read > 0) {
      ring_.write(scratch_.data(), read);
      wrappedEmpty_ = false;
      continue;
    }
    if (read < 0) qCWarning(lcPlayer) << "The player stopped reading sound:" << reader_->error().description();
    // A looping item reopens at zero and reads on. Frames read clear `wrappedEmpty_`, so two empty
    // reads in a row end the sound instead of reopening it forever.
    if (read == 0 && loops_ && !wrappedEmpty_ && openReader(MediaTime::zero())) {
      wrappedEmpty_ = true;
      continue;
    }
    ended_ = true;
  }
}

void Player::AudioRenderer::feed() {
  // The sound is mixed ahead here, at the output's own priority where the system
  // allows, so that a busy machine takes its time from other work first.
  foundation::raiseCurrentThreadForAudio("player sound feeder");
  while (feeding_.load()) {
    fill(ring_.capacity());
    std::this_thread::sleep_for(feederPause);
  }
}

// The start fields are set before the stream opens, because the callback may run at once and reads
// them. A second start without a stop is ignored.
void Player::AudioRenderer::start(double renderTime, LateStart lateStart) {
  if (stream_) return;
  renderTime_ = renderTime;
  lateStart_ = lateStart;
  begun_ = false;
  lateness_ = 0;
  // With 480 frames per buffer and 0.01 s latency at 48000 Hz this is 480 + 480 = 960 frames.
  toleratedLateFrames_ = format_.framesPerBuffer + std::llround(output_->latency() * format_.sampleRate);
  foundation::Error error;
  stream_ = output_->start([this](float* const* channels, int channelCount, int frames,
                                  double hostTime) { render(channels, channelCount, frames, hostTime); },
                           &error);
  if (!stream_) {
    qCWarning(lcPlayer) << "The player cannot start its sound output:" << error.description();
    return;
  }
  if (!driven_) {
    feeding_ = true;
    feeder_ = std::thread([this] { feed(); });
  }
}

void Player::AudioRenderer::stop() {
  stream_.reset();
  if (feeder_.joinable()) {
    feeding_ = false;
    feeder_.join();
  }
}

void Player::AudioRenderer::render(float* const* channels, int channelCount, int frames, double hostTime) {
  if (channelCount < ring_.channelCount()) return;
  int offset = 0;
  if (!begun_) {
    // Frames until the first cued one is due, negative when late. At 48000 Hz, a render time 0.005
    // s ahead gives 240, so a cycle of 480 frames starts its sound halfway; a lead of 480 or more
    // leaves the cycle untouched and `begun_` false.
    long long lead = std::llround((renderTime_ - hostTime) * format_.sampleRate);
    if (lead >= frames) return;
    begun_ = true;
    if (lead > 0) offset = static_cast<int>(lead);
    // Coming 4800 frames late at 48000 Hz, with 960 tolerated, reports 0.1 s and zeroes the lead,
    // so that the loop below skips nothing.
    if (lateStart_ == LateStart::PlayFromCue && -lead > toleratedLateFrames_) {
      lateness_.store(static_cast<double>(-lead) / format_.sampleRate);
      lead = 0;
    }
    // Skips in portions no larger than the ring; a driven clock refills it before each, and an
    // empty ring ends the loop.
    for (long long late = -lead; late > 0;) {
      if (driven_) fill(static_cast<int>(std::min<long long>(late, ring_.capacity())));
      const int skipped = ring_.skip(static_cast<int>(std::min<long long>(late, ring_.capacity())));
      if (skipped == 0) break;
      late -= skipped;
    }
  }
  if (driven_) fill(frames - offset);
  ring_.readAdding(channels, offset, frames - offset, volume_.load());
}

}  // namespace platform::media
