#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio {
class AudioStream;
}

// A short sound from the app's resources, played whole on the sound output each
// time `play` is called. A sound that is not found or cannot be read keeps the
// identifier 0 and plays nothing. Used from the main thread.
class SoundEffect {
 public:
  // `name` includes its extension ("click.caf").
  explicit SoundEffect(const QString& name);
  ~SoundEffect();

  uint32_t soundID() const { return soundID_; }
  void play();

 private:
  struct Sound;

  uint32_t soundID_ = 0;
  std::shared_ptr<const Sound> sound_;
  std::unique_ptr<platform::audio::AudioStream> stream_;
};
