/*
 * Checks the two modes of the progress ring: showing a set progress as an arc with a spoken
 * percentage, and spinning under a virtual clock that the test advances by hand.
 */
#include "platform/foundation/Timer.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/common/SBVocalyneProgressView.h"

#include <gtest/gtest.h>

TEST(SBVocalyneProgressViewTest, ProgressIsReadAsATruncatedPercentage) {
  const struct {
    double progress;
    QString spoken;
  } cases[] = {{1.0, "100 %"}, {0.999, "99 %"}, {0.456, "45 %"}, {0, "0 %"}};
  // The percentage is cut, not rounded: 0.999 is spoken as 99, while the arc keeps the exact
  // fraction.
  SBVocalyneProgressView ring;
  for (const auto& c : cases) {
    ring.setProgress(c.progress);
    EXPECT_EQ(ring.accessibilityValue(), c.spoken) << c.progress;
    EXPECT_EQ(ring.progressRing().strokeEnd(), c.progress);
  }
}

TEST(SBVocalyneProgressViewTest, TheArcGoesRoundWhileSpinningAndStoppedShowsTheLastProgress) {
  platform::foundation::VirtualTimerClock clock;
  SBVocalyneProgressView ring;
  ring.setProgress(0.3);
  ring.startAnimating();
  ring.startAnimating();  // a second start does not restart the turn
  EXPECT_TRUE(ring.accessibilityValue().isEmpty());
  const double start = ring.progressRing().strokeStart();
  clock.advanceBy(0.2);
  const double later = ring.progressRing().strokeStart();
  EXPECT_GT(later, start);
  ring.setProgress(0.6);  // while it spins the arc keeps going round
  ring.stopAnimating();
  EXPECT_FALSE(ring.isAnimating());
  clock.advanceBy(0.1);
  // Stopping puts the start of the arc back at 0 and its end at 0.6, the value set while it was
  // spinning.
  EXPECT_EQ(ring.progressRing().strokeStart(), 0);
  EXPECT_EQ(ring.progressRing().strokeEnd(), 0.6);
}
