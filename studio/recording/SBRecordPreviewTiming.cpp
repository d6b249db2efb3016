/*
 * Computes the times of a record preview from plain numbers and keeps nothing between calls.
 * Digits are placed from a start time the caller supplies; clicks, loop and song are placed from
 * the fixed projectStart. The countdown moves these three earlier, the metronome by four beats and
 * the song by at most four seconds.
 */
#include "studio/recording/SBRecordPreviewTiming.h"

#include <algorithm>

double SBRecordPreviewTiming::countInBeat(bool metronomePlayOnRecord, double bpm) {
  return metronomePlayOnRecord && bpm > 0 ? 60.0 / bpm : 1.0;
}

std::vector<SBRecordPreviewTiming::Digit> SBRecordPreviewTiming::countInDigits(double startTime, bool useCountDownTimer,
                                                                               bool metronomePlayOnRecord, double bpm) {
  if (!useCountDownTimer) return {};
  const double beat = countInBeat(metronomePlayOnRecord, bpm);
  std::vector<Digit> digits;
  for (int i = 0; i < 4; ++i) {
    const double delay = i == 0 ? firstDigitDelay : 0;
    // The delay is taken off the duration too, so the digit still ends on the beat. At a beat of
    // 0.5 the "3" begins at startTime + 0.5.
    digits.push_back({QString::number(4 - i), startTime + i * beat + delay, beat - delay});
  }
  return digits;
}

std::vector<SBRecordPreviewTiming::Click> SBRecordPreviewTiming::metronomeClicks(double bpm, int signature,
                                                                                 bool useCountDownTimer,
                                                                                 double projectLength) {
  if (!(bpm > 0)) return {};
  const double beat = 60.0 / bpm;
  const double end = projectLength + projectStart;
  std::vector<Click> clicks;
  double position = useCountDownTimer ? projectStart - 4 * beat : projectStart;
  // The end is tested only where a bar begins, so a bar once started gets all its clicks, even
  // those past the end.
  while (position < end) {
    clicks.push_back({position, true});
    position += beat;
    for (int i = 1; i < signature; ++i) {
      clicks.push_back({position, false});
      position += beat;
    }
  }
  return clicks;
}

double SBRecordPreviewTiming::metronomeLoopStart(double bpm, bool useCountDownTimer) {
  return useCountDownTimer && bpm > 0 ? projectStart - 240.0 / bpm : projectStart;
}

SBRecordPreviewTiming::SongPlacement SBRecordPreviewTiming::songPlacement(double musicStartTime, bool useCountDownTimer,
                                                                          double projectLength, double songDuration) {
  // The song has nothing before its own start: with musicStartTime 1.5 the lead is 1.5, so it
  // plays from 0 at item time 3.5.
  const double early = std::min(useCountDownTimer ? 4.0 : 0.0, musicStartTime);
  return {musicStartTime - early, std::min(songDuration, musicStartTime + projectLength + early), projectStart - early};
}
