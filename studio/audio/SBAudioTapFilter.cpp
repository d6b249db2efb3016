/*
 * Runs the samples of one track in place through linked effect units, with the mixer at the head
 * pulling from the rest. Setters hand their value to a unit and then raise a generation counter,
 * which the audio thread compares at each block to learn that a resting chain must work again.
 * Rendering also counts how long input and output have been quiet and stops calling the units once
 * the tail has rung out. Loading a format comes first, since it sets the channel count and the
 * ring-out length that this count depends on.
 */
#include "studio/audio/SBAudioTapFilter.h"

#include "studio/audio/SBAudioUnitTapChannelEQFilter.h"
#include "studio/audio/SBAudioUnitTapCompressionFilter.h"
#include "studio/audio/SBAudioUnitTapEchoFilter.h"
#include "studio/audio/SBAudioUnitTapNoiseGateFilter.h"
#include "studio/audio/SBAudioUnitTapPitchFilter.h"
#include "studio/audio/SBAudioUnitTapReverbFilter.h"
#include "studio/audio/SBAudioUnitTapStereoMixer.h"

#include <cmath>

namespace {
// Below the last bit of 24-bit sound: output this quiet is silence to any listener.
constexpr float quietLevel = 1e-7f;
// Longer than any delay the chain holds sound in (the echo's line, the reverb's
// tanks and the pitch shifter's look-ahead), so that output this long quiet after
// silent input means nothing is left to come out.
constexpr double ringOutSeconds = 1.0;

// Stops at the first sample above the level. With level 0 only exact zeros pass, and a block
// without channels or frames counts as silent.
bool isSilent(const float* const* channels, int channelCount, int frames, float level) {
  for (int c = 0; c < channelCount; ++c)
    for (int i = 0; i < frames; ++i)
      if (std::abs(channels[c][i]) > level) return false;
  return true;
}

// A unit that the chain was built without reads as 0, whatever number type its getter returns.
template <typename Filter, typename Value>
double valueOf(const std::shared_ptr<Filter>& filter, Value (Filter::*getter)() const) {
  return filter ? ((*filter).*getter)() : 0.0;
}
}  // namespace

// Leaves the other six unit pointers null, which is why the setters, getters and forEachFilter
// below test them before use.
SBAudioTapFilter::SBAudioTapFilter(MixerOnly) : stereoMixer_(std::make_shared<SBAudioUnitTapStereoMixer>()) {}

SBAudioTapFilter::SBAudioTapFilter() : SBAudioTapFilter(MixerOnly{}) {
  echoFilter_ = std::make_shared<SBAudioUnitTapEchoFilter>();
  pitchFilter_ = std::make_shared<SBAudioUnitTapPitchFilter>();
  reverbFilter_ = std::make_shared<SBAudioUnitTapReverbFilter>();
  noiseGateFilter_ = std::make_shared<SBAudioUnitTapNoiseGateFilter>();
  compressionFilter_ = std::make_shared<SBAudioUnitTapCompressionFilter>();
  channelEQFilter_ = std::make_shared<SBAudioUnitTapChannelEQFilter>();
  // Each stage pulls from the next, so the audio flows from the reverb up to the mixer.
  stereoMixer_->setNextFilter(noiseGateFilter_);
  noiseGateFilter_->setNextFilter(compressionFilter_);
  compressionFilter_->setNextFilter(channelEQFilter_);
  channelEQFilter_->setNextFilter(echoFilter_);
  echoFilter_->setNextFilter(pitchFilter_);
  pitchFilter_->setNextFilter(reverbFilter_);
}

SBAudioTapFilter::~SBAudioTapFilter() = default;

double SBAudioTapFilter::volume() const { return stereoMixer_->volume(); }
void SBAudioTapFilter::setVolume(double volume) {
  stereoMixer_->setVolume(volume);
  // The counter is raised after the unit has changed: with the release here and the acquire in
  // renderAudio, a block that sees the new generation also sees the change made before it.
  settingsChanged();
}
double SBAudioTapFilter::pan() const { return stereoMixer_->pan(); }
void SBAudioTapFilter::setPan(double pan) {
  stereoMixer_->setPan(pan);
  settingsChanged();
}

double SBAudioTapFilter::echo() const { return valueOf(echoFilter_, &SBAudioUnitTapEchoFilter::echo); }
void SBAudioTapFilter::setEcho(double echo) {
  if (echoFilter_) echoFilter_->setEcho(echo);
  settingsChanged();
}

double SBAudioTapFilter::pitch() const { return valueOf(pitchFilter_, &SBAudioUnitTapPitchFilter::pitch); }
void SBAudioTapFilter::setPitch(double pitch) {
  if (pitchFilter_) pitchFilter_->setPitch(pitch);
  settingsChanged();
}

