/*
 * Checks the arithmetic that places a take on the capture clock, the player clock and the
 * preview's own timeline. The first three tests work out the lead, the count-in and the clock
 * times that follow from them. The others place count-in digits, clicks and song around the take,
 * which begins at 5 s on the preview timeline.
 */
#include "platform/media/MediaClock.h"
#include "studio/recording/SBRecordPreviewTiming.h"
#include "studio/recording/SBTakeTiming.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using platform::media::MediaClock;
using platform::media::MediaTime;

namespace {

TEST(SBTakeTimingTest, WorkedExampleAcrossTwoClocksOffsetBy500Seconds) {
  // The host clock stands still: conversions depend on the offsets alone.
  const auto hostClock = std::make_shared<testsupport::ManualClock>();
  const MediaClock capture(hostClock, 500);
  const MediaClock player(hostClock, 0);
  // The buffer at 1000 s on the capture clock is at 1000 - 500 = 500 s on the player's. The lead
  // brings that to 501.514667; on the capture side, lead and count-in give 1000 + 1.514667 + 2,
  // and the stop comes 30 s later.
  const auto timing = SBTakeTiming::forFirstBuffer(MediaTime(1000, 1), capture, player, 1024.0 / 48000,
                                                   SBTakeTiming::countInLength(true, true, 120), 30);
  EXPECT_NEAR(timing.playerBufferTime.seconds(), 500.0, 1e-9);
  EXPECT_NEAR(timing.lead, 1.514667, 1e-6);
  EXPECT_NEAR(timing.countIn, 2.0, 1e-12);
  EXPECT_NEAR(timing.referenceTime.seconds(), 501.514667, 1e-6);
  EXPECT_NEAR(timing.clockTime.seconds(), 1003.514667, 1e-6);
  EXPECT_NEAR(timing.stopClockTime.seconds(), 1033.514667, 1e-6);
  EXPECT_DOUBLE_EQ(SBTakeTiming::previewStartTime(timing.countIn), 3.0);
}

TEST(SBTakeTimingTest, LeadIsWholeIOBuffersOfAtLeastOneAndAHalfSeconds) {
  // Rounded up to whole buffers: 1024 frames last 21.33 ms, so 1.5 s holds 70.31 of them and 71
  // are taken. At 480 frames, 150 buffers fit exactly and none is added.
  const struct {
    int frames;
    double lead;
    int buffers;
  } cases[] = {{1024, 1.514667, 71}, {256, 1.504, 282}, {480, 1.5, 150}};
  for (const auto& c : cases) {
    const double buffer = c.frames / 48000.0;
    EXPECT_NEAR(SBTakeTiming::leadTime(buffer), c.lead, 1e-6) << c.frames << " frames";
    EXPECT_NEAR(SBTakeTiming::leadTime(buffer) / buffer, c.buffers, 1e-6) << c.frames << " frames";
  }
}

TEST(SBTakeTimingTest, CountInAndPreviewStartAt120Bpm) {
  // Four beats at 120 bpm make 2 s with the metronome; without it the count-in is 4 s, and without
  // a countdown 0. The preview start is 5 s minus the count-in.
  const struct {
    bool metronome;
    bool countdown;
    double countIn;
    double previewStart;
  } cases[] = {{true, true, 2, 3}, {false, true, 4, 1}, {true, false, 0, 5}, {false, false, 0, 5}};
  for (const auto& c : cases) {
    const double countIn = SBTakeTiming::countInLength(c.metronome, c.countdown, 120);
    EXPECT_DOUBLE_EQ(countIn, c.countIn) << "metronome " << c.metronome << ", countdown " << c.countdown;
    EXPECT_DOUBLE_EQ(SBTakeTiming::previewStartTime(countIn), c.previewStart);
  }
}

TEST(SBRecordPreviewTimingTest, CountInDigitsShowOneBeatEachUntilTheTakeStarts) {
  const auto withMetronome = SBRecordPreviewTiming::countInDigits(3, true, true, 120);
  ASSERT_EQ(withMetronome.size(), 4u);
  // The first digit begins 1/120 s late but still ends at 3.5 s, so it is that much shorter than
  // the others.
  const double begins[] = {3.0 + 1.0 / 120, 3.5, 4.0, 4.5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(withMetronome[i].text, QString::number(4 - i));
    EXPECT_NEAR(withMetronome[i].begin, begins[i], 1e-12);
    EXPECT_NEAR(withMetronome[i].begin + withMetronome[i].duration, 3.5 + 0.5 * i, 1e-12) << "digit " << i;
  }
  const auto withoutMetronome = SBRecordPreviewTiming::countInDigits(1, true, false, 120);
  ASSERT_EQ(withoutMetronome.size(), 4u);
  EXPECT_NEAR(withoutMetronome[1].begin, 2.0, 1e-12);
  EXPECT_NEAR(withoutMetronome[3].begin + withoutMetronome[3].duration, 5.0, 1e-12);
  EXPECT_TRUE(SBRecordPreviewTiming::countInDigits(5, false, true, 120).empty());
}

TEST(SBRecordPreviewTimingTest, ClicksStartFourBeatsEarlyAndAccentEachBar) {
  const auto clicks = SBRecordPreviewTiming::metronomeClicks(120, 4, true, 2);
  // From 3 s to the end at 7 s, every half second; the bars' first beats accented.
  ASSERT_EQ(clicks.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_DOUBLE_EQ(clicks[i].time, 3.0 + 0.5 * i);
    EXPECT_EQ(clicks[i].accented, i % 4 == 0) << "click " << i;
  }
  const auto ticksOnly = SBRecordPreviewTiming::metronomeClicks(120, 1, false, 1);
  ASSERT_EQ(ticksOnly.size(), 2u);
  EXPECT_DOUBLE_EQ(ticksOnly[0].time, 5.0);
  EXPECT_TRUE(ticksOnly[0].accented && ticksOnly[1].accented);
  EXPECT_DOUBLE_EQ(SBRecordPreviewTiming::metronomeLoopStart(120, true), 3.0);
}

TEST(SBRecordPreviewTimingTest, SongStartsUpToFourSecondsBeforeTheTake) {
  // A countdown plays up to 4 s of song before the music start, limited by what the song has: from
  // 2 s only 2 s fit, so the item begins at 5 - 2 = 3 s. The source runs on after the take by the
  // same amount, but not past the song's 60 s: 50 + 30 + 4 is cut to 60.
  const struct {
    double musicStart;
    bool countdown;
    double sourceStart;
    double itemTime;
    double sourceEnd;
  } cases[] = {
      {2, true, 0, 3, 2 + 30 + 2}, {10, true, 6, 1, 10 + 30 + 4}, {10, false, 10, 5, 40}, {50, true, 46, 1, 60}};
  for (const auto& c : cases) {
    const auto song = SBRecordPreviewTiming::songPlacement(c.musicStart, c.countdown, 30, 60);
    EXPECT_DOUBLE_EQ(song.sourceStart, c.sourceStart) << "music start " << c.musicStart;
    EXPECT_DOUBLE_EQ(song.itemTime, c.itemTime) << "music start " << c.musicStart;
    EXPECT_DOUBLE_EQ(song.sourceEnd, c.sourceEnd) << "music start " << c.musicStart;
  }
}

}  // namespace
