/*
 * Checks the channel layout of a recording input: which channels record, how each is panned, and
 * the map that metadata() gives, where activeChannels is keyed by the channel number written as
 * text.
 */
#include "studio/recording/SBInputChannelLayout.h"

#include <gtest/gtest.h>

TEST(SBInputChannelLayout, ANewLayoutRecordsChannelZeroLeftAndOneRight) {
  SBInputChannelLayout layout = SBInputChannelLayout::layoutWithChannelCount(4, "Interface");
  EXPECT_EQ(layout.metadata(), (QVariantMap{{"availableChannelCount", 4},
                                            {"channelName", "Interface"},
                                            {"activeChannels", QVariantMap{{"0", -1}, {"1", 1}}}}));
  EXPECT_EQ(layout.activeChannelCount(), 2);
  EXPECT_EQ(layout.panningForChannelIndex(0), -1);
  EXPECT_EQ(layout.panningForChannelIndex(1), 1);
  EXPECT_EQ(layout.panningForChannelIndex(2), SBInputChannelLayout::inactivePanning);

  // Channel 3 comes in centred as channel 0 goes out, so the count is 2 again.
  layout.activateChannelIndex(3, 0);
  layout.deactivateChannelIndex(0);
  EXPECT_EQ(layout.activeChannelCount(), 2);
  EXPECT_EQ(layout.panningForChannelIndex(3), 0);
  EXPECT_EQ(layout.panningForChannelIndex(0), SBInputChannelLayout::inactivePanning);
  EXPECT_EQ(SBInputChannelLayout().availableChannelCount(), 0);
}
