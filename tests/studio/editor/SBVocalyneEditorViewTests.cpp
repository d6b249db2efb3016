/*
 * Lays out the editor's host view in windows of different device classes and checks where panels,
 * the preview bar, the trim menu, tips and overlays end up. The fixture's open() builds a window,
 * host and driver, and a test may call it again for a new case. Most checks finish the animations
 * and force a layout first, because frames come from constraints that are swapped while something
 * slides in or out. The rotation tests add the pair of update calls made before and after a turn.
 */
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PopTipView.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/editor/SBEditorTrimMenuView.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// The trim menu's parts as the host view sees them.
class TrimMenu : public SBEditorTrimMenuView {
 public:
  TrimMenu() : SBEditorTrimMenuView() {
    setFrame({0, 0, 375, 120});
    // The parts are declared below, yet their initializers have run before this body, so they can
    // be added here.
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{timeControl, clipControl, seek, end}) {
      addSubview(part);
    }
  }
  View& timeControlView() override { return *timeControl; }
  View& trimClipTimeControlView() override { return *clipControl; }
  Label& seekTimeLabel() override { return *seek; }
  Label& endTimeLabel() override { return *end; }
  // Reports a control at rest, so the host sees no drag in progress.
  bool isTimeControlMoving() const override { return false; }

  // Both controls have the same frame; the tests tell them apart by visibility, not by position.
  std::shared_ptr<View> timeControl = std::make_shared<View>(QRectF(0, 20, 375, 80));
  std::shared_ptr<View> clipControl = std::make_shared<View>(QRectF(0, 20, 375, 80));
  std::shared_ptr<Label> seek = std::make_shared<Label>();
  std::shared_ptr<Label> end = std::make_shared<Label>();
};

// Counts the completed mode transitions that the host reports, so that a test can tell which
// changes report and which stay silent.
class TransitionCounter : public SBVocalyneEditorViewDelegate {
 public:
  int completed = 0;
  void sbVocalyneEditorViewDidCompleteModeTransition(SBVocalyneEditorView&) override { ++completed; }
};

// Picks both the traits and the window size in open(); there is no landscape tablet.
enum class Device { PhonePortrait, Tablet, PhoneLandscape };

class SBVocalyneEditorViewTest : public testsupport::TemporaryHomeTest {
 protected:
  // Replaces window, host and driver as a set, so a loop can call it once per case. The default
  // safe area has a 20 point inset at the top.
  void open(Device device, const QMarginsF& safeArea = {0, 20, 0, 0}) {
    TraitCollection traits = device == Device::Tablet ? TraitCollection::pad() : TraitCollection::phone();
    QSizeF size = device == Device::Tablet ? QSizeF(768, 1024) : QSizeF(375, 667);
    // A phone on its side needs both changes: a compact vertical size class and the size swapped
    // from 375 x 667 to 667 x 375.
    if (device == Device::PhoneLandscape) {
      traits.verticalSizeClass = SizeClass::Compact;
      size.transpose();
    }
    window = std::make_shared<Window>(QRectF(QPointF(), size));
    window->setTraitCollection(traits);
    window->setSafeAreaInsets(safeArea);
    host = std::make_shared<SBVocalyneEditorView>();
    host->setFrame(window->bounds());
    window->addSubview(host);
    // Lays the host out once, so that a test can read its resting frames straight after open().
    window->layoutIfNeeded();
    driver = std::make_unique<TestDriver>(*window);
  }

  std::shared_ptr<Window> window;
  std::shared_ptr<SBVocalyneEditorView> host;
  // Members are destroyed in reverse order, so the driver goes before the window it was built on.
  std::unique_ptr<TestDriver> driver;
};

