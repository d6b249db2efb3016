#pragma once

#include <QString>

#include <vector>

// Where things happen on the record preview's timeline (seconds of the preview
// item): the project starts at 5 s, the count-in digits and the metronome clicks
// or the backing song begin up to four beats earlier.
struct SBRecordPreviewTiming {
  static constexpr double projectStart = 5;
  // The first digit shows a little late, so it never flashes before the player runs.
  static constexpr double firstDigitDelay = 1.0 / 120;

  struct Digit {
    QString text;      // "4", "3", "2", "1"
    double begin = 0;  // item time it shows from
    double duration = 0;
  };
  struct Click {
    double time = 0;
    bool accented = false;  // the bar's first beat
  };
  struct SongPlacement {
    double sourceStart = 0;  // seconds into the song
    double sourceEnd = 0;
    double itemTime = 0;  // where the song's `sourceStart` plays
  };

  // One beat of the count-in: a metronome beat when the metronome plays while recording, else 1 s.
  static double countInBeat(bool metronomePlayOnRecord, double bpm);
  // The four digits for a preview prepared at item time `startTime`; none without the countdown.
  static std::vector<Digit> countInDigits(double startTime, bool useCountDownTimer, bool metronomePlayOnRecord,
                                          double bpm);
  // The clicks built from the two samples, up to the project's end plus the lead;
  // four beats early with the countdown. A signature of 1 or less clicks accented on every beat.
  static std::vector<Click> metronomeClicks(double bpm, int signature, bool useCountDownTimer, double projectLength);
  // Where a metronome loop file's first copy starts.
  static double metronomeLoopStart(double bpm, bool useCountDownTimer);
  // The song from "musicStartTime" at item time 5, with up to 4 s of it before when counting in.
  static SongPlacement songPlacement(double musicStartTime, bool useCountDownTimer, double projectLength,
                                     double songDuration);
};
