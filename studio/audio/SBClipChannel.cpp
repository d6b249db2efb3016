/*
 * Plays one clip file through a channel group of the audio controller, with volume, pan and
 * effects taken from the clip's metadata. Loading opens the player, gives it a group, then adds
 * the echo, pitch and reverb stages and, for some filter types, a voice preset. The stages and a
 * preset exclude each other: setCustom switches the stages on or off and removes the preset either
 * way. Controller and group are held weakly, so calls that need them do nothing once either is
 * gone.
 */
#include "studio/audio/SBClipChannel.h"

#include "platform/audio/AudioChannelGroup.h"
#include "platform/audio/AudioController.h"
#include "platform/audio/AudioFilter.h"
#include "platform/audio/ReverbUnit.h"
#include "platform/audio/TimePitchUnit.h"
#include "studio/audio/Logging.h"
#include "studio/audio/SBClipEffectMetadata.h"
#include "studio/audio/SBClipPlayer.h"
#include "studio/audio/SBEchoAudioFilter.h"
#include "studio/audio/SBRobotAudioFilter.h"

#include <algorithm>

using platform::audio::AudioFilter;
using platform::audio::ReverbUnit;
using platform::audio::TimePitchUnit;
using Metadata = SBClipEffectMetadata;

namespace {

// The stored filter types. With 4 no filters are added here; a value not listed, such as 0, gets
// the three stages without a preset.
enum AudioFilterType { highVoice = 1, lowVoice = 2, robotVoice = 3, effectsInFile = 4 };

constexpr double pitchCentsScale = 300;
constexpr double voicePresetCents = 1000;
constexpr double robotFrequency = 200;

std::shared_ptr<AudioFilter> makeTimePitchFilter() {
  return std::make_shared<AudioFilter>(std::make_shared<TimePitchUnit>(TimePitchUnit::Mode::Live));
}

}  // namespace

SBClipChannel::SBClipChannel() = default;
SBClipChannel::~SBClipChannel() = default;

void SBClipChannel::loadMetadata(const QVariantMap& metadata,
                                 const std::shared_ptr<platform::audio::AudioController>& controller) {
  // Without a URL the channel stays as it was; on a new channel the adjust calls then do nothing.
  if (!metadata.contains(Metadata::urlKey)) return;
  audioController_ = controller;
  const QString path = metadata.value(Metadata::urlKey).toUrl().toLocalFile();
  platform::foundation::Error error;
  auto player = SBClipPlayer::create(path, &error);
  if (!player) {
    qCWarning(lcAudioMixer).noquote() << "Cannot open" << path << error.description();
    return;
  }
  player->setLoop(false);
  player->setPlaying(false);
  platform::media::PcmFormat preferred = controller->audioDescription();
  // The player is asked for the controller's format but keeps the file's own channel count.
  preferred.channelCount = player->fileAudioDescription().channelCount;
  player->setPreferredAudioDescription(preferred);

  auto group = controller->createChannelGroup();
  if (!controller->addChannels({player}, group, &error)) {
    qCWarning(lcAudioMixer).noquote() << "Cannot read" << path << error.description();
    return;
  }
  // Set only once the controller has taken the player, so a failure above leaves both members
  // unchanged. adjustPan below needs the group to be in place.
  player_ = player;
  channelGroup_ = group;
  // A stored volume of 1.5 plays as 1.
  player_->setVolume(std::clamp(Metadata::volume(metadata), 0.0, 1.0));
  adjustPan(std::clamp(Metadata::number(metadata, Metadata::panKey), -1.0, 1.0));

  const int type = metadata.value(Metadata::audioFilterTypeKey).toInt();
  if (metadata.value(Metadata::filterKey).toBool() && type != effectsInFile) {
    // The stages must exist before a preset is chosen, because setCustom(false) can bypass only
    // the filters it finds.
    createEffectFilters(metadata, *controller, group);
    if (type == robotVoice) setRobot();
    if (type == lowVoice) setVader();
    if (type == highVoice) setChipmunk();
  }
}

