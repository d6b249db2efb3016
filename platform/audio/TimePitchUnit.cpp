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
constexpr int primedFrames = 4608;

// Smooth transients and independent phases keep a held note at its exact
// shifted frequency: the default phase resets make a steady tone wander by a
// few percent. One thread, so a render costs one core. The stretcher only
// stretches time (its pitch scale stays 1, so its own resampler, which would
// cost more than the stretching, is never used).
constexpr RubberBandStretcher::Options stretcherOptions =
    RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionEngineFaster |
    RubberBandStretcher::OptionTransientsSmooth | RubberBandStretcher::OptionPhaseIndependent |
    RubberBandStretcher::OptionThreadingNever | RubberBandStretcher::OptionChannelsTogether |
    RubberBandStretcher::OptionPitchHighSpeed;

double scaleForCents(double cents) { return std::pow(2.0, cents / 1200.0); }

// The highest ratio at which the shifter resamples before stretching: the
// stretcher's start-up then takes up to that many times its own lag, which still
// fits in the primed ring up to about 800 cents for every block size up to 4096.
constexpr double resampleFirstMaximumRatio = 1.5;

// How much longer the stretcher makes the audio while the ring is refilled: a
// hundredth, which no one hears as a change of tempo.
constexpr double catchUpStretch = 1.01;

int blockCapacity(int maxFrames) { return std::max(maxFrames, 4096); }

// Long enough for a raised-cosine fade to add less than half a step to a tone's
// steepest sample step, down to about 100 Hz.
constexpr double fadeInSeconds = 0.01;

// Silence pushed through a resampler to clear what it holds of earlier audio:
// more than its longest filter, at the strongest downsampling.
constexpr int resamplerFlushFrames = 512;

int convert(SwrContext* resampler, float* const* output, int capacity, const float* const* input, int frames) {
  return swr_convert(resampler, reinterpret_cast<uint8_t**>(const_cast<float**>(output)), capacity,
                     const_cast<const uint8_t**>(reinterpret_cast<const uint8_t* const*>(input)), frames);
}

}  // namespace

void TimePitchUnit::ResamplerRelease::operator()(SwrContext* resampler) const { swr_free(&resampler); }

TimePitchUnit::TimePitchUnit(Mode mode) : mode_(mode) { pitch_ = declareParameter(Pitch, 0, -2400, 2400); }

TimePitchUnit::~TimePitchUnit() {
  delete pending_.exchange(nullptr);
  for (auto& slot : retired_) delete slot.exchange(nullptr);
}

bool TimePitchUnit::isNeutral() const { return value(pitch_) == 0.0f; }

bool TimePitchUnit::allocate() {
  RubberBandStretcher::setDefaultDebugLevel(0);
  stretcher_ = std::make_unique<RubberBandStretcher>(size_t(sampleRate()), size_t(channelCount()), stretcherOptions);
  const int block = blockCapacity(maxFrames());
  capacity_ = primedFrames + 4 * block;
  ring_.assign(channelCount(), std::vector<float>(capacity_, 0.0f));
  scratchStorage_.assign(channelCount(), std::vector<float>(block, 0.0f));
  scratch_.clear();
  for (auto& channel : scratchStorage_) scratch_.push_back(channel.data());
  fadeInFrames_ = std::max(1, int(std::lround(fadeInSeconds * sampleRate())));
  fadeIn_.resize(size_t(fadeInFrames_));
  for (int i = 0; i < fadeInFrames_; ++i) fadeIn_[size_t(i)] = float(0.5 - 0.5 * std::cos(M_PI * i / fadeInFrames_));
  // Resampled by at most a factor of 4 either way, plus what the resampler holds back.
  resampledCapacity_ = 4 * block + 1024;
  resampledStorage_.assign(channelCount(), std::vector<float>(resampledCapacity_, 0.0f));
  resampled_.clear();
  for (auto& channel : resampledStorage_) resampled_.push_back(channel.data());
  // An upward shift feeds the stretcher what the resampler made of a block: no
  // more than the block and what the resampler held back. The stretcher's buffers
  // follow this size, and small ones stay in the cache while several takes play.
  stretcher_->setMaxProcessSize(size_t(block + resamplerFlushFrames));
  std::lock_guard lock(shiftMutex_);
  shiftSampleRate_ = sampleRate();
  shiftChannelCount_ = channelCount();
  shiftsAllowed_ = true;
  delete pending_.exchange(nullptr);
  freeRetiredShifts();
  adopt(makeShift(value(pitch_)));
  return true;
}

