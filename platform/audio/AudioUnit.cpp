/*
 * Carries an effect through its life: `prepare` allocates, `render` takes up changed parameters
 * and processes in blocks, and `unprepare` releases. Setters and the rendering thread share atomic
 * values and a generation counter, which tells the renderer that something changed.
 */
#include "platform/audio/AudioUnit.h"

#include "platform/audio/DenormalGuard.h"

#include <algorithm>

namespace platform::audio {

bool AudioUnit::prepare(double sampleRate, int channelCount, int maxFrames) {
  unprepare();
  if (sampleRate <= 0 || channelCount <= 0 || maxFrames <= 0) return false;
  sampleRate_ = sampleRate;
  channelCount_ = channelCount;
  maxFrames_ = maxFrames;
  blockChannels_.assign(channelCount, nullptr);
  if (!allocate()) {
    // Called directly, because `unprepare` would do nothing while `prepared_` is still false.
    release();
    return false;
  }
  needsReset_ = true;
  prepared_.store(true, std::memory_order_release);
  return true;
}

void AudioUnit::unprepare() {
  if (!prepared_.exchange(false, std::memory_order_acq_rel)) return;
  release();
}

int AudioUnit::declareParameter(ParameterId id, double initial, double minimum, double maximum, bool readOnly) {
  // A deque builds elements in place without moving old ones, which the atomic inside `Parameter`
  // would forbid.
  parameters_.emplace_back(id, float(std::clamp(initial, minimum, maximum)), float(minimum), float(maximum), readOnly);
  return int(parameters_.size()) - 1;
}

int AudioUnit::indexOf(ParameterId id) const {
  auto it = std::find_if(parameters_.begin(), parameters_.end(), [id](const Parameter& p) { return p.id == id; });
  return it == parameters_.end() ? -1 : int(it - parameters_.begin());
}

bool AudioUnit::setParameter(ParameterId id, double value) {
  int index = indexOf(id);
  if (index < 0 || parameters_[index].readOnly) return false;
  Parameter& parameter = parameters_[index];
  parameter.value.store(std::clamp(float(value), parameter.minimum, parameter.maximum), std::memory_order_relaxed);
  parameterStored(index);
  // Raised last, with release order, so that a renderer seeing the new count also sees the value
  // and whatever `parameterStored` prepared.
  generation_.fetch_add(1, std::memory_order_release);
  return true;
}

double AudioUnit::parameter(ParameterId id) const {
  int index = indexOf(id);
  return index < 0 ? 0.0 : value(index);
}

void AudioUnit::takeUpParameters() {
  unsigned generation = generation_.load(std::memory_order_acquire);
  // Several changes between two renders cost one recomputation.
  if (generation == seenGeneration_) return;
  seenGeneration_ = generation;
  parametersChanged();
}

void AudioUnit::reset() {
  // Read before recomputing, so a change arriving meanwhile still counts as new at the next
  // render.
  seenGeneration_ = generation_.load(std::memory_order_acquire);
  parametersChanged();
  clearState();
  needsReset_ = false;
}

int AudioUnit::latencyFrames() {
  if (!isPrepared()) return 0;
  if (needsReset_) reset();
  return lag();
}

void AudioUnit::render(float* const* channels, int frames) {
  if (!isPrepared() || frames <= 0) return;
  DenormalGuard guard;
  if (needsReset_) reset();
  takeUpParameters();
  // With a maximum of 512, 1000 frames run as 512 and then 488.
  for (int done = 0; done < frames; done += maxFrames_) {
    for (int c = 0; c < channelCount_; ++c) blockChannels_[c] = channels[c] + done;
    process(blockChannels_.data(), std::min(frames - done, maxFrames_));
  }
}

}  // namespace platform::audio
