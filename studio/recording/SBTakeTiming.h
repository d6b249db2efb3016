#pragma once

#include "platform/media/MediaTime.h"

namespace platform::media {
class MediaClock;
}

// When a take starts and stops. The first microphone buffer of the take, at
// capture-clock time S, decides everything: P is S on the player clock; the
// player starts at F = P + L, L being 1.5 s rounded up to whole IO buffers; it
// plays the count-in of length m and reaches the take's first instant at F + m,
// which is K on the capture clock; the take may last until E = K + T.
struct SBTakeTiming {
  // Where the take's first instant lies on the preview timeline, in seconds.
  static constexpr double previewLead = 5;
  static constexpr double minimumLead = 1.5;

  platform::media::MediaTime firstBufferTime;   // S, capture clock
  platform::media::MediaTime playerBufferTime;  // P, player clock
  double lead = 0;                              // L, seconds
  double countIn = 0;                           // m, seconds
  platform::media::MediaTime referenceTime;     // F, player clock: the player starts
  platform::media::MediaTime clockTime;         // K, capture clock: the take starts
  platform::media::MediaTime stopClockTime;     // E, capture clock

  // Seconds of count-in before the take: one bar of four beats at `bpm` with the
  // metronome, 4 s with the countdown alone, else none.
  static double countInLength(bool metronomePlayOnRecord, bool useCountDownTimer, double bpm);
  // The smallest whole number of IO buffers (`ioBufferDuration` seconds each) lasting at least 1.5 s.
  static double leadTime(double ioBufferDuration);
  // The timeline position the player starts from: 5 s less the count-in.
  static double previewStartTime(double countIn) { return previewLead - countIn; }

  static SBTakeTiming forFirstBuffer(const platform::media::MediaTime& firstBufferTime,
                                     const platform::media::MediaClock& captureClock,
                                     const platform::media::MediaClock& playerClock, double ioBufferDuration,
                                     double countIn, double maxRecordTime);
};
