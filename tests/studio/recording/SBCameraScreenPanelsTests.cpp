/*
 * Drives the panels and bars around the camera picture without a camera behind them. The bars and
 * the stop options go into a key window and are laid out before the test driver taps their
 * controls by label, and the test compares what each tap reported. The other panels are measured
 * directly: their text decides their size, so the tests change the wording or the screen and read
 * the size again. One panel is rendered to an image to judge how readable its text is.
 */
#include "platform/ui/controls/Button.h"
#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"
#include "studio/recording/SBCameraBottomBar.h"
#include "studio/recording/SBCameraControlsDelegate.h"
#include "studio/recording/SBCameraHeadPhoneView.h"
#include "studio/recording/SBCameraStopOptionView.h"
#include "studio/recording/SBCameraTipView.h"
#include "studio/recording/SBCameraTopBar.h"
#include "studio/recording/SBVocalyneRecordingWarningView.h"
#include "tests/support/ImageProbe.h"
#include "tests/support/TemporaryHome.h"

#include <QStringList>

#include <gtest/gtest.h>

using platform::ui::Control;
using platform::ui::LayoutConstraint;

namespace {

// Notes which operation each control asked for.
class Controls final : public SBCameraControlsDelegate {
 public:
  // Each call appends a word instead of setting a flag, so a control wired twice, or to two
  // operations, leaves a longer list and fails the comparison.
  void didPressDoneButton(Control&) override { pressed << "done"; }
  void didPressFlashButton(Control&) override { pressed << "flash"; }
  void didPressCameraTypeButton(Control&) override { pressed << "cameraType"; }
  void didPressRecordButton(Control&) override { pressed << "record"; }
  void didPressMetronomeButton(Control&) override { pressed << "metronome"; }
  void didPressZoomButton(Control&) override { pressed << "zoom"; }
  void didSelectVideoImportButton(Control&) override { pressed << "import"; }
  void didSelectMicRateButton(Control&) override { pressed << "micRate"; }
  void didPressInputLeveLButton(Control&) override { pressed << "input"; }
  QStringList pressed;
};

class SBCameraScreenPanelsTest : public testsupport::TemporaryHomeTest {
 protected:
  // The main screen is shared by the whole process, so a size set here would otherwise reach later
  // tests.
  void TearDown() override { QXDevice::setMainScreen({}); }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  // Declared after the window because members are built in order of declaration and the driver is
  // bound to *window.
  platform::ui::TestDriver driver{*window};
};

// Taps the controls through the window, so a control that is hidden from the driver fails as well
// as one wired to the wrong operation.
TEST_F(SBCameraScreenPanelsTest, EveryBarControlAsksForItsOwnOperation) {
  auto top = std::make_shared<SBCameraTopBar>(QRectF(0, 0, 375, 60));
  auto bottom = std::make_shared<SBCameraBottomBar>(QRectF(0, 547, 375, 120));
  top->awakeFromNib(false);
  bottom->awakeFromNib();
  top->flashButton().setAlpha(1);  // the controller shows it for a camera with a flash
  window->addSubview(top);
  window->addSubview(bottom);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  const auto controls = std::make_shared<Controls>();
  top->connectActions(controls);
  bottom->connectActions(controls);

  // On the left is the label the driver finds a control by, on the right the word Controls notes
  // for it.
  const std::vector<std::pair<QString, QString>> expected = {
      {"Close Camera", "done"},
      {"Camera Flash", "flash"},
      {"Camera View", "cameraType"},
      {"Record", "record"},
      {"Metronome and Guide Track", "metronome"},
      {"Zoom on current grid", "zoom"},
      {"Import Guide Video", "import"},
      {"Microphone Recording Rate 128kbps Stereo", "micRate"},
  };
  for (const auto& [label, operation] : expected) {
    // Emptied before each tap, so that the comparison sees this control's calls only.
    controls->pressed.clear();
    ASSERT_TRUE(driver.tap(label)) << label.toStdString();
    EXPECT_EQ(controls->pressed, QStringList{operation}) << label.toStdString();
  }
  EXPECT_EQ(bottom->micInputeRateLabel().text(), QStringLiteral("128 kbps\nStereo"));
  EXPECT_EQ(top->durationLabel().font().pointSize(), 14);
  // The same bar is set up a second time with the flag turned on, which moves the time from 14 to
  // 16 points.
  top->awakeFromNib(true);
  EXPECT_EQ(top->durationLabel().font().pointSize(), 16) << "a tablet reads the time larger";
}

TEST_F(SBCameraScreenPanelsTest, HeadphonePanelChangesItsWordingAndSizeAtOnce) {
  SBCameraHeadPhoneView panel;
  panel.awakeFromNib();
  // Measured before setRequiredDisplay swaps the text, because the intrinsic size follows the
  // wording shown at the time.
  const QSizeF recommended = panel.intrinsicContentSize();
  EXPECT_TRUE(panel.headphoneLabel().accessibilityLabel().startsWith(QStringLiteral("Headphones Recommended\n")));
  panel.setRequiredDisplay(true);
  EXPECT_EQ(panel.headphoneLabel().accessibilityLabel(),
            QStringLiteral("Headphones Required\nMusic streaming is only available when recording with headphones"));
  const QSizeF required = panel.intrinsicContentSize();
  for (const QSizeF& size : {recommended, required}) {
    EXPECT_EQ(size.width(), 300);
    // The bound is 250 + 24 = 274, so both heights must lie above 274 and at most at 320.
    EXPECT_GT(size.height(), 250 + 2 * 12) << "room for the title and at least one line below it";
    EXPECT_LE(size.height(), 320);
  }
  EXPECT_GT(required.height(), recommended.height()) << "the longer explanation takes another line";
}

TEST_F(SBCameraScreenPanelsTest, TipPanelGrowsWithItsThreeLines) {
  SBCameraTipView panel;
  panel.awakeFromNib();
  EXPECT_EQ(panel.intrinsicContentSize().width(), 300);
  // The text keeps a 12-point inset from the box's sides, and all of it fits the label.
  const double textHeight = panel.tipLabel().sizeThatFits({300 - 2 * 12, 1000}).height();
  // One line of 14 points and two of 12 make 38, the least height that three lines can take.
  EXPECT_GE(textHeight, 14 + 12 + 12) << "three lines";
  // The box is the text's height plus a fixed 118 points, give or take 2 for rounding.
  EXPECT_NEAR(panel.intrinsicContentSize().height(), textHeight + 118, 2);
  // The panel gets exactly the size it asked for, so the label's frame below shows whether that
  // size is enough for the text.
  panel.setFrame({QPointF(), panel.intrinsicContentSize()});
  panel.layoutIfNeeded();
  const QRectF label = panel.tipLabel().frame();
  EXPECT_EQ(label.left(), 12);
  EXPECT_EQ(label.right(), 300 - 12);
  // The label runs from 12 to 288, which is the 276 points the text was measured at above; half a
  // point is allowed for rounding.
  EXPECT_LE(panel.tipLabel().sizeThatFits({label.width(), 1000}).height(), label.height() + 0.5);
  EXPECT_EQ(panel.tipLabel().accessibilityLabel(),
            QStringLiteral("Helpful Tip, You should record for the full duration., The app will stop recording once "
                           "the time limit is reached"));
}

TEST_F(SBCameraScreenPanelsTest, SpeakerWarningIsNarrowedOnlyOnA320PointScreen) {
  struct Case {
    QSizeF screen;
    double width;
  };
  for (const Case& c : {Case{{320, 568}, 240}, Case{{375, 667}, 290}}) {
    // Set before the panel is made, so that whichever step reads the screen's width sees this
    // case's value.
    QXDevice::setMainScreen({.bounds = c.screen});
    SBVocalyneRecordingWarningView panel;
    panel.awakeFromNib();
    // Both constraints start from known constants. A width of 240 therefore shows that
    // calculateHeightForWarning narrowed it, 290 that it left it alone, and a height above 0 that
    // it was worked out from the text.
    panel.setWarningWidthContstraint(LayoutConstraint::make(panel, LayoutConstraint::Attribute::Width,
                                                            LayoutConstraint::Relation::Equal, nullptr,
                                                            LayoutConstraint::Attribute::NotAnAttribute, 1, 290));
    panel.setWarningHeightContstraint(LayoutConstraint::make(panel, LayoutConstraint::Attribute::Height,
                                                             LayoutConstraint::Relation::Equal, nullptr,
                                                             LayoutConstraint::Attribute::NotAnAttribute, 1, 0));
    panel.calculateHeightForWarning();
    EXPECT_EQ(panel.warningWidthContstraint()->constant(), c.width);
    // Two or more lines of 12-point text and the 16 points around them.
    EXPECT_GE(panel.warningHeightContstraint()->constant(), 16 + 2 * 12);
    EXPECT_EQ(panel.accessibilityLabel(),
              QStringLiteral("No headphones detected, speaker output disabled while recording"));
  }
}

TEST_F(SBCameraScreenPanelsTest, SpeakerWarningTextStandsOutOverTheDarkCamera) {
  platform::ui::View camera(QRectF(0, 0, 375, 200));
  // The panel lies over plain black, so the contrast measured comes from the panel's own colours
  // against a dark picture.
  camera.setBackgroundColor(Qt::black);
  auto panel = std::make_shared<SBVocalyneRecordingWarningView>(QRectF(40, 60, 290, 56));
  panel->awakeFromNib();
  camera.addSubview(panel);
  const QImage shown = platform::ui::Renderer::image(camera);
  const platform::ui::Label& text = panel->warningLabel();
  // The image is drawn in the camera view's coordinates, so the label's bounds are converted to
  // them first; toAlignedRect then rounds outwards to whole pixels and cuts off no part of the
  // text.
  EXPECT_GE(testsupport::contrastWithin(shown, text.convertRect(text.bounds(), &camera).toAlignedRect()), 4.5);
}

TEST_F(SBCameraScreenPanelsTest, StopOptionsOfferContinueAndRedo) {
  auto panel = std::make_shared<SBCameraStopOptionView>(QRectF(40, 300, 295, 64));
  panel->awakeFromNib();
  window->addSubview(panel);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  QStringList tapped;
  panel->previewButton().addAction(platform::ui::TouchUpInside, [&](Control&) { tapped << "continue"; });
  panel->discardButton().addAction(platform::ui::TouchUpInside, [&](Control&) { tapped << "redo"; });
  ASSERT_TRUE(driver.tap(QStringLiteral("Redo")));
  ASSERT_TRUE(driver.tap(QStringLiteral("Continue")));
  // The taps go in the reverse order of the registrations, so the list shows which button ran
  // which action. The extra parentheses keep the macro from splitting its arguments at the comma
  // inside the braces.
  EXPECT_EQ(tapped, (QStringList{"redo", "continue"}));
  EXPECT_EQ(panel->previewButton().layer().borderColor(), QColor(0, 193, 0));
}

}  // namespace
