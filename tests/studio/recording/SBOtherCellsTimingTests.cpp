#include "studio/recording/SBOtherCellsTiming.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr double frame = 1.0 / 30;

struct TimingCase {
  const char* name;
  std::vector<double> takeEnds;
  // The other cells' picture drawn into the frame at `time`; none: none was drawn.
  std::function<std::optional<double>(double time)> picture;
  std::optional<double> offFrom;  // none: in time throughout
};

// Three seconds of frames at 30 a second, each over the picture the case gives it.
TEST(SBOtherCellsTimingTest, TheFirstFrameOutOfTimeIsFound) {
  const TimingCase cases[] = {
      {"just ahead, as a preview that keeps up gives it", {}, [](double t) { return t + 0.01; }, std::nullopt},
      {"held for half a second from 1 s", {}, [](double t) { return t > 0.999 && t < 1.5 ? 0.99 : t; }, 1 + 2 * frame},
      {"skipped half a second ahead at 2 s", {}, [](double t) { return t > 1.999 ? t + 0.5 : t; }, 2.0},
      {"none drawn at 0.5 s",
       {},
       [](double t) { return std::abs(t - 0.5) < 0.001 ? std::nullopt : std::optional(t); },
       0.5},
      // A lag of a frame and a half stays in time, except where a take must turn dark.
      {"lagging, no take ending", {}, [](double t) { return t - 0.05; }, std::nullopt},
      {"lagging past a take's end at 1.2 s", {1.2}, [](double t) { return t - 0.05; }, 1.2 + frame},
      {"just ahead of a take's end at 1.2 s", {1.2}, [](double t) { return t + 0.01; }, std::nullopt},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    SBOtherCellsTiming timing(c.takeEnds);
    for (int i = 0; i < 90; ++i) timing.addFrame(i * frame, c.picture(i * frame));
    ASSERT_EQ(timing.offFrom().has_value(), c.offFrom.has_value());
    if (c.offFrom) {
      EXPECT_NEAR(*timing.offFrom(), *c.offFrom, 0.001);
      EXPECT_TRUE(timing.keptTimeUntil(*c.offFrom - 0.01));
      EXPECT_FALSE(timing.keptTimeUntil(*c.offFrom + 0.01));
    }
    EXPECT_TRUE(SBOtherCellsTiming::fromDictionary(timing.toDictionary())->offFrom() == timing.offFrom());
  }
}

TEST(SBOtherCellsTimingTest, AnUnreadableRecordSaysNothingOrOutOfTime) {
  EXPECT_FALSE(SBOtherCellsTiming::fromDictionary(QVariant()));
  EXPECT_FALSE(SBOtherCellsTiming::fromDictionary(QVariantMap{{SBOtherCellsTiming::longestOffsetKey, "far"}}));
  const auto garbled = SBOtherCellsTiming::fromDictionary(
      QVariantMap{{SBOtherCellsTiming::longestOffsetKey, 0.5}, {SBOtherCellsTiming::offFromKey, "soon"}});
  ASSERT_TRUE(garbled);
  EXPECT_FALSE(garbled->keptTimeUntil(0.01));
}

}  // namespace