void SBClipChannel::createEffectFilters(const QVariantMap& metadata, platform::audio::AudioController& controller,
                                        const std::shared_ptr<platform::audio::AudioChannelGroup>& group) {
  pitch_ = makeTimePitchFilter();
  reverb_ = std::make_shared<AudioFilter>(std::make_shared<ReverbUnit>());
  echo_ = std::make_shared<SBEchoAudioFilter>();
  // With echo 0, pitch -0.2 and reverb 0, an export adds only the pitch stage. Live playback adds
  // all three, so a later adjust call is heard without changing the group.
  const bool exporting = metadata.value(Metadata::exportKey).toBool();
  const double echo = std::clamp(Metadata::number(metadata, Metadata::echoKey), 0.0, 1.0);
  const QString& pitchKey = metadata.contains(Metadata::pitch2400Key) ? Metadata::pitch2400Key : Metadata::pitchKey;
  const double pitch = std::clamp(Metadata::number(metadata, pitchKey), -1.0, 1.0);
  const double reverb = std::clamp(Metadata::number(metadata, Metadata::reverbKey), 0.0, 1.0);
  // An export leaves out the stages that would not change the sound.
  if (!exporting || echo > 0) {
    controller.addFilter(echo_, group);
    adjustEcho(echo);
  }
  if (!exporting || pitch != 0) {
    controller.addFilter(pitch_, group);
    adjustPitch(pitch);
  }
  if (!exporting || reverb > 0) {
    controller.addFilter(reverb_, group);
    adjustReverb(reverb);
  }
}

void SBClipChannel::adjustPan(double pan) {
  auto controller = audioController_.lock();
  auto group = channelGroup_.lock();
  if (controller && group) controller->setPan(pan, group);
}

// Takes the fraction as given: the limit to 0..1 is applied while loading, not here.
void SBClipChannel::adjustEcho(double echo) {
  if (echo_) echo_->setDecay(echo * Metadata::echoDecayMillisecondsScale);
}

void SBClipChannel::adjustPitch(double pitch) {
  if (pitch_) pitch_->audioUnit().setParameter(TimePitchUnit::Pitch, pitch * pitchCentsScale);
}

void SBClipChannel::adjustReverb(double reverb) {
  if (reverb_) reverb_->audioUnit().setParameter(ReverbUnit::WetDryMix, reverb * Metadata::reverbPercentScale);
}

// 1000 cents is ten semitones up; setVader goes as far down.
void SBClipChannel::setChipmunk() { setPitchPreset(voicePresetCents); }

void SBClipChannel::setVader() { setPitchPreset(-voicePresetCents); }

void SBClipChannel::setPitchPreset(double cents) {
  // Comes first because it takes the previous preset out of the group through preset_, which is
  // overwritten below.
  setCustom(false);
  auto controller = audioController_.lock();
  auto group = channelGroup_.lock();
  if (!controller || !group) return;
  // A filter of its own, so the clip's pitch setting in pitch_ is left untouched.
  auto preset = makeTimePitchFilter();
  preset->audioUnit().setParameter(TimePitchUnit::Pitch, cents);
  preset_ = preset;
  controller->addFilter(preset, group);
}

void SBClipChannel::setRobot() {
  setCustom(false);
  auto controller = audioController_.lock();
  auto group = channelGroup_.lock();
  if (!controller || !group) return;
  auto robot = SBRobotAudioFilter::create(controller->audioDescription());
  robot->setFrequency(robotFrequency);
  // Held as an SBAudioFilter, the alternative that setCustom removes through the filter's own
  // removeFromController.
  preset_ = robot;
  robot->addToController(*controller, group);
}

void SBClipChannel::setCustom(bool custom) {
  // The stages stay in the group and are only bypassed, so switching back needs no rebuilding.
  // Before loading they are null and passed over.
  for (AudioFilter* filter : {pitch_.get(), reverb_.get(), static_cast<AudioFilter*>(echo_.get())})
    if (filter) filter->setBypassed(!custom);
  auto controller = audioController_.lock();
  auto group = channelGroup_.lock();
  if (controller && group) {
    if (auto* engineFilter = std::get_if<std::shared_ptr<AudioFilter>>(&preset_))
      controller->removeFilter(*engineFilter, group);
    if (auto* ourFilter = std::get_if<std::shared_ptr<SBAudioFilter>>(&preset_))
      (*ourFilter)->removeFromController(*controller, group);
  }
  // Cleared even when the controller or group is gone, which also releases this channel's hold on
  // the filter.
  preset_ = std::monostate{};
}
