/*
 * Mixes a group's players on a private bus: each render clears the bus, runs the channels, the
 * filters and the volume and pan stage over it in turn, and adds the result to the caller's
 * output. prepare gives the bus its size and must come before the first render.
 */
#include "platform/audio/AudioChannelGroup.h"

#include "platform/audio/AudioFilePlayer.h"
#include "platform/audio/AudioFilter.h"

#include <algorithm>

namespace platform::audio {

AudioChannelGroup::AudioChannelGroup() {
  channels_.reserve(reservedEntries);
  filters_.reserve(reservedEntries);
}

double AudioChannelGroup::pan() const { return mixer_.parameter(MultichannelMixerUnit::Pan); }
void AudioChannelGroup::setPan(double pan) { mixer_.setParameter(MultichannelMixerUnit::Pan, pan); }
double AudioChannelGroup::volume() const { return mixer_.parameter(MultichannelMixerUnit::Volume); }
void AudioChannelGroup::setVolume(double volume) { mixer_.setParameter(MultichannelMixerUnit::Volume, volume); }

void AudioChannelGroup::prepare(double sampleRate, int channelCount, int maxFrames) {
  bus_.assign(channelCount, std::vector<float>(maxFrames));
  busChannels_.clear();
  // Taken anew after bus_ is assigned, since pointers into the former buffers may no longer be
  // valid.
  for (auto& channel : bus_) busChannels_.push_back(channel.data());
  mixer_.prepare(sampleRate, channelCount, maxFrames);
}

void AudioChannelGroup::addChannel(std::shared_ptr<AudioFilePlayer> channel) {
  channels_.push_back(std::move(channel));
}

void AudioChannelGroup::addFilter(std::shared_ptr<AudioFilter> filter) { filters_.push_back(std::move(filter)); }

void AudioChannelGroup::removeFilter(const std::shared_ptr<AudioFilter>& filter) {
  // Drops every entry of this filter and keeps the others in order; an unknown filter changes
  // nothing.
  filters_.erase(std::remove(filters_.begin(), filters_.end(), filter), filters_.end());
}

void AudioChannelGroup::render(float* const* output, int frames, double hostTime) {
  // Clears the previous block before the channels are summed. `frames` must not exceed the
  // maxFrames given to prepare, which is each buffer's length.
  for (auto& channel : bus_) std::fill_n(channel.begin(), frames, 0.0f);
  for (const auto& channel : channels_) channel->render(busChannels_.data(), frames, hostTime);
  for (const auto& filter : filters_) filter->render(busChannels_.data(), frames);
  mixer_.render(busChannels_.data(), frames);
  // Added, not assigned, so groups can share one output: 0.25 already there and 0.5 on the bus
  // give 0.75. The caller clears it beforehand and provides at least as many channels as prepare
  // was given.
  for (size_t c = 0; c < bus_.size(); ++c)
    for (int i = 0; i < frames; ++i) output[c][i] += bus_[c][i];
}

}  // namespace platform::audio