TEST_F(SBVocalyneEditorViewTest, PanelsTakeTheGridsEdgeWithTheSizesOfEachDeviceClass) {
  // The phone's sound panel starts at 667 - 34 - 44 - 204 = 385 and its 44 point bar at 341. In
  // landscape the panel starts at 667 - 44 - 320 = 303 and is 375 - 44 = 331 high. The phone's
  // watermark panel starts at 667 - 232 = 435.
  const struct {
    const char* name;
    Device device;
    QMarginsF safeArea;
    bool watermark;
    QRectF panel;
    // The sound panel's preview bar, between the panel and the grid.
    QRectF bar;
  } cases[] = {
      // Above the toolbar and the safe area's bottom (34 + 44).
      {"sound, phone", Device::PhonePortrait, {0, 20, 0, 34}, false, {0, 385, 375, 204}, {0, 341, 375, 44}},
      {"sound, tablet", Device::Tablet, {0, 20, 0, 0}, false, {0, 776, 768, 204}, {0, 732, 768, 44}},
      // Top to toolbar, leaving the safe area's right inset free; the bar under the grid.
      {"sound, landscape", Device::PhoneLandscape, {0, 0, 44, 0}, false, {303, 0, 320, 331}, {0, 287, 303, 44}},
      // The watermark panel reaches the view's bottom edge.
      {"watermark, phone", Device::PhonePortrait, {0, 20, 0, 34}, true, {0, 435, 375, 232}, {}},
      {"watermark, tablet", Device::Tablet, {0, 20, 0, 0}, true, {0, 754, 768, 270}, {}},
      {"watermark, landscape", Device::PhoneLandscape, {0, 0, 44, 0}, true, {303, 0, 320, 331}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.device, c.safeArea);
    auto panel = std::make_shared<View>();
    if (c.watermark) {
      host->setChildWatermarkView(panel);
    } else {
      host->setChildVolumeView(panel);
    }
    driver->finishAnimations();
    window->layoutIfNeeded();
    EXPECT_EQ(panel->frame(), c.panel);
    if (!c.watermark) {
      EXPECT_EQ(host->previewBar().frame(), c.bar);
    }
    const QRectF grid = host->mainScrollView().frame();
    // What borders the grid from beneath: the panel itself for the watermark, the preview bar for
    // sound.
    const QRectF below = c.watermark ? c.panel : c.bar;
    // In landscape the panel stands beside the grid, so their vertical edges have to meet; the bar
    // bounds the grid's bottom only when the sound panel is shown.
    if (c.device == Device::PhoneLandscape) {
      EXPECT_EQ(grid.right(), c.panel.left());
      if (!c.watermark) {
        EXPECT_EQ(grid.bottom(), below.top());
      }
    } else {
      EXPECT_EQ(grid.bottom(), below.top());
    }
  }
}

TEST_F(SBVocalyneEditorViewTest, DetachedPanelsLeaveTheScreenAndGiveTheGridItsEdgeBack) {
  open(Device::Tablet);
  // Taken before any panel opens, as the frame the grid has to return to after each detachment.
  const QRectF fullGrid = host->mainScrollView().frame();
  TransitionCounter counter;
  host->setTransitionDelegate(&counter);
  auto watermark = std::make_shared<View>();
  host->setChildWatermarkView(watermark);
  driver->finishAnimations();
  EXPECT_EQ(counter.completed, 1);

  host->setChildWatermarkView(nullptr);
  // Read before the animations finish: the frame already holds its end position, just under the
  // 1024 point high view, and is 320 high instead of the 270 it slides in with.
  EXPECT_EQ(watermark->frame(), QRectF(0, 1024, 768, 320));  // it leaves taller than it came
  driver->finishAnimations();
  window->layoutIfNeeded();
  EXPECT_EQ(host->childWatermarkView(), nullptr);
  // Once the slide-out has ended, the panel has to be out of the view tree and its constraints
  // gone; leftovers would keep shaping the grid.
  EXPECT_EQ(watermark->superview(), nullptr);
  EXPECT_EQ(host->mainScrollView().frame(), fullGrid);
  EXPECT_TRUE(host->animationConstraints().empty());

  host->setChildVolumeView(std::make_shared<View>());
  driver->finishAnimations();
  host->setChildVolumeView(nullptr);
  driver->finishAnimations();
  window->layoutIfNeeded();
  // Still 1 after the watermark panel has left and a sound panel has come and gone.
  EXPECT_EQ(counter.completed, 1);  // only the watermark panel's slide-in reports
  EXPECT_TRUE(host->previewBar().isHidden());
  EXPECT_EQ(host->mainScrollView().frame(), fullGrid);
}

