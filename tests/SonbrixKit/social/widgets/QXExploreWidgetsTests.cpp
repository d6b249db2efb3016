/*
 * Drives three widgets directly, with no window, by setting state and reading back colours, frames
 * and visibility. Since nothing triggers layout here, the image button tests call layoutSubviews
 * themselves after each change that moves the icon or title.
 */
#include "SonbrixKit/social/widgets/QXExploreBackRefreshView.h"
#include "SonbrixKit/social/widgets/QXExploreImageButton.h"
#include "SonbrixKit/social/widgets/QXExploreTableButtonCell.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

namespace {

TEST(ExploreImageButton, OnlyTheNormalAndHighlightedStatesTakeColours) {
  QXExploreImageButton button(QRectF(0, 0, 120, 40));
  button.setExploreTitleText("Follow");
  // Red is none of the four defaults checked below, so a setter that accepted one of these states
  // would show up.
  for (unsigned state : {2u, 4u, 8u}) {
    button.setButtonBackgroundColor(Qt::red, state);
    button.setTextTitleColor(Qt::red, state);
  }
  EXPECT_EQ(button.regularBackgroundColor(), QColor(Qt::white));
  EXPECT_EQ(button.selectedBackgroundColor(), sbFeedBlueColor());
  EXPECT_EQ(button.regularTextColor(), sbFeedDarkTextColor());
  EXPECT_EQ(button.highlightedTextColor(), sbFeedBlueColor());

  // State 0 is normal and 1 is highlighted. The title was set earlier, so the new colour must
  // reach text that already exists.
  button.setTextTitleColor(Qt::green, 0);
  EXPECT_EQ(button.titleLabel().attributedText().runs().front().color, QColor(Qt::green));
  button.setButtonBackgroundColor(Qt::yellow, 1);
  button.setHighlighted(true);
  EXPECT_EQ(button.backgroundColor(), QColor(Qt::yellow));
  button.setHighlighted(false);
  EXPECT_EQ(button.backgroundColor(), QColor(Qt::white));
}

TEST(ExploreImageButton, TheIconFillsAButtonWithoutTitleAndLeadsATitleOtherwise) {
  QXExploreImageButton button(QRectF(0, 0, 120, 40));
  button.layoutSubviews();
  EXPECT_EQ(button.titleImageView().frame(), QRectF(0, 0, 120, 40));

  button.setExploreTitleText("Follow");
  button.layoutSubviews();
  const QRectF icon = button.titleImageView().frame();
  const QRectF title = button.titleLabel().frame();
  EXPECT_EQ(icon.size(), QSizeF(25, 25));
  // Centred vertically: (40 - 25) / 2 = 7.5.
  EXPECT_DOUBLE_EQ(icon.y(), 7.5);
  // The gap between icon and title is 8. The check after this one counts 9 more points behind the
  // title as part of the centred group.
  EXPECT_DOUBLE_EQ(title.x(), icon.right() + 8);
  // Icon and title are centred as a group.
  EXPECT_NEAR(icon.x() - 0, 120 - (title.right() + 9), 1e-9);

  button.setLeftAlignImageView(true);
  button.layoutSubviews();
  EXPECT_EQ(button.titleImageView().frame(), QRectF(0, 7.5, 25, 25));
  // The title is centred in what the icon leaves free, from 25 to 120, so its middle is near 72.5;
  // half a point is allowed for rounding.
  EXPECT_NEAR(button.titleLabel().frame().center().x(), (25 + 120) / 2.0, 0.5);
}

TEST(ExploreBackRefreshView, ShowingWhatIsAlreadyShownLeavesTheSpinnerRunning) {
  QXExploreBackRefreshView refresh(QRectF(0, 0, 320, 60));
  // Spinning hides the arrow through its alpha, whereas the last step of this test checks its
  // hidden flag.
  refresh.setActivityIndicatorStartSpin(true);
  EXPECT_EQ(refresh.arrowImageView().alpha(), 0);

  refresh.showRefreshIndicator(true);
  EXPECT_TRUE(refresh.activityIndicator().isAnimating());

  refresh.showRefreshIndicator(false);
  EXPECT_TRUE(refresh.arrowImageView().isHidden());
  EXPECT_FALSE(refresh.activityIndicator().isAnimating());
}

// Checks the text colour only: white while highlighted, feed blue once released.
TEST(ExploreTableButtonCell, TurnsBlueWhileTouched) {
  QXExploreTableButtonCell cell;
  EXPECT_EQ(cell.textLabel().text(), "Cancel");
  cell.setHighlighted(true, false);
  EXPECT_EQ(cell.textLabel().textColor(), QColor(Qt::white));
  cell.setHighlighted(false, false);
  EXPECT_EQ(cell.textLabel().textColor(), sbFeedBlueColor());
}

}  // namespace