double SBAudioTapFilter::reverb() const { return valueOf(reverbFilter_, &SBAudioUnitTapReverbFilter::reverb); }
void SBAudioTapFilter::setReverb(double reverb) {
  if (reverbFilter_) reverbFilter_->setReverb(reverb);
  settingsChanged();
}

void SBAudioTapFilter::setNoiseGate(const std::optional<QVariantMap>& noiseGate) {
  {
    // The lock covers only the remembered copy, which noiseGate() hands back even for a mixer-only
    // chain; the unit is called outside it.
    std::lock_guard lock(mutex_);
    noiseGate_ = noiseGate;
  }
  if (!noiseGateFilter_) return;
  if (noiseGate)
    noiseGateFilter_->setSettings(SBDynamicsSettings::fromNoiseGate(*noiseGate));
  else
    noiseGateFilter_->loadInitialValues();
  settingsChanged();
}

void SBAudioTapFilter::setCompression(const std::optional<QVariantMap>& compression) {
  {
    std::lock_guard lock(mutex_);
    compression_ = compression;
  }
  if (!compressionFilter_) return;
  // The new settings are derived from the unit's current ones, whereas the gate's are built from
  // its dictionary alone.
  if (compression)
    compressionFilter_->setSettings(compressionFilter_->settings().applyingCompression(*compression));
  else
    compressionFilter_->loadInitialValues();
  settingsChanged();
}

void SBAudioTapFilter::setEq(const std::optional<QVariantMap>& eq) {
  if (channelEQFilter_) channelEQFilter_->setPreset(eq);
  settingsChanged();
}

std::optional<QVariantMap> SBAudioTapFilter::noiseGate() const {
  std::lock_guard lock(mutex_);
  return noiseGate_;
}

std::optional<QVariantMap> SBAudioTapFilter::compression() const {
  std::lock_guard lock(mutex_);
  return compression_;
}

// The preset is kept by the unit rather than here, so a mixer-only chain answers none whatever was
// set.
std::optional<QVariantMap> SBAudioTapFilter::eq() const {
  return channelEQFilter_ ? channelEQFilter_->preset() : std::nullopt;
}

// Visits the units in list order, which is not the order of the audio, so an action must not rely
// on its neighbours having been visited.
template <typename Action>
void SBAudioTapFilter::forEachFilter(Action action) {
  for (SBAudioUnitTapFilter* filter : std::initializer_list<SBAudioUnitTapFilter*>{
           stereoMixer_.get(), echoFilter_.get(), pitchFilter_.get(), reverbFilter_.get(), compressionFilter_.get(),
           noiseGateFilter_.get(), channelEQFilter_.get()})
    if (filter) action(*filter);
}

void SBAudioTapFilter::loadInitialFormat(const platform::media::TapFormat& format, int maxFrames) {
  forEachFilter([&](SBAudioUnitTapFilter& filter) { filter.loadInitialFormat(format, maxFrames); });
  channelCount_ = format.channelCount;
  // At 48000 Hz the one second of ring-out becomes 48000 frames.
  ringOutFrames_ = std::llround(format.sampleRate * ringOutSeconds);
  // Starting from zero makes the chain render a full ring-out of quiet blocks before it may rest.
  quietFrames_ = 0;
}

void SBAudioTapFilter::unload() {
  forEachFilter([](SBAudioUnitTapFilter& filter) { filter.unload(); });
}

void SBAudioTapFilter::bypassAudio() {
  forEachFilter([](SBAudioUnitTapFilter& filter) { filter.bypass(); });
}

int SBAudioTapFilter::latencyFrames() { return stereoMixer_->latencyFrames(); }

// Before a format is loaded the channel count and the ring-out length are both 0, so a block
// counts as silent and rung out and is left as it came.
void SBAudioTapFilter::renderAudio(float* const* channels, int frames) {
  const unsigned generation = settingsGeneration_.load(std::memory_order_acquire);
  if (generation != settingsSeen_) {
    settingsSeen_ = generation;
    // A changed setting starts the quiet count over, so the chain runs for at least another
    // ring-out even on silent input.
    quietFrames_ = 0;
  }
  // Measured before rendering, because the chain overwrites the input in place. The early return
  // below therefore leaves a buffer of zeros, which is already the right output.
  const bool silentInput = isSilent(channels, channelCount_, frames, 0.0f);
  // The units keep their state, at rest: sound coming in again picks up from there.
  if (silentInput && quietFrames_ >= ringOutFrames_) return;
  stereoMixer_->renderAudio(channels, frames);
  // Counts only blocks that are silent going in and quiet coming out; one louder block sets it
  // back to 0. At 48000 Hz with blocks of 1024 frames, 46 blocks make 47104 and 47 make 48128, so
  // the 48th quiet block is the first one skipped.
  quietFrames_ = silentInput && isSilent(channels, channelCount_, frames, quietLevel) ? quietFrames_ + frames : 0;
}
