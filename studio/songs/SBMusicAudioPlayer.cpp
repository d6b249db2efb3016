/*
 * Decodes an audio file into memory and plays it from there. The constructor fills a Playback;
 * play opens a stream whose callback renders from it, and pause closes the stream while the
 * position stays. The render and main threads share changing state only through the atomics in
 * Playback. The end of the file is flagged by the render thread and acted on by the timer's next
 * tick, so setNotificationInterval must have been called for playback to stop there.
 */
#include "studio/songs/SBMusicAudioPlayer.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AssetReader.h"
#include "studio/common/SBAppTimer.h"
#include "studio/songs/Logging.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {
constexpr int playerChannels = 2;
constexpr int readFrames = 4096;
}  // namespace

// The decoded file and what the render thread and the main thread share of it.
struct SBMusicAudioPlayer::Playback {
  // The samples, frame count and rate are written only while the player is constructed, before a
  // stream exists, so the render thread can read them without a lock.
  std::vector<float> samples;  // interleaved stereo
  long long frameCount = 0;
  double sampleRate = 0;
  // The next frame to render, advanced by the render thread and set by seeks on the main thread.
  std::atomic<long long> position = 0;  // frames
  std::atomic<float> volume = 1.0f;
  // Raised by the render thread, taken by onTick, and cleared by play and by a seek.
  std::atomic<bool> reachedEnd = false;

  // Render thread: the next frames into the planar output, silence after the end.
  void render(const platform::audio::AudioIOCycle& cycle) {
    const long long start = position.load();
    long long frame = start;
    const float gain = volume.load();
    // A mono output gets the left channel only.
    const int channels = std::min(cycle.outputChannels, playerChannels);
    int written = 0;
    for (; written < cycle.frames && frame < frameCount; ++written, ++frame) {
      for (int channel = 0; channel < channels; ++channel) {
        // From interleaved to planar: frame 10 of channel 1 is sample 10 * 2 + 1 = 21.
        cycle.output[channel][written] = samples[size_t(frame) * playerChannels + size_t(channel)] * gain;
      }
    }
    // A seek from the main thread during this cycle wins over the cycle's advance.
    long long expected = start;
    // With a start of 1000 and 512 frames the position becomes 1512. If a seek stored 48000
    // meanwhile, the exchange fails, 48000 stays and no end is flagged.
    if (position.compare_exchange_strong(expected, frame) && frame >= frameCount) reachedEnd.store(true);
  }
};

namespace {

std::shared_ptr<platform::audio::AudioDevice> sessionDevice() {
  return platform::audio::AudioSession::sharedInstance().device();
}

}  // namespace

// Decodes to the session's sample rate and two channels, so render needs no conversion.
// `playback_` is set last: on every early return it stays null, which is what "not loaded" means.
SBMusicAudioPlayer::SBMusicAudioPlayer(const QUrl& file, std::shared_ptr<platform::audio::AudioDevice> device)
    : device_(device ? std::move(device) : sessionDevice()) {
  const double rate = platform::audio::AudioSession::sharedInstance().sampleRate();
  platform::media::PcmFormat format;
  format.sampleRate = rate;
  format.channelCount = playerChannels;
  platform::foundation::Error error;
  const auto reader = platform::media::AssetReader::openAudio(file.toLocalFile(), format, &error);
  if (!reader) {
    qCInfo(lcSongs) << "cannot play" << file << error.description();
    return;
  }
  auto playback = std::make_shared<Playback>();
  playback->sampleRate = rate;
  std::vector<float> chunk(size_t(readFrames) * playerChannels);
  for (;;) {
    const int frames = reader->read(chunk.data(), readFrames);
    // An error midway discards what was decoded so far; the player does not keep part of a song.
    if (frames < 0) {
      qCInfo(lcSongs) << "cannot decode" << file << reader->error().description();
      return;
    }
    if (frames == 0) break;
    playback->samples.insert(playback->samples.end(), chunk.begin(), chunk.begin() + long(frames) * playerChannels);
  }
  playback->frameCount = (long long)(playback->samples.size() / playerChannels);
  if (playback->frameCount == 0) return;
  playback_ = std::move(playback);
}

