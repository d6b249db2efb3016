#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QString>

#include <atomic>
#include <memory>

namespace platform::audio {
class AudioStream;
struct AudioIOCycle;
}  // namespace platform::audio

// Plays the live microphone (its first channel) into the headphones on a duplex
// stream of its own, at a level multiplier and on one side or both, and measures
// the peak of each render. When the sound hardware changes its configuration it
// stops the stream; a running monitor then starts again by itself. The setters run
// on the main thread; the render reads them on the audio thread, so every shared
// field is atomic.
class SBInputMonitor {
 public:
  static inline const QString failureEvent = QStringLiteral("SBInputMonitor Failure");
  // The silent side of the output carries this constant rather than zero.
  static constexpr float silentSideValue = 2.0e-7f;

  SBInputMonitor();
  ~SBInputMonitor();
  SBInputMonitor(const SBInputMonitor&) = delete;
  SBInputMonitor& operator=(const SBInputMonitor&) = delete;

  // Sets the session to play-and-record with Bluetooth routes allowed and
  // (re)starts the stream at the session's rate and buffer size. False, after
  // recording the failure event, when the stream cannot start.
  bool setupAndStartMonitor(bool monitorOn);
  void stop();
  bool isRunning() const { return stream_ != nullptr; }

  // Whether the microphone is audible; off, the output carries silence.
  bool monitor() const { return monitor_; }
  void setMonitorOn(bool on) { monitor_ = on; }
  // Linear gain of the microphone in the output; negative values act as 0.
  double multiplier() const { return multiplier_; }
  void setMultiplier(double multiplier) { multiplier_ = multiplier; }
  // Below 0 left only, 0 both sides, above 0 right only.
  int panning() const { return panning_; }
  void setPanning(int panning) { panning_ = panning; }
  bool computePower() const { return computePower_; }
  // A change starts the next reading from 0.
  void setComputePower(bool compute);
  // Largest magnitude of the microphone in the last render (linear).
  double peakPower() const { return peakPower_; }
  void setPeakPower(double peak) { peakPower_ = peak; }

 private:
  void render(const platform::audio::AudioIOCycle& cycle);
  void handleInterruption();

  std::atomic<bool> monitor_ = false;
  std::atomic<double> multiplier_ = 0;
  std::atomic<int> panning_ = 0;
  std::atomic<bool> computePower_ = false;
  std::atomic<double> peakPower_ = 0;
  std::unique_ptr<platform::audio::AudioStream> stream_;
  platform::foundation::Observation configurationChangeObservation_;
};