void TimePitchUnit::release() {
  {
    std::lock_guard lock(shiftMutex_);
    shiftsAllowed_ = false;
    delete pending_.exchange(nullptr);
    freeRetiredShifts();
  }
  shift_.reset();
  stretcher_.reset();
  ring_.clear();
  scratchStorage_.clear();
  scratch_.clear();
  resampledStorage_.clear();
  resampled_.clear();
}

// The shift becomes a time stretch by the pitch ratio plus a resampling by its
// inverse. Both use the same rational ratio of whole sample rates, so the length
// is kept to the frame; rounding the shifted rate to a whole number moves the
// pitch by less than a tenth of a cent. The new resampler has already converted
// the largest block it will be given, so converting never allocates afterwards.
std::unique_ptr<TimePitchUnit::Shift> TimePitchUnit::makeShift(float pitch) const {
  auto shift = std::make_unique<Shift>();
  shift->pitch = pitch;
  const int rate = int(std::lround(shiftSampleRate_));
  const int shiftedRate = int(std::lround(rate * scaleForCents(pitch)));
  if (shiftedRate == rate) return shift;
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, shiftChannelCount_);
  SwrContext* created = nullptr;
  const bool ready = swr_alloc_set_opts2(&created, &layout, AV_SAMPLE_FMT_FLTP, rate, &layout, AV_SAMPLE_FMT_FLTP,
                                         shiftedRate, 0, nullptr) >= 0 &&
                     swr_init(created) >= 0;
  av_channel_layout_uninit(&layout);
  shift->resampler.reset(created);
  if (!ready) {
    // Without a resampler the audio passes at its own pitch rather than at a wrong speed.
    shift->resampler.reset();
    return shift;
  }
  shift->timeRatio = double(shiftedRate) / rate;
  shift->resamplesFirst = shiftedRate > rate && shift->timeRatio <= resampleFirstMaximumRatio;
  const int largestInput = resampledCapacity_ / 4 - 256;
  std::vector<std::vector<float>> silence(shiftChannelCount_, std::vector<float>(largestInput, 0.0f));
  std::vector<std::vector<float>> output(shiftChannelCount_, std::vector<float>(resampledCapacity_, 0.0f));
  std::vector<float*> in, out;
  for (auto& channel : silence) in.push_back(channel.data());
  for (auto& channel : output) out.push_back(channel.data());
  convert(shift->resampler.get(), out.data(), resampledCapacity_, in.data(), largestInput);
  return shift;
}

void TimePitchUnit::adopt(std::unique_ptr<Shift> shift) {
  shift_ = std::move(shift);
  stretcher_->setTimeRatio(shift_->timeRatio);
}

void TimePitchUnit::adoptPendingShift() {
  if (!pending_.load(std::memory_order_acquire)) return;
  // Only this thread fills a slot; the setting thread only empties them.
  for (auto& slot : retired_) {
    if (slot.load(std::memory_order_acquire)) continue;
    Shift* next = pending_.exchange(nullptr, std::memory_order_acq_rel);
    if (!next) return;
    slot.store(shift_.release(), std::memory_order_release);
    shift_.reset(next);
    stretcher_->setTimeRatio(next->timeRatio);
    catchingUp_ = false;
    changedWhileRendering_ = true;
    return;
  }
}

void TimePitchUnit::freeRetiredShifts() {
  for (auto& slot : retired_) delete slot.exchange(nullptr, std::memory_order_acq_rel);
}

void TimePitchUnit::parameterStored(int index) {
  if (mode_ != Mode::Live || index != pitch_) return;
  std::lock_guard lock(shiftMutex_);
  if (!shiftsAllowed_) return;
  freeRetiredShifts();
  delete pending_.exchange(makeShift(value(pitch_)).release(), std::memory_order_acq_rel);
}

void TimePitchUnit::parametersChanged() {
  if (mode_ == Mode::Live) {
    adoptPendingShift();
  } else if (value(pitch_) != shift_->pitch) {
    adopt(makeShift(value(pitch_)));
  }
}

