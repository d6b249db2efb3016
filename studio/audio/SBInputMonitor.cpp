/*
 * Carries the microphone from a duplex stream's input to its two output sides. Each start,
 * including the restart after a configuration change, goes through setupAndStartMonitor, which
 * drops the old stream and opens a new one with render as its callback. Gain, side and power
 * settings reach render through atomics, and the peak returns the same way. stream_ doubles as the
 * running state, so a failed start counts as stopped and later configuration changes do not retry
 * it.
 */
#include "studio/audio/SBInputMonitor.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "studio/common/SBAppAnalytics.h"

#include <algorithm>
#include <cmath>

using platform::audio::AudioSession;

SBInputMonitor::SBInputMonitor()
    : configurationChangeObservation_(platform::foundation::NotificationCenter::defaultCenter().addObserver(
          AudioSession::configurationChangeNotification, &AudioSession::sharedInstance(),
          &platform::foundation::DispatchQueue::main(),
          [this](const platform::foundation::Notification&) { handleInterruption(); })) {}

SBInputMonitor::~SBInputMonitor() {
  // Dropped first, so that no configuration change can restart the stream during teardown.
  configurationChangeObservation_.reset();
  stop();
}

void SBInputMonitor::handleInterruption() {
  if (isRunning()) setupAndStartMonitor(monitor_);
}

void SBInputMonitor::setComputePower(bool compute) {
  if (compute != computePower_) peakPower_ = 0;
  computePower_ = compute;
}

bool SBInputMonitor::setupAndStartMonitor(bool monitorOn) {
  AudioSession& session = AudioSession::sharedInstance();
  session.setCategory(AudioSession::Category::PlayAndRecord,
                      AudioSession::AllowBluetooth | AudioSession::AllowBluetoothA2DP, nullptr);
  // The old stream goes before the new one is opened, so the two never hold the device together.
  stream_.reset();
  monitor_ = monitorOn;
  peakPower_ = 0;

  platform::audio::AudioStreamConfiguration configuration;
  configuration.sampleRate = session.sampleRate();
  configuration.framesPerBuffer = session.framesPerBuffer();
  configuration.inputChannels = 1;
  configuration.outputChannels = 2;
  const platform::audio::AudioRoute route = session.currentRoute();
  if (!route.inputs.empty()) configuration.inputUid = route.inputs.front().uid;
  platform::foundation::Error error;
  stream_ = session.device()->openStream(
      configuration, [this](const platform::audio::AudioIOCycle& cycle) { render(cycle); }, &error);
  if (stream_) return true;
  const QString reason =
      error.description().isEmpty() ? QStringLiteral("Failed to start audio engine") : error.description();
  SBAppAnalytics::sharedInstance().track(failureEvent, {{QStringLiteral("error"), reason}});
  return false;
}

void SBInputMonitor::stop() { stream_.reset(); }

// The device hands the whole request at once, so there is no buffer of our own for it to outgrow.
void SBInputMonitor::render(const platform::audio::AudioIOCycle& cycle) {
  const int frames = cycle.frames;
  const float* microphone = cycle.inputChannels > 0 ? cycle.input[0] : nullptr;
  // With the monitor off the gain is 0, and the audible side gets plain zeros while a panned-off
  // side still gets silentSideValue.
  const auto gain = static_cast<float>(monitor_ ? std::max(multiplier_.load(), 0.0) : 0.0);
  const int panning = panning_;
  const auto fillSide = [&](float* side, bool audible) {
    if (!side) return;
    if (!audible || !microphone) {
      std::fill_n(side, frames, silentSideValue);
      return;
    }
    std::transform(microphone, microphone + frames, side, [gain](float sample) { return sample * gain; });
  };
  fillSide(cycle.outputChannels > 0 ? cycle.output[0] : nullptr, panning <= 0);
  fillSide(cycle.outputChannels > 1 ? cycle.output[1] : nullptr, panning >= 0);
  // Taken from the raw samples, before gain and panning, so the peak reads the same with the
  // monitor off.
  if (computePower_ && microphone) {
    float peak = 0;
    for (int i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(microphone[i]));
    peakPower_ = peak;
  }
}
