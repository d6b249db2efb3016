/*
 * Fills a real Button from an SBButtonData and reads the result back from the button and its
 * layer. The first test sets each value explicitly, the second leaves all at their defaults. Both
 * start from a black border, so the colour found afterwards must come from configure.
 */
#include "SonbrixKit/social/widgets/SBButtonData.h"

#include "platform/ui/controls/Button.h"

#include <gtest/gtest.h>

using platform::ui::Button;

TEST(SBButtonDataTest, ConfigureStylesTheButtonAndBordersItInTheTitleColour) {
  SBButtonData data;
  data.setTitle(QStringLiteral("Follow"));
  data.setTitleColor(Qt::blue);
  data.setBackgroundColor(Qt::yellow);
  data.setEnabled(false);
  data.setCornerRadius(4);
  data.setBorderWidth(1.5);
  Button button;
  button.layer().setBorderColor(Qt::black);

  data.configure(button);

  EXPECT_EQ(button.titleForState(platform::ui::StateNormal), "Follow");
  EXPECT_EQ(button.titleColorForState(platform::ui::StateNormal), QColor(Qt::blue));
  EXPECT_EQ(button.layer().backgroundColor(), QColor(Qt::yellow));
  EXPECT_FALSE(button.isUserInteractionEnabled());
  // There is no border colour setter in play here: the border is expected to be blue because the
  // title is.
  EXPECT_EQ(button.layer().cornerRadius(), 4);
  EXPECT_EQ(button.layer().borderWidth(), 1.5);
  EXPECT_EQ(button.layer().borderColor(), QColor(Qt::blue));
}

TEST(SBButtonDataTest, WithoutTitleColourTheBorderHasNoColourAndTheBackgroundIsClear) {
  Button button;
  button.layer().setBorderColor(Qt::black);

  SBButtonData().configure(button);

  // A missing title colour overwrites the black with an invalid QColor, so the old border colour
  // does not survive.
  EXPECT_FALSE(button.layer().borderColor().isValid());
  EXPECT_EQ(button.layer().backgroundColor().alpha(), 0);
  EXPECT_TRUE(button.isUserInteractionEnabled());
}