TEST_F(SBVocalyneEditorViewTest, ThePreviewBarShowsWithTheTrimMenuPartOfEachConfirmation) {
  const struct {
    const char* name;
    Device device;
    int addMode;
    bool barShown, timeControlShown, clipControlShown;
    double labelAlpha;
  } cases[] = {
      {"preview", Device::PhonePortrait, SBVocalyneEditorView::PreviewAlone, true, false, false, 0},
      {"take", Device::PhonePortrait, SBVocalyneEditorView::RecordTrim, false, true, false, 1},
      {"guide video", Device::PhonePortrait, SBVocalyneEditorView::GuideVideoTrim, false, false, true, 1},
      {"take in landscape", Device::PhoneLandscape, SBVocalyneEditorView::RecordTrim, false, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.device);
    auto menu = std::make_shared<TrimMenu>();
    host->setTrimMenuView(menu);
    // Both trim modes show the menu and the play button; they differ in which time control is
    // visible.
    const bool trim = c.addMode != SBVocalyneEditorView::PreviewAlone;
    bool completed = false;
    // Stores the finished flag rather than just noting the call, so an animation that was cut
    // short would fail the check.
    host->showPreviewBar(true, c.addMode, [&](bool finished) { completed = finished; });
    driver->finishAnimations();
    window->layoutIfNeeded();
    EXPECT_TRUE(completed);
    EXPECT_EQ(driver->isVisible(host->previewBar()), c.barShown);
    EXPECT_EQ(driver->isVisible(*menu), trim);
    EXPECT_EQ(driver->isVisible(host->trimPlayButton()), trim);
    EXPECT_EQ(driver->isVisible(*menu->timeControl), c.timeControlShown);
    EXPECT_EQ(driver->isVisible(*menu->clipControl), c.clipControlShown);
    // The label and grid checks need the menu on screen, so the label alpha in the preview row is
    // not compared.
    if (trim) {
      EXPECT_EQ(menu->seek->alpha(), c.labelAlpha);
      EXPECT_EQ(host->mainScrollView().frame().bottom(), menu->frame().top());
    }

    // Hides with the same mode that was shown; the grid's bottom then has to reach down to the
    // toolbar again.
    host->showPreviewBar(false, c.addMode);
    driver->finishAnimations();
    window->layoutIfNeeded();
    EXPECT_FALSE(driver->isVisible(host->previewBar()));
    EXPECT_FALSE(driver->isVisible(*menu));
    EXPECT_EQ(host->mainScrollView().frame().bottom(), host->editorToolbar().frame().top());
  }
}

TEST_F(SBVocalyneEditorViewTest, OneTipAtATimeAndOverlaysAlreadyInTheAskedStateCompleteAtOnce) {
  open(Device::PhonePortrait);
  host->showTipWithMessage("first", {100, 100, 20, 20}, SBVocalyneEditorView::TipDirection::Below);
  // A request made while a tip is up is dropped, neither queued nor swapped in, so the text stays
  // "first" until a tap removes that tip.
  host->showTipWithMessage("second", {100, 100, 20, 20}, SBVocalyneEditorView::TipDirection::Below);
  ASSERT_NE(host->popTip(), nullptr);
  EXPECT_EQ(host->popTip()->text(), "first");
  driver->finishAnimations();
  ASSERT_TRUE(driver->tap(*host->popTip()));
  EXPECT_EQ(host->popTip(), nullptr);
  // The same message is accepted now that no tip is showing.
  host->showTipWithMessage("second", {100, 100, 20, 20}, SBVocalyneEditorView::TipDirection::Above);
  ASSERT_NE(host->popTip(), nullptr);
  EXPECT_EQ(host->popTip()->text(), "second");

  auto overlay = std::make_shared<View>(QRectF(0, 0, 200, 120));
  host->setProgressView(overlay);
  host->showShareProgressView(true);
  int completions = 0;
  // Adding the flag counts a call only when finished is true, so a result of 1 proves a single
  // completion that reports success.
  host->showShareProgressView(true, [&](bool finished) { completions += finished; });
  EXPECT_EQ(completions, 1);  // already showing: at once, before any animation ends
  driver->finishAnimations();
  EXPECT_EQ(overlay->alpha(), 1);
  EXPECT_FALSE(overlay->isHidden());
}

}  // namespace

