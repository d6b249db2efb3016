/*
 * Derives a take's schedule from its first microphone buffer: the time moves to the player clock,
 * where lead and count-in are added, then back to the capture clock for the start and stop.
 */
#include "studio/recording/SBTakeTiming.h"

#include "platform/media/MediaClock.h"

#include <cmath>

using platform::media::MediaClock;
using platform::media::MediaTime;

double SBTakeTiming::countInLength(bool metronomePlayOnRecord, bool useCountDownTimer, double bpm) {
  // Four beats of 60 / bpm seconds: 120 bpm gives 2 s. A bpm of zero or less gives no count-in
  // instead of a division by zero.
  if (metronomePlayOnRecord) return useCountDownTimer && bpm > 0 ? 240.0 / bpm : 0.0;
  return useCountDownTimer ? 4.0 : 0.0;
}

double SBTakeTiming::leadTime(double ioBufferDuration) {
  // The negated test also catches NaN, which `<= 0` would let through.
  if (!(ioBufferDuration > 0)) return minimumLead;
  // A hair of tolerance, so that an exact division does not round up a whole buffer.
  return std::ceil(minimumLead / ioBufferDuration - 1e-9) * ioBufferDuration;
}

SBTakeTiming SBTakeTiming::forFirstBuffer(const MediaTime& firstBufferTime, const MediaClock& captureClock,
                                          const MediaClock& playerClock, double ioBufferDuration, double countIn,
                                          double maxRecordTime) {
  SBTakeTiming timing;
  timing.firstBufferTime = firstBufferTime;
  timing.playerBufferTime = MediaClock::convertTime(firstBufferTime, captureClock, playerClock);
  timing.lead = leadTime(ioBufferDuration);
  timing.countIn = countIn;
  timing.referenceTime = timing.playerBufferTime + MediaTime::withSeconds(timing.lead, MediaClock::timescale);
  const MediaTime takeStartOnPlayer = timing.referenceTime + MediaTime::withSeconds(countIn, MediaClock::timescale);
  timing.clockTime = MediaClock::convertTime(takeStartOnPlayer, playerClock, captureClock);
  // Counted from the take's start, so lead and count-in use up none of `maxRecordTime`.
  timing.stopClockTime = timing.clockTime + MediaTime::withSeconds(maxRecordTime, MediaClock::timescale);
  return timing;
}
