#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace platform::media {
class AssetReader;
class AssetWriter;
}  // namespace platform::media
namespace platform::audio {
class AudioUnit;
class OfflineAudioGraph;
}  // namespace platform::audio

// Renders one clip's audio file with its effects into a new file, in the same
// stage order and with the same settings as the live chain, leaving out every
// stage that would do nothing. The result has the source's rate, channel count
// and length in frames.
class SBAudioEffectRender {
 public:
  static constexpr int maximumFramesPerRender = 4096;

  // Opens the source and creates the destination (its type from the extension:
  // "m4a" AAC at `bitRate`, "wav" or anything else linear PCM in WAV or CAF).
  // Null with `error` set when either fails; nothing is left at the destination then.
  static std::unique_ptr<SBAudioEffectRender> create(const QVariantMap& metadata, const QString& sourcePath,
                                                     const QString& destinationPath, int bitRate,
                                                     platform::foundation::Error* error);
  ~SBAudioEffectRender();

  // The effect stages in signal order, player volume and pan last.
  const std::vector<std::shared_ptr<platform::audio::AudioUnit>>& stages() const { return stages_; }

  // Renders everything, reporting the fraction done (below 1) after each block.
  // False when reading or writing fails: the destination is then removed.
  bool run(const std::function<void(double)>& progress);
  const platform::foundation::Error& error() const { return error_; }

 private:
  SBAudioEffectRender() = default;
  void addStages(const QVariantMap& metadata);
  bool fail(const platform::foundation::Error& error);

  std::unique_ptr<platform::media::AssetReader> reader_;
  std::unique_ptr<platform::media::AssetWriter> writer_;
  std::unique_ptr<platform::audio::OfflineAudioGraph> graph_;
  std::vector<std::shared_ptr<platform::audio::AudioUnit>> stages_;
  std::vector<float> interleaved_;
  platform::foundation::Error error_;
};
