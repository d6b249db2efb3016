/*
 * Decodes a sound into memory once, at construction, and plays it from there. Each `play` opens a
 * new output stream whose render callback copies frames out of the shared samples. A failed load
 * leaves `sound_` null, which `play` takes as nothing to do.
 */
#include "studio/audio/SoundEffect.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/media/AssetReader.h"
#include "studio/audio/Logging.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>

// The sound decoded whole, interleaved stereo at the output's rate.
struct SoundEffect::Sound {
  double sampleRate = 0;
  std::vector<float> frames;
};

namespace {

// Starts at 1 because 0 marks a sound that did not load.
std::atomic<uint32_t> nextSoundID = 1;

}  // namespace

SoundEffect::SoundEffect(const QString& name) {
  const QFileInfo file(name);
  const QString path = platform::foundation::Bundle::main().pathForResource(file.completeBaseName(), file.suffix());
  if (path.isEmpty()) return;
  auto sound = std::make_shared<Sound>();
  sound->sampleRate = platform::audio::AudioSession::sharedInstance().sampleRate();
  platform::foundation::Error error;
  auto reader = platform::media::AssetReader::openAudio(path, {sound->sampleRate, 2}, &error);
  if (!reader) {
    qCWarning(lcSoundEffect) << "Cannot read the sound" << name << error.description();
    return;
  }
  std::vector<float> block(2 * 4096);
  // Each frame is two floats, so a last read of 100 frames appends 200 values, not the whole
  // block. Zero or a negative count ends the loop, keeping what was decoded so far.
  for (int frames; (frames = reader->read(block.data(), 4096)) > 0;)
    sound->frames.insert(sound->frames.end(), block.begin(), block.begin() + 2L * frames);
  sound_ = std::move(sound);
  soundID_ = nextSoundID++;
}

SoundEffect::~SoundEffect() = default;

void SoundEffect::play() {
  if (!sound_) return;
  // A new play starts the sound over on a fresh stream; the finished one stays silent until then.
  stream_.reset();
  platform::audio::AudioStreamConfiguration configuration;
  configuration.sampleRate = sound_->sampleRate;
  configuration.framesPerBuffer = platform::audio::AudioSession::sharedInstance().framesPerBuffer();
  configuration.outputChannels = 2;
  long position = 0;
  // The callback shares ownership of the samples, and its own copy of `position` advances from
  // call to call, so every play begins at frame 0.
  auto render = [sound = sound_, position](const platform::audio::AudioIOCycle& cycle) mutable {
    const long total = static_cast<long>(sound->frames.size() / 2);
    // With 1000 frames in total, position 768 and a cycle of 512, 232 frames are copied; later
    // cycles copy none.
    const int frames = static_cast<int>(std::clamp<long>(total - position, 0, cycle.frames));
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < std::min(cycle.outputChannels, 2); ++c)
        cycle.output[c][i] = sound->frames[2 * (position + i) + c];
    position += frames;
  };
  platform::foundation::Error error;
  stream_ =
      platform::audio::AudioSession::sharedInstance().device()->openStream(configuration, std::move(render), &error);
  if (!stream_) qCWarning(lcSoundEffect) << "Cannot play the sound:" << error.description();
}