// The host view's side of a rotation as the editor drives it: taken down before the
// window turns, built again once it has turned.
class SBVocalyneEditorViewRotationTest : public SBVocalyneEditorViewTest {
 protected:
  // Takes the update as a member pointer, so a test chooses which menu is turned. Both calls get
  // the new size; the flag is true before the window changes and false after it.
  void turn(const QSizeF& size, void (SBVocalyneEditorView::*update)(const QSizeF&, bool)) {
    (host.get()->*update)(size, true);
    window->transitionToSize(size);
    driver->finishAnimations();
    (host.get()->*update)(size, false);
    window->layoutIfNeeded();
  }
};

TEST_F(SBVocalyneEditorViewRotationTest, ATurnedPhoneHidesTheTrimMenusTimeLabelsAndKeepsTheMenuUnderTheGrid) {
  open(Device::PhonePortrait);
  // Lets the host follow the window, since turn() resizes only the window.
  host->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  auto menu = std::make_shared<TrimMenu>();
  host->setTrimMenuView(menu);
  host->showPreviewBar(true, SBVocalyneEditorView::RecordTrim);
  driver->finishAnimations();
  // Starting from portrait, this turns the phone to landscape and back, so the labels have to hide
  // and then return.
  for (const QSizeF& size : {QSizeF(667, 375), QSizeF(375, 667)}) {
    SCOPED_TRACE(size.width());
    turn(size, &SBVocalyneEditorView::updatePreviewMenuConstraintsForSize);
    const double labelAlpha = size.width() > size.height() ? 0 : 1;
    EXPECT_EQ(menu->seek->alpha(), labelAlpha);
    EXPECT_EQ(menu->end->alpha(), labelAlpha);
    EXPECT_EQ(menu->frame().width(), size.width());
    EXPECT_EQ(host->mainScrollView().frame().bottom(), menu->frame().top());
    // One constraint after each turn shows that the rebuilt set replaces the old one instead of
    // piling up.
    EXPECT_EQ(host->animationConstraints().size(), 1u);
  }
}

TEST_F(SBVocalyneEditorViewRotationTest, OnATabletNoUpdateChangesTheLayout) {
  open(Device::Tablet);
  auto panel = std::make_shared<View>();
  host->setChildVolumeView(panel);
  driver->finishAnimations();
  window->layoutIfNeeded();
  const QRectF panelFrame = panel->frame();
  const QRectF grid = host->mainScrollView().frame();
  // Only the updates are told of the swapped size; the window stays at 768 x 1024, so any frame
  // that moves was moved by the update itself.
  const QSizeF turned(1024, 768);
  for (auto update :
       {&SBVocalyneEditorView::updateVolumeConstraintsForSize, &SBVocalyneEditorView::updateWatermarkConstraintsForSize,
        &SBVocalyneEditorView::updatePreviewMenuConstraintsForSize,
        &SBVocalyneEditorView::updateStyleMenuConstraintsForSize}) {
    // Four updates with both flag values make eight calls. After each one the sound panel has to
    // be still attached and in place, with its preview bar opaque, so neither the taking down nor
    // the rebuilding may act here.
    for (bool transition : {true, false}) {
      (host.get()->*update)(turned, transition);
      window->layoutIfNeeded();
      EXPECT_EQ(panel->superview(), host.get());
      EXPECT_EQ(panel->frame(), panelFrame);
      EXPECT_EQ(host->mainScrollView().frame(), grid);
      EXPECT_EQ(host->previewBar().alpha(), 1);
    }
  }
}
