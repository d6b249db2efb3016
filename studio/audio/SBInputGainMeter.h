#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"

#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::foundation {
class Timer;
}
namespace platform::media {
class Composition;
class Player;
class PlayerLooper;
struct AudioMixInputParameters;
}  // namespace platform::media
class SBAudioTapProcessor;
class SBInputMonitor;

// Backs the input/output settings screen: sets and stores the input gain, the
// monitor's multiplier, side and on/off, and the monitor mix's volumes and pans;
// while metering it polls the monitor's peak on a main-run-loop timer and hands
// the screen a display level from 0 to 1. Used from the main thread.
class SBInputGainMeter {
 public:
  using MeasurementCallback = std::function<void(double level)>;
  // (error or none, title gain in dB, peak on the linear full scale 1.0).
  using PowerLevelCompletion = std::function<void(const std::optional<platform::foundation::Error>&, float, float)>;

  // Makes the monitor (not started) and applies the stored gain, multiplier and input pan.
  explicit SBInputGainMeter(double samplePeriod);
  ~SBInputGainMeter();

  // The session's input gain, 0 to 1; the setter stores it and sets the session's when it can.
  double gain() const;
  void setGain(double gain);
  double multiplier() const { return multiplier_; }
  void setMultiplier(double multiplier);
  double metronomeVolume() const;
  void setMetronomeVolume(double volume);
  double videoClipVolume() const;
  void setVideoClipVolume(double volume);
  int inputPan() const;
  void setInputPan(int pan);
  int metronomePan() const;
  void setMetronomePan(int pan);
  int videoClipPan() const;
  void setVideoClipPan(int pan);
  bool monitorOn() const;
  void setMonitorOn(bool on);

  // Turns on the monitor's peak measurement, follows route changes and calls
  // `callback` every period with the level of the latest peak.
  void beginAudioMeteringWithCallback(MeasurementCallback callback);
  void endAudioMetering();
  void handleTimerFired();
  // On the built-in speaker the monitor runs silent; elsewhere as stored.
  void microphoneRouteChanged();

  // (20·log10(peak) + 60) / 66 held to 0..1: −60 dB and below give 0, +6 dB and above 1.
  static double levelForPeak(float peak);

  // The ReplayGain title gain and sample peak of a file's first two channels,
  // measured on a background queue; the completion runs on the main queue, with
  // an error (and zeros) when the file cannot be read or its sample rate has no
  // loudness filter. Measurements keep their own state and may overlap.
  static void audioPowerLevelForFile(const QUrl& url, PowerLevelCompletion completion);

  // Builds the looping monitor mix (the working project's clips and the guide
  // track: the backing song when it plays while recording, else the metronome),
  // starts the monitor, and plays the mix unless the output is the built-in
  // speaker; then calls `completion` with nothing on the main queue.
  void loadPlaybackAudioWithCompletionHandler(std::function<void(const QVariant&)> completion);
  // Adds the guide track, its tap and its mix parameters.
  void addBackgroundMusic(platform::media::Composition& composition,
                          std::vector<platform::media::AudioMixInputParameters>& parameters);
  // The looping player of the monitor mix; null until loaded.
  const std::shared_ptr<platform::media::Player>& player() const { return player_; }
  const platform::media::PlayerLooper* looper() const { return looper_.get(); }

  double period() const { return period_; }
  SBInputMonitor& inputMonitor() { return *inputMonitor_; }
  // The monitor mix's taps; the guide track's tap (metronome or backing song) is also `metronomeTap`.
  const std::vector<std::shared_ptr<SBAudioTapProcessor>>& monitorTaps() const { return monitorTaps_; }
  const std::shared_ptr<SBAudioTapProcessor>& metronomeTap() const { return metronomeTap_; }

 private:
  void teardownAudioTaps();
  void buildMonitorMix();
  void startMonitorMix();

  double period_;
  double multiplier_ = 0;
  MeasurementCallback measurementCallback_;
  std::unique_ptr<SBInputMonitor> inputMonitor_;
  std::shared_ptr<SBAudioTapProcessor> metronomeTap_;
  std::vector<std::shared_ptr<SBAudioTapProcessor>> monitorTaps_;
  std::shared_ptr<platform::foundation::Timer> timer_;
  std::shared_ptr<platform::media::Player> player_;
  std::unique_ptr<platform::media::PlayerLooper> looper_;
  // The files of the monitor mix, opened while loading.
  struct MonitorMixSources;
  std::shared_ptr<MonitorMixSources> monitorSources_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
  platform::foundation::Observation routeChangeObservation_;
};
