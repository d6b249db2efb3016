#include "platform/audio/TimePitchUnit.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>

namespace platform::audio {

using RubberBand::RubberBandStretcher;

namespace {

// How far the shifter's output may fall behind its input between blocks, found
// by measuring it over the whole pitch range and every block size up to 4096;
// the output ring starts this full so it never runs dry.
int primedFrames(TimePitchUnit::Mode mode) { return mode == TimePitchUnit::Mode::Live ? 4608 : 18432; }

// Smooth transients and independent phases keep a held note at its exact
// shifted frequency: the default phase resets make a steady tone wander by a
// few percent. One thread, so a render costs one core.
RubberBandStretcher::Options optionsFor(TimePitchUnit::Mode mode) {
  return RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionEngineFaster |
         RubberBandStretcher::OptionTransientsSmooth | RubberBandStretcher::OptionPhaseIndependent |
         RubberBandStretcher::OptionThreadingNever | RubberBandStretcher::OptionChannelsTogether |
         (mode == TimePitchUnit::Mode::Live ? RubberBandStretcher::OptionPitchHighConsistency
                                            : RubberBandStretcher::OptionPitchHighSpeed);
}

double scaleForCents(double cents) { return std::pow(2.0, cents / 1200.0); }

}  // namespace

TimePitchUnit::TimePitchUnit(Mode mode) : mode_(mode) { pitch_ = declareParameter(Pitch, 0, -2400, 2400); }

TimePitchUnit::~TimePitchUnit() = default;

bool TimePitchUnit::isNeutral() const { return value(pitch_) == 0.0f; }

bool TimePitchUnit::allocate() {
  RubberBandStretcher::setDefaultDebugLevel(0);
  stretcher_ = std::make_unique<RubberBandStretcher>(size_t(sampleRate()), size_t(channelCount()), optionsFor(mode_));
  stretcher_->setMaxProcessSize(size_t(std::max(maxFrames(), 4096)));
  capacity_ = primedFrames(mode_) + 4 * std::max(maxFrames(), 4096);
  ring_.assign(channelCount(), std::vector<float>(capacity_, 0.0f));
  scratchStorage_.assign(channelCount(), std::vector<float>(std::max(maxFrames(), 4096), 0.0f));
  scratch_.clear();
  for (auto& channel : scratchStorage_) scratch_.push_back(channel.data());
  return true;
}

void TimePitchUnit::release() {
  stretcher_.reset();
  ring_.clear();
  scratchStorage_.clear();
  scratch_.clear();
}

void TimePitchUnit::parametersChanged() { stretcher_->setPitchScale(scaleForCents(value(pitch_))); }

void TimePitchUnit::clearState() {
  stretcher_->reset();
  stretcher_->setPitchScale(scaleForCents(value(pitch_)));
  for (auto& channel : scratchStorage_) std::fill(channel.begin(), channel.end(), 0.0f);
  // Silence in front of the first real sample lets the shifter settle, and the
  // primed ring covers its jitter; together they make a fixed lag.
  int pad = int(stretcher_->getPreferredStartPad());
  for (int fed = 0; fed < pad;) {
    int chunk = std::min(pad - fed, int(scratchStorage_[0].size()));
    stretcher_->process(scratch_.data(), size_t(chunk), false);
    fed += chunk;
  }
  for (auto& channel : ring_) std::fill(channel.begin(), channel.end(), 0.0f);
  readIndex_ = 0;
  filled_ = primedFrames(mode_);
  latency_ = filled_ + int(stretcher_->getStartDelay());
  pullAvailableOutput();
}

void TimePitchUnit::pullAvailableOutput() {
  const int scratchFrames = int(scratchStorage_[0].size());
  for (int available = int(stretcher_->available()); available > 0 && filled_ < capacity_;
       available = int(stretcher_->available())) {
    int frames = std::min({available, scratchFrames, capacity_ - filled_});
    frames = int(stretcher_->retrieve(scratch_.data(), size_t(frames)));
    if (frames <= 0) break;
    int write = (readIndex_ + filled_) % capacity_;
    for (int c = 0; c < channelCount(); ++c) {
      float* ring = ring_[c].data();
      const float* source = scratch_[c];
      int first = std::min(frames, capacity_ - write);
      std::copy(source, source + first, ring + write);
      std::copy(source + first, source + frames, ring);
    }
    filled_ += frames;
  }
}

void TimePitchUnit::process(float* const* channels, int frames) {
  stretcher_->process(channels, size_t(frames), false);
  pullAvailableOutput();
  // Should the shifter ever fall further behind than measured, the gap plays as silence.
  int ready = std::min(frames, filled_);
  int gap = frames - ready;
  for (int c = 0; c < channelCount(); ++c) {
    float* out = channels[c];
    std::fill(out, out + gap, 0.0f);
    const float* ring = ring_[c].data();
    int first = std::min(ready, capacity_ - readIndex_);
    std::copy(ring + readIndex_, ring + readIndex_ + first, out + gap);
    std::copy(ring, ring + (ready - first), out + gap + first);
  }
  readIndex_ = (readIndex_ + ready) % capacity_;
  filled_ -= ready;
}

}  // namespace platform::audio