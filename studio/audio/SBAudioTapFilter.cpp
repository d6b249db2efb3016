#include "studio/audio/SBAudioTapFilter.h"

#include "studio/audio/SBAudioUnitTapChannelEQFilter.h"
#include "studio/audio/SBAudioUnitTapCompressionFilter.h"
#include "studio/audio/SBAudioUnitTapEchoFilter.h"
#include "studio/audio/SBAudioUnitTapNoiseGateFilter.h"
#include "studio/audio/SBAudioUnitTapPitchFilter.h"
#include "studio/audio/SBAudioUnitTapReverbFilter.h"
#include "studio/audio/SBAudioUnitTapStereoMixer.h"

namespace {
template <typename Filter, typename Value>
double valueOf(const std::shared_ptr<Filter>& filter, Value (Filter::*getter)() const) {
  return filter ? ((*filter).*getter)() : 0.0;
}
}  // namespace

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
void SBAudioTapFilter::setVolume(double volume) { stereoMixer_->setVolume(volume); }
double SBAudioTapFilter::pan() const { return stereoMixer_->pan(); }
void SBAudioTapFilter::setPan(double pan) { stereoMixer_->setPan(pan); }

double SBAudioTapFilter::echo() const { return valueOf(echoFilter_, &SBAudioUnitTapEchoFilter::echo); }
void SBAudioTapFilter::setEcho(double echo) {
  if (echoFilter_) echoFilter_->setEcho(echo);
}

double SBAudioTapFilter::pitch() const { return valueOf(pitchFilter_, &SBAudioUnitTapPitchFilter::pitch); }
void SBAudioTapFilter::setPitch(double pitch) {
  if (pitchFilter_) pitchFilter_->setPitch(pitch);
}

double SBAudioTapFilter::reverb() const { return valueOf(reverbFilter_, &SBAudioUnitTapReverbFilter::reverb); }
void SBAudioTapFilter::setReverb(double reverb) {
  if (reverbFilter_) reverbFilter_->setReverb(reverb);
}

void SBAudioTapFilter::setNoiseGate(const std::optional<QVariantMap>& noiseGate) {
  {
    std::lock_guard lock(mutex_);
    noiseGate_ = noiseGate;
  }
  if (!noiseGateFilter_) return;
  if (noiseGate)
    noiseGateFilter_->setSettings(SBDynamicsSettings::fromNoiseGate(*noiseGate));
  else
    noiseGateFilter_->loadInitialValues();
}

void SBAudioTapFilter::setCompression(const std::optional<QVariantMap>& compression) {
  {
    std::lock_guard lock(mutex_);
    compression_ = compression;
  }
  if (!compressionFilter_) return;
  if (compression)
    compressionFilter_->setSettings(compressionFilter_->settings().applyingCompression(*compression));
  else
    compressionFilter_->loadInitialValues();
}

void SBAudioTapFilter::setEq(const std::optional<QVariantMap>& eq) {
  if (channelEQFilter_) channelEQFilter_->setPreset(eq);
}

std::optional<QVariantMap> SBAudioTapFilter::noiseGate() const {
  std::lock_guard lock(mutex_);
  return noiseGate_;
}

std::optional<QVariantMap> SBAudioTapFilter::compression() const {
  std::lock_guard lock(mutex_);
  return compression_;
}

std::optional<QVariantMap> SBAudioTapFilter::eq() const {
  return channelEQFilter_ ? channelEQFilter_->preset() : std::nullopt;
}

template <typename Action>
void SBAudioTapFilter::forEachFilter(Action action) {
  for (SBAudioUnitTapFilter* filter : std::initializer_list<SBAudioUnitTapFilter*>{
           stereoMixer_.get(), echoFilter_.get(), pitchFilter_.get(), reverbFilter_.get(), compressionFilter_.get(),
           noiseGateFilter_.get(), channelEQFilter_.get()})
    if (filter) action(*filter);
}

void SBAudioTapFilter::loadInitialFormat(const platform::media::TapFormat& format, int maxFrames) {
  forEachFilter([&](SBAudioUnitTapFilter& filter) { filter.loadInitialFormat(format, maxFrames); });
}

void SBAudioTapFilter::unload() {
  forEachFilter([](SBAudioUnitTapFilter& filter) { filter.unload(); });
}

void SBAudioTapFilter::bypassAudio() {
  forEachFilter([](SBAudioUnitTapFilter& filter) { filter.bypass(); });
}

int SBAudioTapFilter::latencyFrames() { return stereoMixer_->latencyFrames(); }

void SBAudioTapFilter::renderAudio(float* const* channels, int frames) { stereoMixer_->renderAudio(channels, frames); }
