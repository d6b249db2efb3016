/*
 * Pins the table of video backgrounds: one tab of colours followed by seven packs of pattern
 * names. The tests check its counts and order, that each pattern name leads to a full picture and
 * a thumbnail in the bundle, and that every call hands out a table of its own.
 */
#include "platform/foundation/Bundle.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/editor/panels/SBVocalyneVideoStyleView.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using StyleOptions = SBVocalyneVideoStyleView::StyleOptions;

// Flattens the packs in tab order, so pack 1 fills indexes 0 to 19 and pack 7 ends at 139.
QStringList allPatternNames(const StyleOptions& options) {
  QStringList names;
  for (const QStringList& set : options.patternSets) names << set;
  return names;
}

TEST(SBVocalyneVideoStyleViewTests, OffersTheColoursThenSevenPacksOfTwentyPatternsInTheirOrder) {
  const StyleOptions options = SBVocalyneVideoStyleView::getStyleArrayOptions();
  ASSERT_EQ(options.tabCount(), 8);
  EXPECT_EQ(options.colours, sbAppBackgroundColorsArray());
  EXPECT_EQ(options.optionCount(0), 30);
  for (int tab = 1; tab < 8; ++tab) EXPECT_EQ(options.optionCount(tab), 20) << tab;
  // Tabs past either end report 0 options.
  EXPECT_EQ(options.optionCount(8), 0);
  EXPECT_EQ(options.optionCount(-1), 0);

  const QStringList names = allPatternNames(options);
  ASSERT_EQ(names.size(), 140);
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 140) << "no name twice";
  EXPECT_EQ(names.first(), "stylePack1Pattern1");
  EXPECT_EQ(names.last(), "stylePack7PatternScaled20");
  const struct {
    int tab, item;
    const char* name;
  } spots[] = {
      {1, 1, "stylePack1Pattern4"},       {1, 6, "stylePack1PatternScaled158"}, {2, 10, "stylePack2PatternScaled1"},
      {3, 13, "stylePack3Pattern3158"},   {4, 5, "stylePack4PatternScaled10"},  {5, 19, "stylePack5PatternScaled41"},
      {6, 1, "stylePack6PatternScaled5"}, {6, 5, "stylePack6PatternScaled30"},  {6, 6, "stylePack6PatternScaled4"},
      {7, 0, "stylePack7PatternScaled1"}, {7, 8, "stylePack7Pattern9"},         {7, 12, "stylePack7PatternScaled13"},
  };
  // Tab 0 holds the colours, so tab 1 reads patternSets[0]; items count from 0 as well.
  for (const auto& spot : spots) EXPECT_EQ(options.patternSets[spot.tab - 1][spot.item], spot.name);
}

TEST(SBVocalyneVideoStyleViewTests, EveryPatternAndItsThumbnailIsAPictureOfTheBundle) {
  const auto& bundle = platform::foundation::Bundle::main();
  for (const QString& name : allPatternNames(SBVocalyneVideoStyleView::getStyleArrayOptions())) {
    EXPECT_FALSE(bundle.pathForResource(name, "jpg").isEmpty()) << name.toStdString();
    EXPECT_FALSE(bundle.pathForResource(name + "Thumbnail", "jpg").isEmpty()) << name.toStdString();
  }
}

TEST(SBVocalyneVideoStyleViewTests, EachCallGivesAnEqualNewTableWhoseColoursEndWithTheTransparentPickerEntry) {
  StyleOptions first = SBVocalyneVideoStyleView::getStyleArrayOptions();
  // A change to one caller's table must not show in the next one, as it would if the calls shared
  // storage.
  first.patternSets[0][0] = "changed";
  const StyleOptions second = SBVocalyneVideoStyleView::getStyleArrayOptions();
  EXPECT_EQ(second.patternSets[0][0], "stylePack1Pattern1");
  EXPECT_EQ(second, SBVocalyneVideoStyleView::getStyleArrayOptions());
  // Of the thirty colours, indexes 0 to 28 are opaque and only the last, 29, is fully transparent.
  for (int i = 0; i < 29; ++i) EXPECT_EQ(second.colours[i].alphaF(), 1) << i;
  EXPECT_EQ(second.colours[29].alpha(), 0);
}

}  // namespace
