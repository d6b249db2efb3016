/*
 * Draws a 60 by 60 option cell into an image to check its disc by pixel colour, then checks that
 * highlighting halves the alpha of icon and title.
 */
#include "SonbrixKit/feed/SBFeedMediaOptionCell.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

namespace {

TEST(FeedMediaOptionCell, DrawsItsIconOnADiscOfTheChosenColourAndDimsWhilePressed) {
  SBFeedMediaOptionCell cell(QStringLiteral("option"));
  cell.setFrame({0, 0, 60, 60});
  cell.optionTitle().setText(QStringLiteral("Save"));
  const QColor orange(240, 120, 20);
  cell.setOptionCircleColor(orange);
  const QImage drawn = platform::ui::Renderer::image(cell);
  // The sample lies at x 16, 14 points left of the middle, on the disc but away from its centre.
  EXPECT_EQ(drawn.pixelColor(30 - 14, 18), orange) << "the disc is centred 18 points from the top";
  EXPECT_EQ(drawn.pixelColor(30, 55).alpha(), 0) << "around the disc the cell is clear";

  cell.setHighlighted(true);
  EXPECT_EQ(cell.optionImageView().alpha(), 0.5);
  EXPECT_EQ(cell.optionTitle().alpha(), 0.5);
  cell.setHighlighted(false);
  EXPECT_EQ(cell.optionTitle().alpha(), 1);
}

}  // namespace
