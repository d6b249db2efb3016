/*
 * Keeps the input and monitor mix settings in the shared settings and passes changes on to the
 * audio session, the input monitor or the taps they concern. While metering, a repeating timer
 * turns the monitor's peak into a display level for the callback, and a route observer restarts
 * the monitor and pauses or resumes the mix. Ending the metering stops both and releases the
 * player and its taps. File loudness is measured apart from all this, on a background queue, with
 * the result delivered on the main queue.
 */
#include "studio/audio/SBInputGainMeter.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerLooper.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "studio/audio/SBInputMonitor.h"
#include "studio/audio/SBReplayGainAnalysis.h"
#include "studio/common/SBVocalyneSettings.h"

#include <algorithm>
#include <cmath>

using platform::audio::AudioSession;
using platform::foundation::DispatchQueue;

namespace {

// One speaker among several outputs is enough; a route without outputs counts as not the speaker.
bool speakerOutput() {
  const auto outputs = AudioSession::sharedInstance().currentRoute().outputs;
  return std::any_of(outputs.begin(), outputs.end(), [](const platform::audio::AudioPortDescription& port) {
    return port.portType == platform::audio::AudioPortType::BuiltInSpeaker;
  });
}

}  // namespace

SBInputGainMeter::SBInputGainMeter(double samplePeriod)
    : period_(samplePeriod), inputMonitor_(std::make_unique<SBInputMonitor>()) {
  // The setters store as well as apply, so a negative stored multiplier is also corrected to 0 in
  // the settings.
  setGain(SBVocalyneSettings::sharedSettings().audioInputGain());
  setMultiplier(SBVocalyneSettings::sharedSettings().audioInputMultiplier());
  setInputPan(static_cast<int>(SBVocalyneSettings::sharedSettings().audioInputPan()));
}

SBInputGainMeter::~SBInputGainMeter() {
  // The timer's callback captures `this`, so it must be invalidated before the meter goes.
  if (timer_) timer_->invalidate();
  inputMonitor_->stop();
}

// Read from the session, not the settings, so it can differ from the last value set when the
// session's gain is not settable.
double SBInputGainMeter::gain() const { return AudioSession::sharedInstance().inputGain(); }

void SBInputGainMeter::setGain(double gain) {
  SBVocalyneSettings::sharedSettings().setAudioInputGain(gain);
  AudioSession& session = AudioSession::sharedInstance();
  if (session.isInputGainSettable()) session.setInputGain(static_cast<float>(gain), nullptr);
}

void SBInputGainMeter::setMultiplier(double multiplier) {
  // Negative values become 0 before the multiplier is stored and sent, so member, settings and
  // monitor agree.
  multiplier_ = std::max(multiplier, 0.0);
  SBVocalyneSettings::sharedSettings().setAudioInputMultiplier(multiplier_);
  inputMonitor_->setMultiplier(multiplier_);
}

double SBInputGainMeter::metronomeVolume() const {
  return SBVocalyneSettings::sharedSettings().audioMonitorMetronomeVolume();
}

void SBInputGainMeter::setMetronomeVolume(double volume) {
  SBVocalyneSettings::sharedSettings().setAudioMonitorMetronomeVolume(volume);
  // Without a loaded mix the volume is only stored.
  if (metronomeTap_) metronomeTap_->setVolume(volume);
}

double SBInputGainMeter::videoClipVolume() const {
  return SBVocalyneSettings::sharedSettings().audioMonitorRecordedClipVolume();
}

void SBInputGainMeter::setVideoClipVolume(double volume) {
  SBVocalyneSettings::sharedSettings().setAudioMonitorRecordedClipVolume(volume);
  // The guide track's tap can be in this list too; skipping it keeps its own volume apart from
  // that of the clips.
  for (const auto& tap : monitorTaps_)
    if (tap != metronomeTap_) tap->setVolume(volume);
}

int SBInputGainMeter::inputPan() const {
  return static_cast<int>(SBVocalyneSettings::sharedSettings().audioInputPan());
}

void SBInputGainMeter::setInputPan(int pan) {
  SBVocalyneSettings::sharedSettings().setAudioInputPan(pan);
  inputMonitor_->setPanning(pan);
}

int SBInputGainMeter::metronomePan() const {
  return static_cast<int>(SBVocalyneSettings::sharedSettings().audioMonitorMetronomePan());
}

