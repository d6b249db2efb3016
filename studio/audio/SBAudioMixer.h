#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::audio {
class AudioController;
}
class SBClipChannel;

// Plays the clips of a project together, live, one channel per clip with the
// clip's volume, pan and effects and an optional voice preset, all changeable
// while playing; starts every clip at one device time, pauses, resumes from a
// position, and mixes the whole project down to an M4A file. Used from the main
// thread; a clip is addressed by its index in the metadata, and an index past
// the clips, or a clip without a playable file, is left alone.
class SBAudioMixer : public std::enable_shared_from_this<SBAudioMixer> {
 public:
  static inline const QString errorDomain = QStringLiteral("co.sonbrix.SBAudioMixer");
  static inline const QString recorderQueueLabel = QStringLiteral("co.sonbrix.audiomixrecorder");
  // Progress from 0 to 1; the last call has progress 1 and the error, if any.
  using RecordCompletion = std::function<void(const std::optional<platform::foundation::Error>&, double progress)>;

  // One entry per clip (see SBClipChannel::loadMetadata); starts the controller at once.
  static std::shared_ptr<SBAudioMixer> create(const QVariantList& metadata);
  ~SBAudioMixer();
  SBAudioMixer(const SBAudioMixer&) = delete;
  SBAudioMixer& operator=(const SBAudioMixer&) = delete;

  void teardown();

  void adjustVolume(double volume, unsigned index);
  void adjustPan(double pan, unsigned index);
  void adjustPitch(double pitch, unsigned index);
  void adjustReverb(double reverb, unsigned index);
  // Does nothing: the mixer has no pitch correction.
  void adjustAutoTune(double autoTune, unsigned index);
  void adjustEcho(double echo, unsigned index);
  // The voice presets change on the controller's render thread, at its next render.
  void setChipmunkForClipAtIndex(unsigned index);
  void setVaderForClipAtIndex(unsigned index);
  void setRobotForClipAtIndex(unsigned index);
  void setCustomForClipAtIndex(unsigned index);

  // Rewinds and stops every clip.
  void loadAudioFiles();
  // Starts every clip at `hostTime` (the device clock, seconds); the metronome's time is not used.
  void playMixedAudioWithHostTime(double hostTime, double metronomeHostTime);
  void pauseMixedAudio();
  void resumeMixedAudioFromTime(double seconds, double referenceHostTime);
  // A device time 0.1 s from now, for starting playback together.
  double audioSyncTime() const;

  // Mixes every clip from its start down to an AAC file of the longest clip's
  // length at `bitRate` (bit/s), rendering faster than real time with live
  // playback stopped, which resumes afterwards. `completion` gets the progress on
  // the main queue; without it nothing happens.
  void recordAudioToURL(const QUrl& url, int bitRate, RecordCompletion completion);

  const std::shared_ptr<platform::audio::AudioController>& audioController() const { return audioController_; }
  const QVariantList& metadata() const { return metadata_; }
  const std::vector<std::shared_ptr<SBClipChannel>>& inputNodes() const { return inputNodes_; }

 private:
  explicit SBAudioMixer(const QVariantList& metadata);
  // The channel at `index` when it has a player.
  SBClipChannel* playable(unsigned index) const;
  void forEachPlayer(const std::function<void(SBClipChannel&)>& action) const;
  void presetOnRenderThread(unsigned index, std::function<void(SBClipChannel&)> preset);
  std::optional<platform::foundation::Error> renderMixDown(const QString& path, int bitRate, double seconds,
                                                           const RecordCompletion& completion);

  std::shared_ptr<platform::audio::AudioController> audioController_;
  QVariantList metadata_;
  std::vector<std::shared_ptr<SBClipChannel>> inputNodes_;
};
