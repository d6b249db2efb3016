/*
 * Controls level with one gain shared by all channels, so the balance between them stays as it
 * was. parametersChanged prepares slopes and coefficients; process then takes each frame's peak
 * across channels, holds it, smooths it into an envelope, and turns that into a gain once per
 * stride. The hold, the envelope and the last gain carry over from one call to the next until
 * clearState resets them.
 */
#include "platform/audio/DynamicsProcessorUnit.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {
// The gain is worked out in decibels once per stretch of this many frames and
// ramped in between, which keeps logarithms out of the per-sample loop.
constexpr int gainStride = 32;
// Floor for levels before a logarithm, which would be minus infinity at zero; it equals -180 dB.
constexpr float silence = 1e-9f;
constexpr double holdSeconds = 0.02;

float decibelsToGain(float decibels) { return std::pow(10.0f, decibels / 20.0f); }
// The share of the distance to the target still left after one frame; after the given number of
// seconds about 37 percent is left.
float followCoefficient(double seconds, double sampleRate) { return float(std::exp(-1.0 / (seconds * sampleRate))); }
}  // namespace

DynamicsProcessorUnit::DynamicsProcessorUnit() {
  threshold_ = declareParameter(Threshold, -20, -40, 20);
  headRoom_ = declareParameter(HeadRoom, 5, 0.1, uncompressedHeadRoom);
  expansionRatio_ = declareParameter(ExpansionRatio, 2, 1, 50);
  expansionThreshold_ = declareParameter(ExpansionThreshold, expanderOffThreshold, -120, 0);
  attack_ = declareParameter(AttackTime, 0.001, 0.0001, 0.2);
  release_ = declareParameter(ReleaseTime, 0.05, 0.01, 3);
  masterGain_ = declareParameter(MasterGain, 0, -40, 40);
  amount_ = declareParameter(CompressionAmount, 0, -200, 200, true);
}

bool DynamicsProcessorUnit::isNeutral() const {
  bool compressing = value(headRoom_) < uncompressedHeadRoom;
  bool expanding = value(expansionRatio_) > 1.0f && value(expansionThreshold_) > expanderOffThreshold;
  return !compressing && !expanding && value(masterGain_) == 0.0f;
}

bool DynamicsProcessorUnit::allocate() {
  holdFrames_ = std::max(1, int(std::lround(holdSeconds * sampleRate())));
  return true;
}

void DynamicsProcessorUnit::clearState() {
  heldFrames_ = 0;
  currentHoldPeak_ = 0;
  previousHoldPeak_ = 0;
  envelope_ = 0;
  // Starting from the gain for silence avoids a ramp from unity when the expander is on.
  gain_ = gainForLevel(0);
  publish(amount_, 0);
}

void DynamicsProcessorUnit::parametersChanged() {
  // A head room of 10 dB gives a slope of 0.75: 40 dB above the threshold loses 30 dB and comes
  // out 10 dB above.
  compressionSlope_ = 1.0f - value(headRoom_) / float(uncompressedHeadRoom);
  expanding_ = value(expansionRatio_) > 1.0f && value(expansionThreshold_) > expanderOffThreshold;
  attackCoefficient_ = followCoefficient(value(attack_), sampleRate());
  releaseCoefficient_ = followCoefficient(value(release_), sampleRate());
  masterGainLinear_ = decibelsToGain(value(masterGain_));
}

float DynamicsProcessorUnit::gainForLevel(float level) const {
  float decibels = 20.0f * std::log10(std::max(level, silence));
  float change = 0;
  float threshold = value(threshold_);
  if (decibels > threshold) change -= (decibels - threshold) * compressionSlope_;
  float expansionThreshold = value(expansionThreshold_);
  // With a threshold of -50 dB and a ratio of 2, a level of -60 dB changes by -10 dB and comes out
  // at -70 dB.
  if (expanding_ && decibels < expansionThreshold)
    change += (decibels - expansionThreshold) * (value(expansionRatio_) - 1.0f);
  return decibelsToGain(change) * masterGainLinear_;
}

// Keeping the previous stretch's peak beside the current one means a peak is not forgotten when a
// stretch ends just after it.
float DynamicsProcessorUnit::heldPeak(float peak) {
  currentHoldPeak_ = std::max(currentHoldPeak_, peak);
  float held = std::max(currentHoldPeak_, previousHoldPeak_);
  if (++heldFrames_ == holdFrames_) {
    previousHoldPeak_ = currentHoldPeak_;
    currentHoldPeak_ = 0;
    heldFrames_ = 0;
  }
  return held;
}

void DynamicsProcessorUnit::process(float* const* channels, int frames) {
  const int count = channelCount();
  for (int start = 0; start < frames; start += gainStride) {
    int end = std::min(frames, start + gainStride);
    for (int i = start; i < end; ++i) {
      float peak = 0;
      for (int c = 0; c < count; ++c) peak = std::max(peak, std::fabs(channels[c][i]));
      float level = heldPeak(peak);
      float coefficient = level > envelope_ ? attackCoefficient_ : releaseCoefficient_;
      envelope_ = level + coefficient * (envelope_ - level);
    }
    float target = gainForLevel(envelope_);
    // The last stretch may be shorter than the stride, so the step divides by its real length and
    // the ramp still ends on the target.
    float step = (target - gain_) / float(end - start);
    for (int c = 0; c < count; ++c) {
      float gain = gain_;
      float* samples = channels[c];
      for (int i = start; i < end; ++i) {
        gain += step;
        samples[i] *= gain;
      }
    }
    gain_ = target;
  }
  // The master gain is divided out, so the reported figure covers compression and expansion alone.
  publish(amount_, 20.0f * std::log10(std::max(gain_ / masterGainLinear_, silence)));
}

}  // namespace platform::audio
