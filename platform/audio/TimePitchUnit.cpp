#include "platform/audio/TimePitchUnit.h"

#include <rubberband/RubberBandStretcher.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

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
// few percent. One thread, so a render costs one core. Offline the stretcher
// only stretches time (its pitch scale stays 1, so its own resampler is never
// used); live it shifts the pitch itself, consistently, so a glide stays smooth.
RubberBandStretcher::Options optionsFor(TimePitchUnit::Mode mode) {
  return RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionEngineFaster |
         RubberBandStretcher::OptionTransientsSmooth | RubberBandStretcher::OptionPhaseIndependent |
         RubberBandStretcher::OptionThreadingNever | RubberBandStretcher::OptionChannelsTogether |
         (mode == TimePitchUnit::Mode::Live ? RubberBandStretcher::OptionPitchHighConsistency
                                            : RubberBandStretcher::OptionPitchHighSpeed);
}

double scaleForCents(double cents) { return std::pow(2.0, cents / 1200.0); }

int blockCapacity(int maxFrames) { return std::max(maxFrames, 4096); }

}  // namespace

void TimePitchUnit::ResamplerRelease::operator()(SwrContext* resampler) const { swr_free(&resampler); }

TimePitchUnit::TimePitchUnit(Mode mode) : mode_(mode) { pitch_ = declareParameter(Pitch, 0, -2400, 2400); }

TimePitchUnit::~TimePitchUnit() = default;

bool TimePitchUnit::isNeutral() const { return value(pitch_) == 0.0f; }

bool TimePitchUnit::allocate() {
  RubberBandStretcher::setDefaultDebugLevel(0);
  stretcher_ = std::make_unique<RubberBandStretcher>(size_t(sampleRate()), size_t(channelCount()), optionsFor(mode_));
  const int block = blockCapacity(maxFrames());
  capacity_ = primedFrames(mode_) + 4 * block;
  ring_.assign(channelCount(), std::vector<float>(capacity_, 0.0f));
  scratchStorage_.assign(channelCount(), std::vector<float>(block, 0.0f));
  scratch_.clear();
  for (auto& channel : scratchStorage_) scratch_.push_back(channel.data());
  if (mode_ == Mode::Offline) {
    // Resampled by at most a factor of 4 either way, plus what the resampler holds back.
    resampledCapacity_ = 4 * block + 1024;
    resampledStorage_.assign(channelCount(), std::vector<float>(resampledCapacity_, 0.0f));
    resampled_.clear();
    for (auto& channel : resampledStorage_) resampled_.push_back(channel.data());
    stretcher_->setMaxProcessSize(size_t(resampledCapacity_));
    configureOfflineShift();
  } else {
    stretcher_->setMaxProcessSize(size_t(block));
  }
  return true;
}

void TimePitchUnit::release() {
  stretcher_.reset();
  resampler_.reset();
  resampling_ = Resampling::None;
  ring_.clear();
  scratchStorage_.clear();
  scratch_.clear();
  resampledStorage_.clear();
  resampled_.clear();
}

// The shift becomes a time stretch by the pitch ratio plus a resampling by its
// inverse. Both use the same rational ratio of whole sample rates, so the length
// is kept to the frame; rounding the shifted rate to a whole number moves the
// pitch by less than a tenth of a cent.
void TimePitchUnit::configureOfflineShift() {
  configuredPitch_ = value(pitch_);
  resampler_.reset();
  resampling_ = Resampling::None;
  const int rate = int(std::lround(sampleRate()));
  const int shiftedRate = int(std::lround(rate * scaleForCents(configuredPitch_)));
  stretcher_->setPitchScale(1.0);
  if (shiftedRate == rate) {
    stretcher_->setTimeRatio(1.0);
    return;
  }
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, channelCount());
  SwrContext* created = nullptr;
  const bool ready = swr_alloc_set_opts2(&created, &layout, AV_SAMPLE_FMT_FLTP, rate, &layout, AV_SAMPLE_FMT_FLTP,
                                         shiftedRate, 0, nullptr) >= 0 &&
                     swr_init(created) >= 0;
  av_channel_layout_uninit(&layout);
  resampler_.reset(created);
  if (!ready) {
    // Without a resampler the audio passes at its own pitch rather than at a wrong speed.
    resampler_.reset();
    stretcher_->setTimeRatio(1.0);
    return;
  }
  stretcher_->setTimeRatio(double(shiftedRate) / rate);
  resampling_ = shiftedRate > rate ? Resampling::BeforeStretching : Resampling::AfterStretching;
}

void TimePitchUnit::parametersChanged() {
  if (mode_ == Mode::Live) {
    stretcher_->setPitchScale(scaleForCents(value(pitch_)));
  } else if (value(pitch_) != configuredPitch_) {
    configureOfflineShift();
  }
}

void TimePitchUnit::clearState() {
  stretcher_->reset();
  if (mode_ == Mode::Live) {
    stretcher_->setPitchScale(scaleForCents(value(pitch_)));
  } else if (resampler_) {
    swr_close(resampler_.get());
    if (swr_init(resampler_.get()) < 0) configureOfflineShift();
  }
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
  double startDelay = double(stretcher_->getStartDelay());
  // Behind the stretcher, each of its frames becomes 1 / ratio frames of output.
  if (resampling_ == Resampling::AfterStretching) startDelay /= stretcher_->getTimeRatio();
  latency_ = filled_ + int(std::lround(startDelay));
  pullAvailableOutput();
}

void TimePitchUnit::appendToRing(const float* const* source, int frames) {
  frames = std::min(frames, capacity_ - filled_);
  if (frames <= 0) return;
  int write = (readIndex_ + filled_) % capacity_;
  for (int c = 0; c < channelCount(); ++c) {
    float* ring = ring_[c].data();
    int first = std::min(frames, capacity_ - write);
    std::copy(source[c], source[c] + first, ring + write);
    std::copy(source[c] + first, source[c] + frames, ring);
  }
  filled_ += frames;
}

void TimePitchUnit::pullAvailableOutput() {
  const int scratchFrames = int(scratchStorage_[0].size());
  const bool resampleAfter = resampling_ == Resampling::AfterStretching;
  for (int available = int(stretcher_->available()); available > 0 && filled_ < capacity_;
       available = int(stretcher_->available())) {
    int frames = std::min({available, scratchFrames, capacity_ - filled_});
    if (resampleAfter) frames = std::min(frames, resampledCapacity_ / 4 - 256);
    frames = int(stretcher_->retrieve(scratch_.data(), size_t(frames)));
    if (frames <= 0) break;
    if (!resampleAfter) {
      appendToRing(scratch_.data(), frames);
      continue;
    }
    const int resampled =
        swr_convert(resampler_.get(), reinterpret_cast<uint8_t**>(resampled_.data()), resampledCapacity_,
                    const_cast<const uint8_t**>(reinterpret_cast<uint8_t**>(scratch_.data())), frames);
    if (resampled > 0) appendToRing(resampled_.data(), resampled);
  }
}

void TimePitchUnit::process(float* const* channels, int frames) {
  if (resampling_ == Resampling::BeforeStretching) {
    const int resampled =
        swr_convert(resampler_.get(), reinterpret_cast<uint8_t**>(resampled_.data()), resampledCapacity_,
                    const_cast<const uint8_t**>(reinterpret_cast<uint8_t* const*>(channels)), frames);
    if (resampled > 0) stretcher_->process(resampled_.data(), size_t(resampled), false);
  } else {
    stretcher_->process(channels, size_t(frames), false);
  }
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
