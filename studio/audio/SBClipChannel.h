#pragma once

#include <QVariantMap>

#include <memory>
#include <variant>

namespace platform::audio {
class AudioChannelGroup;
class AudioController;
class AudioFilter;
}  // namespace platform::audio
class SBAudioFilter;
class SBClipPlayer;
class SBEchoAudioFilter;

// One clip of the live clip mixer: its file player in a channel group of its own,
// with the clip's echo, pitch and reverb filters and an optional voice preset.
// Used from the main thread; the presets also from messages on the controller's
// render thread.
class SBClipChannel {
 public:
  // The active voice preset: none, an engine time-pitch filter, or a filter of ours.
  using Preset =
      std::variant<std::monostate, std::shared_ptr<platform::audio::AudioFilter>, std::shared_ptr<SBAudioFilter>>;

  SBClipChannel();
  ~SBClipChannel();
  SBClipChannel(const SBClipChannel&) = delete;
  SBClipChannel& operator=(const SBClipChannel&) = delete;

  // Reads one clip's metadata entry ("url", "volume", "pan", "filter",
  // "audioFilterType", "export", "echo", "pitch2400_" or "pitch", "reverb").
  // Without "url", or with a file that cannot be read, the channel stays without player.
  void loadMetadata(const QVariantMap& metadata, const std::shared_ptr<platform::audio::AudioController>& controller);

  void adjustPan(double pan);        // -1 to 1, the channel group's pan
  void adjustEcho(double echo);      // 0 to 1: decay of echo × 50 ms
  void adjustPitch(double pitch);    // -1 to 1: pitch × 300 cents
  void adjustReverb(double reverb);  // 0 to 1: wet mix of reverb × 100 %
  void setChipmunk();
  void setVader();
  void setRobot();
  // YES brings the clip's own effects back, NO bypasses them; either way the preset goes.
  void setCustom(bool custom);

  std::weak_ptr<platform::audio::AudioController> audioController() const { return audioController_; }
  // Null when the clip has no playable file.
  const std::shared_ptr<SBClipPlayer>& player() const { return player_; }
  // Null when the clip has no effect filters.
  const std::shared_ptr<platform::audio::AudioFilter>& pitch() const { return pitch_; }
  const std::shared_ptr<platform::audio::AudioFilter>& reverb() const { return reverb_; }
  const std::shared_ptr<SBEchoAudioFilter>& echo() const { return echo_; }
  std::weak_ptr<platform::audio::AudioChannelGroup> channelGroup() const { return channelGroup_; }
  const Preset& preset() const { return preset_; }

 private:
  void createEffectFilters(const QVariantMap& metadata, platform::audio::AudioController& controller,
                           const std::shared_ptr<platform::audio::AudioChannelGroup>& group);
  void setPitchPreset(double cents);

  std::weak_ptr<platform::audio::AudioController> audioController_;
  std::shared_ptr<SBClipPlayer> player_;
  std::shared_ptr<platform::audio::AudioFilter> pitch_;
  std::shared_ptr<platform::audio::AudioFilter> reverb_;
  std::shared_ptr<SBEchoAudioFilter> echo_;
  std::weak_ptr<platform::audio::AudioChannelGroup> channelGroup_;
  Preset preset_;
};