void SBInputGainMeter::setMetronomePan(int pan) {
  SBVocalyneSettings::sharedSettings().setAudioMonitorMetronomePan(pan);
  if (metronomeTap_) metronomeTap_->setPan(pan);
}

int SBInputGainMeter::videoClipPan() const {
  return static_cast<int>(SBVocalyneSettings::sharedSettings().audioMonitorRecordedClipPan());
}

void SBInputGainMeter::setVideoClipPan(int pan) {
  SBVocalyneSettings::sharedSettings().setAudioMonitorRecordedClipPan(pan);
  for (const auto& tap : monitorTaps_)
    if (tap != metronomeTap_) tap->setPan(pan);
}

bool SBInputGainMeter::monitorOn() const { return SBVocalyneSettings::sharedSettings().inputMonitorOn(); }

void SBInputGainMeter::setMonitorOn(bool on) {
  SBVocalyneSettings::sharedSettings().setInputMonitorOn(on);
  inputMonitor_->setMonitorOn(on);
}

void SBInputGainMeter::beginAudioMeteringWithCallback(MeasurementCallback callback) {
  measurementCallback_ = std::move(callback);
  inputMonitor_->setComputePower(true);
  routeChangeObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      AudioSession::routeChangeNotification, nullptr, &DispatchQueue::main(),
      [this](const platform::foundation::Notification&) { microphoneRouteChanged(); });
  // A second begin without an end replaces the running timer, so the callback is not called twice
  // per period.
  if (timer_) timer_->invalidate();
  timer_ = platform::foundation::Timer::scheduled(period_, true, [this] { handleTimerFired(); });
}

// Only the peak measurement is switched off here; the input monitor itself is not stopped.
void SBInputGainMeter::endAudioMetering() {
  routeChangeObservation_.reset();
  if (timer_) timer_->invalidate();
  timer_.reset();
  inputMonitor_->setComputePower(false);
  teardownAudioTaps();
}

void SBInputGainMeter::teardownAudioTaps() {
  // Playback is paused and the mix taken off the item first, so the item no longer holds the mix
  // when the looper, player and taps are released.
  if (player_) {
    player_->pause();
    if (const auto item = player_->currentItem()) item->setAudioMix(nullptr);
  }
  looper_.reset();
  player_.reset();
  monitorSources_.reset();
  metronomeTap_.reset();
  monitorTaps_.clear();
}

void SBInputGainMeter::handleTimerFired() {
  if (!measurementCallback_) return;
  measurementCallback_(levelForPeak(static_cast<float>(inputMonitor_->peakPower())));
}

double SBInputGainMeter::levelForPeak(float peak) {
  // Written as a negation so that a NaN peak also gives 0, and the logarithm gets only positive
  // values.
  if (!(peak > 0)) return 0;
  const auto decibels = static_cast<float>(20 * std::log10(peak));
  // The factors are 1/66 and 60/66. A peak of 1 is 0 dB and gives about 0.91; a peak of 0.1 is -20
  // dB and gives about 0.61.
  const auto level = static_cast<float>(decibels * 0.015151515151515152 + 0.9090909090909092);
  return std::clamp(static_cast<double>(level), 0.0, 1.0);
}

void SBInputGainMeter::microphoneRouteChanged() {
  inputMonitor_->stop();
  // The speaker overrides the stored choice without changing it, so monitoring returns when the
  // route moves to another output.
  inputMonitor_->setupAndStartMonitor(speakerOutput() ? false : SBVocalyneSettings::sharedSettings().inputMonitorOn());
  // The monitor mix is heard only away from the built-in speaker.
  if (player_) speakerOutput() ? player_->pause() : player_->play();
}

void SBInputGainMeter::audioPowerLevelForFile(const QUrl& url, PowerLevelCompletion completion) {
  if (!completion) return;
  // The task holds its own path and completion and nothing of a meter, so it can outlive the
  // screen that asked.
  DispatchQueue::global().async([path = url.toLocalFile(), completion = std::move(completion)] {
    SBReplayGainAnalysis::FileLoudness loudness;
    platform::foundation::Error error;
    const bool measured = SBReplayGainAnalysis::measureFile(path, &loudness, &error);
    // Results are captured by value because the background task's locals are gone by the time this
    // may run.
    DispatchQueue::main().async([measured, loudness, error, completion] {
      if (measured) {
        completion(std::nullopt, loudness.gain, loudness.peak);
      } else {
        completion(error, 0, 0);
      }
    });
  });
}
