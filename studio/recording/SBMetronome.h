#pragma once

#include <memory>

class SBMetronomeMixer;

// The camera screen's metronome: tempo, beats per bar and whether the click plays
// while recording, each kept in the studio settings ("metronomeBPM",
// "metronomeSignature", "metronomePlayOnRecord") as soon as it changes, and the
// engine that plays the preview click and makes the loop a take plays. The camera
// screen owns it; the settings screens hold it weakly. Main thread only.
class SBMetronome {
 public:
  static constexpr long long minimumBPM = 60;
  static constexpr long long maximumBPM = 180;
  static constexpr long long minimumSignature = 1;
  static constexpr long long maximumSignature = 4;

  // Reads the three settings, held to the ranges above.
  SBMetronome();
  ~SBMetronome();
  SBMetronome(const SBMetronome&) = delete;
  SBMetronome& operator=(const SBMetronome&) = delete;

  bool playDuringRecord() const { return playDuringRecord_; }
  bool isPlaying() const { return isPlaying_; }
  long long currentBPM() const { return currentBPM_; }
  long long currentSignature() const { return currentSignature_; }
  SBMetronomeMixer& metronomePlayer() const { return *metronomePlayer_; }

  // A negative tempo is ignored; any other is held to 60..180.
  void setBeatsPerMinute(long long bpm);
  // Held to 1..4 beats per bar.
  void setTimeSignature(long long signature);
  // Off also stops the preview click.
  void setMetronomeOn(bool on);
  void playBeat();
  void stopBeat();

 private:
  std::unique_ptr<SBMetronomeMixer> metronomePlayer_;
  bool playDuringRecord_ = false;
  bool isPlaying_ = false;
  long long currentBPM_ = 0;
  long long currentSignature_ = 0;
};
