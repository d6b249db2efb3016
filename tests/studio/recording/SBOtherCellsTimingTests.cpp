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

// The merge reads every frame's pair of moments back from the take's metadata; a record of
// an earlier version, or one whose list is damaged, gives none, and the merge then goes by
// the rest of the record.
TEST(SBOtherCellsTimingTest, EveryFrameWrittenIsReadBackOrNoneAtAll) {
  SBOtherCellsTiming timing;
  timing.addFrame(0, 0);
  timing.addFrame(frame, std::nullopt);
  timing.addFrame(2 * frame, frame);
  const auto read = SBOtherCellsTiming::fromDictionary(timing.toDictionary());
  ASSERT_TRUE(read && read->frames());
  ASSERT_EQ(read->frames()->size(), 3u);
  const std::vector<std::optional<double>> pictures{0.0, std::nullopt, frame};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(read->frames()->at(i).frameTime, i * frame) << i;
    EXPECT_EQ(read->frames()->at(i).pictureTime, pictures[i]) << i;
  }

  const QVariantMap earlier{{SBOtherCellsTiming::longestOffsetKey, 0.02}};
  const struct {
    const char* name;
    QVariant frames;
  } unreadable[] = {
      {"none, as an earlier version wrote it", QVariant()},
      {"an odd count", QVariantList{0.0, 0.0, 0.1}},
      {"not a number", QVariantList{0.0, "soon"}},
      {"not in ascending time", QVariantList{0.1, 0.1, 0.0, 0.0}},
  };
  for (const auto& c : unreadable) {
    SCOPED_TRACE(c.name);
    QVariantMap dictionary = earlier;
    if (c.frames.isValid()) dictionary.insert(SBOtherCellsTiming::framesKey, c.frames);
    const auto record = SBOtherCellsTiming::fromDictionary(dictionary);
    ASSERT_TRUE(record) << "the rest of the record still counts";
    EXPECT_FALSE(record->frames());
    EXPECT_TRUE(record->keptTimeUntil(10));
  }
}

}  // namespace
