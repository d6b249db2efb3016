/*
 * Decodes a file into memory and adds it to a mix, one block at a time. `load` fills `audio_` and
 * sizes the scratch buffers and mixer; `render` then copies the due frames into scratch, applies
 * volume and pan, and sums the result into the output. Other threads steer playback through
 * atomics such as `playing_`, `startHostTime_` and `position_`.
 */
#include "platform/audio/AudioFilePlayer.h"

#include "platform/media/AssetReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::audio {

namespace {
// Earlier than any finite clock value, so `render` finds nothing to wait for.
constexpr double atOnce = -std::numeric_limits<double>::infinity();
constexpr int readBlock = 4096;
}  // namespace

bool AudioFilePlayer::readFileFormat(const QString& path, media::PcmFormat* format, foundation::Error* error) {
  auto reader = media::AssetReader::openAudio(path, {}, error);
  if (!reader) return false;
  *format = reader->format();
  return true;
}

std::shared_ptr<AudioFilePlayer> AudioFilePlayer::create(const QString& path, foundation::Error* error) {
  media::PcmFormat format;
  if (!readFileFormat(path, &format, error)) return nullptr;
  return std::make_shared<AudioFilePlayer>(path, format);
}

AudioFilePlayer::AudioFilePlayer(QString path, const media::PcmFormat& fileFormat)
    : path_(std::move(path)), fileFormat_(fileFormat), startHostTime_(atOnce) {}

media::PcmFormat AudioFilePlayer::audioDescription(const media::PcmFormat& controllerFormat) const {
  return controllerFormat;
}

bool AudioFilePlayer::load(const media::PcmFormat& controllerFormat, int maxFrames, foundation::Error* error) {
  const media::PcmFormat delivered = audioDescription(controllerFormat);
  auto reader = media::AssetReader::openAudio(
      path_, {delivered.sampleRate, delivered.channelCount, media::SampleFormat::Float32, true}, error);
  if (!reader) return false;
  const int channels = reader->format().channelCount;
  audio_.assign(channels, {});
  std::vector<float> block(static_cast<size_t>(readBlock) * channels);
  // `read` gives the number of frames delivered, 0 at the end and a negative count on failure,
  // when the partial audio is dropped so that `render` adds nothing.
  for (int frames; (frames = reader->read(block.data(), readBlock)) != 0;) {
    if (frames < 0) {
      if (error) *error = reader->error();
      audio_.clear();
      return false;
    }
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c) audio_[c].push_back(block[static_cast<size_t>(i) * channels + c]);
  }
  sampleRate_ = reader->format().sampleRate;
  scratch_.assign(controllerFormat.channelCount, std::vector<float>(maxFrames));
  scratchChannels_.clear();
  for (auto& channel : scratch_) scratchChannels_.push_back(channel.data());
  mixer_.prepare(controllerFormat.sampleRate, controllerFormat.channelCount, maxFrames);
  return true;
}

void AudioFilePlayer::setPlaying(bool playing) {
  // Cancels an earlier `playAtTime`. The start time is stored before `playing_` is released, so a
  // render that sees the flag also sees the start time.
  if (playing) startHostTime_.store(atOnce, std::memory_order_relaxed);
  playing_.store(playing, std::memory_order_release);
}

void AudioFilePlayer::playAtTime(double hostTime) {
  startHostTime_.store(hostTime, std::memory_order_relaxed);
  playing_.store(true, std::memory_order_release);
}

double AudioFilePlayer::volume() const { return mixer_.parameter(MultichannelMixerUnit::Volume); }
void AudioFilePlayer::setVolume(double volume) { mixer_.setParameter(MultichannelMixerUnit::Volume, volume); }
double AudioFilePlayer::pan() const { return mixer_.parameter(MultichannelMixerUnit::Pan); }
void AudioFilePlayer::setPan(double pan) { mixer_.setParameter(MultichannelMixerUnit::Pan, pan); }

double AudioFilePlayer::currentTime() const {
  return sampleRate_ > 0 ? double(position_.load(std::memory_order_relaxed)) / sampleRate_ : 0.0;
}

void AudioFilePlayer::setCurrentTime(double seconds) {
  // Negative times go to 0. A time past the end is kept until `render` wraps it to 0 when looping
  // or clamps it to the length.
  position_.store(std::max(0LL, std::llround(seconds * sampleRate_)), std::memory_order_relaxed);
}

double AudioFilePlayer::duration() const {
  return audio_.empty() || sampleRate_ <= 0 ? 0.0 : double(audio_[0].size()) / sampleRate_;
}

void AudioFilePlayer::render(float* const* output, int frames, double hostTime) {
  if (!playing_.load(std::memory_order_acquire) || audio_.empty()) return;
  int first = 0;
  const double start = startHostTime_.load(std::memory_order_relaxed);
  if (start > hostTime) {
    // Rounded up so that sound does not start early: 0.0101 s at 48000 Hz is 484.8 frames, so a
    // block of 512 starts playing at its frame 485, while a block of 480 adds nothing.
    const double wait = std::ceil((start - hostTime) * sampleRate_);
    if (wait >= frames) return;
    first = int(wait);
  }
  // Frames before the start or after the end are not written below, so they must be silent.
  for (auto& channel : scratch_) std::fill_n(channel.begin(), frames, 0.0f);
  const long long length = static_cast<long long>(audio_[0].size());
  const size_t fileChannels = audio_.size();
  long long seen = position_.load(std::memory_order_relaxed);
  long long position = seen;
  for (int i = first; i < frames; ++i, ++position) {
    if (position >= length) {
      // The length check keeps an empty file from looping onto a frame it does not have.
      if (!loop() || length == 0) break;
      position = 0;
    }
    // When the file has fewer channels than the output, its last one fills the rest: mono goes to
    // both sides of stereo.
    for (size_t c = 0; c < scratch_.size(); ++c) scratch_[c][i] = audio_[std::min(c, fileChannels - 1)][position];
  }
  // A seek made while this block rendered wins over the block's own progress.
  position_.compare_exchange_strong(seen, std::min(position, length), std::memory_order_relaxed);
  mixer_.render(scratchChannels_.data(), frames);
  for (size_t c = 0; c < scratch_.size(); ++c)
    for (int i = 0; i < frames; ++i) output[c][i] += scratch_[c][i];
}

}  // namespace platform::audio
