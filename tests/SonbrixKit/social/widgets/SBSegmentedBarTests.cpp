/*
 * Checks how a segmented bar lays out its buttons and dividers, how selection changes and how
 * titles are shown. Buttons are made from a list of titles and then reached by index. Taps go
 * through didSelectBarButton, which moves the selection and sends ValueChanged, while
 * setSelectedSegmentIndex sets the selection from code.
 */
#include "SonbrixKit/social/widgets/SBSegmentBarButton.h"
#include "SonbrixKit/social/widgets/SBTabSegmentedBar.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"

#include <gtest/gtest.h>

namespace {

// Lists the left edges in button order, so one comparison covers the position of every segment.
std::vector<double> segmentXs(const QXTabSegmentedBar& bar) {
  std::vector<double> xs;
  for (const auto& button : bar.buttonArray()) xs.push_back(button->frame().x());
  return xs;
}

TEST(SegmentedBar, PlainAndOutlinedBarsShareTheWidthInEqualSegments) {
  struct Case {
    qint32 type;
    double width;
    std::vector<double> xs;
  };
  // Type 0 divides 301 by 3 and rounds 100.33 up to 101. Type 1 leaves four gaps of 4 points, so
  // (301 - 16) / 3 is 95 and the second segment starts at 4 + 95 + 4 = 103.
  for (const Case& c : {Case{0, 101, {0, 101, 202}}, Case{1, 95, {4, 103, 202}}}) {
    SBTabSegmentedBar bar(QRectF(0, 0, 301, 44));
    bar.setSegmentedBarType(c.type);
    bar.addBarButtonsWithStringArray({QStringLiteral("Posts"), QStringLiteral("Likes"), QStringLiteral("Posts")});
    // Frames are read only after layout has been run for the type and titles just set.
    bar.layoutIfNeeded();

    EXPECT_EQ(segmentXs(bar), c.xs) << c.type;
    EXPECT_EQ(bar.barButtonAtIndex(1)->frame().width(), c.width) << c.type;
    EXPECT_EQ(bar.barButtonAtIndex(1)->outlineControl(), c.type == 1);
    // Two equal titles still give a divider after each segment but the last.
    ASSERT_EQ(bar.dividerArray().size(), 2u) << c.type;
    EXPECT_EQ(bar.dividerArray()[0]->frame().center().x(), c.width == 101 ? 101 : 95);
    EXPECT_EQ(bar.dividerArray()[1]->frame().center().x(), c.width == 101 ? 202 : 190);
  }
}

TEST(SegmentedBar, ATapOnAnotherSegmentSelectsItAndTellsOnce) {
  auto shown = std::make_shared<SBTabSegmentedBar>(QRectF(0, 0, 300, 44));
  SBTabSegmentedBar& bar = *shown;
  bar.addBarButtonsWithStringArray({QStringLiteral("Posts"), QStringLiteral("Likes")});
  int changes = 0;
  bar.addAction(platform::ui::ValueChanged, [&](platform::ui::Control&) { ++changes; });

  bar.didSelectBarButton(*bar.barButtonAtIndex(1));
  // This segment is already selected, so the second tap must not send another change.
  bar.didSelectBarButton(*bar.barButtonAtIndex(1));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(bar.selectedSegmentIndex(), 1);
  EXPECT_TRUE(bar.barButtonAtIndex(1)->isSelected());
  EXPECT_EQ(bar.barButtonAtIndex(1)->textLabel().textColor(), QColor(Qt::white));

  // An index of -1 clears the selection, and the button that was selected is reset with it.
  bar.setSelectedSegmentIndex(-1);
  EXPECT_EQ(bar.selectedSegmentIndex(), -1);
  EXPECT_FALSE(bar.barButtonAtIndex(1)->isSelected());
  // With two segments the valid indexes are 0 and 1; one past the end gives null.
  EXPECT_EQ(bar.barButtonAtIndex(2), nullptr);
}

TEST(SegmentedBar, TheServiceBarShowsTitlesUpperCased) {
  SBTabSegmentedBar service;
  QXTabSegmentedBar plain;
  // The cast gives both list entries the same pointer type, which the braces need. The same call
  // then goes to both bars, and just the service bar changes the letters.
  for (QXTabSegmentedBar* bar : {static_cast<QXTabSegmentedBar*>(&service), &plain}) {
    bar->addBarButtonsWithStringArray({QStringLiteral("Posts")});
  }
  EXPECT_EQ(service.barButtonAtIndex(0)->textLabel().text(), "POSTS");
  EXPECT_EQ(plain.barButtonAtIndex(0)->textLabel().text(), "Posts");
}

}  // namespace
