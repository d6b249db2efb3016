#include "platform/ui/views/ShapeLayer.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

TEST(SBVocalyneProgressViewTest, ProgressIsReadAsATruncatedPercentage) {
  const struct {
    double progress;
    QString spoken;
  } cases[] = {{1.0, "100 %"}, {0.999, "99 %"}, {0.456, "45 %"}, {0, "0 %"}};
  SBVocalyneProgressView ring;
  for (const auto& c : cases) {
    ring.setProgress(c.progress);
    EXPECT_EQ(ring.accessibilityValue(), c.spoken) << c.progress;
    EXPECT_EQ(ring.progressRing().strokeEnd(), c.progress);
  }
}

TEST(SBVocalyneProgressViewTest, TheArcGoesRoundWhileSpinningAndStopsWhereItIs) {
  SBVocalyneProgressView ring;
  ring.setProgress(0.3);
  ring.startAnimating();
  ring.startAnimating();  // a second start does not restart the turn
  EXPECT_TRUE(ring.accessibilityValue().isEmpty());
  const double start = ring.progressRing().strokeStart();
  testsupport::runLoopFor(0.2);
  const double later = ring.progressRing().strokeStart();
  EXPECT_GT(later, start);
  ring.stopAnimating();
  EXPECT_FALSE(ring.isAnimating());
  testsupport::runLoopFor(0.1);
  EXPECT_EQ(ring.progressRing().strokeStart(), later);
}
