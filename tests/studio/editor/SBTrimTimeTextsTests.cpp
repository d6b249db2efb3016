/*
 * Checks the arithmetic of the time strip and the texts made from times, both as tables of inputs
 * and expected results. Apart from one trim menu, built to read its first label texts, everything
 * here is plain calculation without a window or a project.
 */
#include "studio/editor/SBTrimTimeTexts.h"

#include "platform/ui/views/Label.h"
#include "studio/editor/SBTimeStripGeometry.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"

#include <gtest/gtest.h>

TEST(SBTimeStripGeometry, OneCellPerSecondWithSixSecondsAcrossTheStrip) {
  struct Case {
    double width, total;
    double cellWidth;
    int cells;
    double content, masking;
  };
  // A cell is a sixth of the width, cells are the seconds rounded up, and masking is what the
  // cells cover beyond the content. For 360 and 4.5: 360 / 6 = 60, 5 cells, 4.5 * 60 = 270, and 5
  // * 60 - 270 = 30.
  const Case cases[] = {
      {360, 4.5, 60, 5, 270, 30},              // the last cell's trailing 30 points lie past the media
      {360, 6, 60, 6, 360, 0},                 //
      {360, 0, 60, 0, 0, 0},                   // an empty strip
      {200.3, 3, 200.3 / 6, 3, 200.3 / 2, 0},  // a cell width that does not divide evenly adds no cell
      {375, 60.2, 62.5, 61, 3762.5, 50},       //
  };
  for (const Case& c : cases) {
    const SBTimeStripGeometry strip{c.width, c.width, c.total};
    EXPECT_DOUBLE_EQ(strip.getCellSize(), c.cellWidth) << c.width << " / " << c.total;
    EXPECT_EQ(strip.getTotalNumberOfEntries(), c.cells) << c.width << " / " << c.total;
    EXPECT_NEAR(strip.getRealContentSizeForActualTime(), c.content, 1e-9) << c.width << " / " << c.total;
    EXPECT_NEAR(strip.maskingWidth(), c.masking, 1e-9) << c.width << " / " << c.total;
  }
  const SBTimeStripGeometry strip{360, 360, 4.5};
  // Both directions use 60 points per second, and times are held between 0 and the total: 300 / 60
  // would be 5 but gives 4.5.
  EXPECT_DOUBLE_EQ(strip.contentXForTime(2.25), 135);
  EXPECT_DOUBLE_EQ(strip.timeForContentX(135), 2.25);
  EXPECT_DOUBLE_EQ(strip.timeForContentX(-10), 0);    // before time 0
  EXPECT_DOUBLE_EQ(strip.timeForContentX(300), 4.5);  // in the masked part of the last cell
}

TEST(SBTrimTimeTexts, LabelsButtonsAndSpokenTimes) {
  struct Case {
    QString text, expected;
  };
  // Only a text with exactly one ":" is split into minutes and seconds; others come back
  // unchanged. Remaining time drops the fraction of the seek time first: 60 - 12 = 48, where 60 -
  // 12.7 would show 47.
  const Case cases[] = {
      {trimEndTimeText(12.44), "Trim Video: 00:12.4"},
      {trimEndTimeText(6.0), "Trim Video: 00:06.0"},
      {remainingTimeText(60, 12.7), "-00:48"},  // whole seconds of the seek time
      {remainingTimeText(60, 0), "-01:00"},
      {clipTrimButtonTitle("End", 30), "END: 00:30.0"},
      {clipTrimButtonTitle("Start", 0), "START: 00:00.0"},
      {clipTrimButtonAccessibilityLabel("End", 30), "End, 00 Minutes, 30.0 Seconds"},
      {accessibilityLabelForTimeString("01:05"), "01 Minutes, 05 Seconds"},
      {accessibilityLabelForTimeString("00:05.2"), "00 Minutes, 05.2 Seconds"},
      {accessibilityLabelForTimeString("5.4"), "5.4"},  // no ":" is read as it is
      {accessibilityLabelForTimeString("01:02:03"), "01:02:03"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);

  // Before any time is set, the end label shows no tenths, unlike the text from trimEndTimeText().
  SBVocalyneEditorTrimMenu menu(QRectF(0, 0, 360, 180));
  EXPECT_EQ(menu.seekTimeLabel().text(), "00:00");
  EXPECT_EQ(menu.endTimeLabel().text(), "Trim Video: 00:00");
}