void TimePitchUnit::clearState() {
  // An offline render starts from a resampler as fresh as the one a live unit
  // starts from, so that both shift the same take alike, to the sample.
  if (mode_ == Mode::Offline && shift_->resampler) adopt(makeShift(value(pitch_)));
  stretcher_->reset();
  stretcher_->setTimeRatio(shift_->timeRatio);
  for (auto& channel : scratchStorage_) std::fill(channel.begin(), channel.end(), 0.0f);
  double resamplerDelay = 0;
  if (shift_->resampler) {
    convert(shift_->resampler.get(), resampled_.data(), resampledCapacity_, scratch_.data(), resamplerFlushFrames);
    // In frames of the resampler's output, which is the stretcher's input when
    // it resamples first.
    resamplerDelay = double(swr_get_delay(shift_->resampler.get(), std::lround(sampleRate())));
    if (shift_->resamplesFirst) resamplerDelay *= shift_->timeRatio;
  }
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
  filled_ = primedFrames;
  refilling_ = false;
  catchingUp_ = false;
  changedWhileRendering_ = false;
  double startDelay = double(stretcher_->getStartDelay());
  // Behind the stretcher, each of its frames becomes 1 / ratio frames of output.
  if (!shift_->resamplesFirst) startDelay /= stretcher_->getTimeRatio();
  latency_ = filled_ + int(std::lround(startDelay + resamplerDelay));
  outputSinceReset_ = 0;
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
  const bool resampleAfter = shift_->resampler && !shift_->resamplesFirst;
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
        convert(shift_->resampler.get(), resampled_.data(), resampledCapacity_, scratch_.data(), frames);
    if (resampled > 0) appendToRing(resampled_.data(), resampled);
  }
}

void TimePitchUnit::process(float* const* channels, int frames) {
  if (mode_ == Mode::Live) adoptPendingShift();
  if (shift_->resamplesFirst) {
    const int resampled = convert(shift_->resampler.get(), resampled_.data(), resampledCapacity_, channels, frames);
    if (resampled > 0) stretcher_->process(resampled_.data(), size_t(resampled), false);
  } else {
    stretcher_->process(channels, size_t(frames), false);
  }
  pullAvailableOutput();
  holdLag();
  // Should the shifter ever fall further behind than measured (a pitch swept to
  // and fro across the whole range can make it), silence plays until the lag is
  // built up again: left as it is, the shortfall would cut a gap into every block.
  refilling_ = filled_ < (refilling_ ? primedFrames : frames);
  int ready = refilling_ ? 0 : std::min(frames, filled_);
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
  fadeInTake(channels, frames);
}

// After a pitch changed while rendering, the stretcher can deliver a little less
// than it is given for seconds on end, catching up on its own reckoning of the
// changes, until the primed ring runs dry and a gap of silence is heard. Stretched a
// little longer meanwhile, the audio keeps the ring filled: the stretch changes only
// the length, never the pitch, which the resampler alone sets.
void TimePitchUnit::holdLag() {
  if (!changedWhileRendering_) return;
  if (!catchingUp_ && filled_ < primedFrames / 4) {
    catchingUp_ = true;
    stretcher_->setTimeRatio(shift_->timeRatio * catchUpStretch);
  } else if (catchingUp_ && filled_ >= primedFrames / 2) {
    catchingUp_ = false;
    stretcher_->setTimeRatio(shift_->timeRatio);
  }
}

// The shifter spreads a note's first sound a little ahead of where the note
// starts; cut off there, the shifted wave starts part way up and clicks. What
// comes before the take's first frame is silenced, and the take fades in over
// its first milliseconds.
void TimePitchUnit::fadeInTake(float* const* channels, int frames) {
  const long long fadeEnd = latency_ + fadeInFrames_;
  if (outputSinceReset_ >= fadeEnd) return;
  for (int i = 0; i < frames; ++i) {
    const long long at = outputSinceReset_ + i;
    if (at >= fadeEnd) break;
    const float gain = at < latency_ ? 0.0f : fadeIn_[size_t(at - latency_)];
    for (int c = 0; c < channelCount(); ++c) channels[c][i] *= gain;
  }
  outputSinceReset_ += frames;
}

}  // namespace platform::audio
