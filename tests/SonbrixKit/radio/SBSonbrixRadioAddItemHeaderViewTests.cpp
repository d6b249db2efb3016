// The add-items header's geometry: its height and the featured strip's items on a
// phone (a share of the width) and on a tablet (fixed).
#include "SonbrixKit/radio/SBSonbrixRadioAddItemHeaderView.h"

#include <gtest/gtest.h>

TEST(SBSonbrixRadioAddItemsHeaderTest, HeightAndStripItemsFollowTheWidthOnAPhoneAndAreFixedOnATablet) {
  const struct {
    double width;
    bool tablet;
    double height;
    QSizeF item;
  } cases[] = {{320, false, 278, {134, 194}}, {375, false, 301, {157, 217}}, {768, true, 332, {188, 248}}};
  for (const auto& each : cases) {
    EXPECT_EQ(SBSonbrixRadioAddItemHeaderView::height(each.width, each.tablet), each.height) << each.width;
    EXPECT_EQ(SBSonbrixRadioAddItemHeaderView::stripItemSize(each.width, each.tablet), each.item) << each.width;
  }
}
