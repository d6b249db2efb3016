#pragma once

#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {
class AudioStream;
}

// The metronome from two click samples, the accented "tick" on the first beat of
// a bar and the plain "tock" on the others, at the recording sample rate: live,
// one bar looped on an output stream of its own (the metronome preview), or as
// the loop file "SBMetronomeAudioBeat.caf" of whole bars lasting at least 60 s in
// the Documents folder. Used from the main thread.
class SBMetronomeMixer {
 public:
  static inline const QString loopFileName = QStringLiteral("SBMetronomeAudioBeat.caf");
  static inline const QString errorEvent = QStringLiteral("SBMetronomeMixerError");
  // Added to every sample of the live bar, as the metronome track's tap adds it to the loop file.
  static constexpr float offset = 2.0e-7f;
  static constexpr double playDelay = 0.25;  // seconds from `play` until the bar sounds
  static constexpr double loopFileSeconds = 60;

  // One click in its file's processing format: 32-bit float, one buffer per channel.
  struct Click {
    double sampleRate = 0;
    std::vector<std::vector<float>> channels;
    int frames() const { return channels.empty() ? 0 : static_cast<int>(channels[0].size()); }
  };

  // Loads both clicks; one that fails to load stays silent in the live bar.
  SBMetronomeMixer();
  ~SBMetronomeMixer();

  // The click samples for the current "inputRecordFortyEightkHz" setting.
  static QUrl urlForTick();
  static QUrl urlForTock();

  unsigned bpm() const { return bpm_; }
  void setBpm(unsigned bpm) { bpm_ = bpm; }
  int timeSignature() const { return timeSignature_; }
  void setTimeSignature(int beatsPerBar) { timeSignature_ = beatsPerBar; }
  // Seconds per beat; 0 at a tempo of 0, which neither plays nor makes a loop file.
  double duration() const;
  bool playing() const { return playing_ != nullptr && *playing_; }

  const Click& tickBuffer() const { return tick_; }
  const Click& tockBuffer() const { return tock_; }

  // Starts the live loop; the bar sounds `playDelay` seconds later.
  void play();
  void stop();

  // Writes the loop file for the current tempo and beats per bar on a background
  // queue and calls `completion` on the main queue with its URL, or an empty URL
  // after reporting the failing step (the partial file is then removed). Without
  // a completion nothing is written.
  void generateMetronomeLoopWithCompletionHandler(std::function<void(const QUrl&)> completion);

  // The bar the live loop plays: `beatsPerBar` beats of `beatFrames` frames, each
  // starting with its click (cut at the beat's end), plus `offset` everywhere.
  static Click barBuffer(const Click& tick, const Click& tock, long beatFrames, int beatsPerBar);

 private:
  unsigned bpm_ = 60;
  int timeSignature_ = 4;
  Click tick_;
  Click tock_;
  std::unique_ptr<platform::audio::AudioStream> stream_;
  std::shared_ptr<std::atomic<bool>> playing_;
};