// The timer's callback holds a bare `this`, so the timer goes first. The stream's callback holds
// its own reference to the Playback and does not use the player.
SBMusicAudioPlayer::~SBMusicAudioPlayer() {
  timeObserver_.reset();
  progressNotificationBlock_ = {};
  stream_.reset();
}

void SBMusicAudioPlayer::performBlockWhenAssetLoaded(const std::function<void(bool loaded)>& block) {
  if (block) block(isLoaded());
}

void SBMusicAudioPlayer::play() {
  if (!playback_ || stream_) return;
  // At the end of the file, play starts over; after a pause elsewhere it resumes.
  if (playback_->position.load() >= playback_->frameCount) playback_->position.store(0);
  // A flag left from earlier would make the next tick stop the new playback.
  playback_->reachedEnd.store(false);
  platform::audio::AudioStreamConfiguration configuration;
  configuration.sampleRate = playback_->sampleRate;
  configuration.outputChannels = playerChannels;
  platform::foundation::Error error;
  stream_ = device_->openStream(
      configuration, [playback = playback_](const platform::audio::AudioIOCycle& cycle) { playback->render(cycle); },
      &error);
  if (!stream_) qCWarning(lcSongs) << "cannot open the audio output:" << error.description();
}

void SBMusicAudioPlayer::pause() { stream_.reset(); }

// Times outside the file are clamped: at 48000 Hz, 1.5 s gives frame 72000, and 40 s in a 30 s
// file gives the end, 1440000. The report is queued even when nothing is loaded and then gives 0.
void SBMusicAudioPlayer::seekToProgressTime(double seconds) {
  if (playback_) {
    const double frame = std::clamp(seconds, 0.0, duration()) * playback_->sampleRate;
    playback_->position.store((long long)std::llround(frame));
    playback_->reachedEnd.store(false);
  }
  reportProgress();
}

void SBMusicAudioPlayer::setNotificationInterval(double interval, ProgressBlock block) {
  progressNotificationBlock_ = std::move(block);
  timeObserver_ = std::make_unique<SBAppTimer>();
  timeObserver_->scheduledTimerWithTimeInterval(interval > 0 ? interval : 1.0, true, [this] { onTick(); });
}

void SBMusicAudioPlayer::onTick() {
  // The exchange reads and clears the flag in one step, so an end is handled once. This comes
  // before the report, so the block then receives the full duration.
  if (playback_ && playback_->reachedEnd.exchange(false)) audioPlayerDidFinishPlaying();
  if (progressNotificationBlock_) progressNotificationBlock_(progressTime());
}

void SBMusicAudioPlayer::reportProgress() {
  if (!progressNotificationBlock_) return;
  platform::foundation::DispatchQueue::main().async([this, alive = std::weak_ptr<int>(lifetime_)] {
    // The block is checked again because it may have been removed since the report was queued. The
    // time is also read here, so it is the current one.
    if (alive.lock() && progressNotificationBlock_) progressNotificationBlock_(progressTime());
  });
}

void SBMusicAudioPlayer::removeProgressInterval() {
  pause();
  timeObserver_.reset();
  progressNotificationBlock_ = {};
}

double SBMusicAudioPlayer::progressTime() const {
  if (!playback_) return 0;
  return std::max(0.0, double(playback_->position.load()) / playback_->sampleRate);
}

double SBMusicAudioPlayer::duration() const {
  return playback_ ? double(playback_->frameCount) / playback_->sampleRate : 0;
}

float SBMusicAudioPlayer::volume() const { return playback_ ? playback_->volume.load() : 0; }

// Takes effect with the next render cycle, which reads the volume once at its start. Without a
// loaded file the value is dropped.
void SBMusicAudioPlayer::setVolume(float volume) {
  if (playback_) playback_->volume.store(std::clamp(volume, 0.0f, 1.0f));
}

void SBMusicAudioPlayer::audioPlayerDidFinishPlaying() {
  pause();
  if (playback_) playback_->position.store(playback_->frameCount);
}
