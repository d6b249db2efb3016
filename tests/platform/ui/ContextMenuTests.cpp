/*
 * Checks a context menu opened by a secondary click, and a refresh control pulled down in a list.
 * For the menu, the interaction hands the pressed point to a provider, which answers with nothing
 * or with a configuration of two closures, one giving the preview controller and one the choices.
 * The fixture records the points asked about, how often the choice ran and whether the menu was
 * still up at that moment. The refresh test builds its own window, list and control for each case.
 */
#include "platform/ui/controllers/ContextMenuInteraction.h"
#include "platform/ui/controllers/ContextMenuView.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A preview screen that asks for a height of its own and notes its appearances.
class Peek : public ViewController {
 public:
  // Asks for a height only. The width of 0 leaves that side to the menu.
  Peek() { setPreferredContentSize({0, 120}); }
  void viewDidAppear(bool) override { ++appeared; }
  void viewDidDisappear(bool) override { ++disappeared; }
  int appeared = 0;
  int disappeared = 0;
};

class ContextMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->addSubview(pressed);
    window->addSubview(plain);
    // The point is in the pressed view's coordinates, so the limit of 50 splits that view, which
    // is 100 wide: its left half offers a menu and its right half none. One view can thus serve
    // both outcomes.
    interaction = std::make_shared<ContextMenuInteraction>([this](const QPointF& point) {
      asked.push_back(point);
      if (point.x() > 50) return std::optional<ContextMenuConfiguration>();
      return std::optional<ContextMenuConfiguration>(
          ContextMenuConfiguration{[this] { return peek; },
                                   [this] {
                                     return std::vector<MenuAction>{{"View", "checkmark", [this] {
                                                                       // Looked up while the choice runs, which shows
                                                                       // whether the menu had already closed by then.
                                                                       menuOpenWhenChosen = menu() != nullptr;
                                                                       ++chosen;
                                                                     }}};
                                   }});
    });
    pressed->addGestureRecognizer(interaction);
  }

  // Null while no menu is showing, which the tests use as the sign that it has closed.
  ContextMenuView* menu() const { return interaction->shownMenu(); }

  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<View> pressed = std::make_shared<View>(QRectF(100, 100, 100, 40));
  std::shared_ptr<View> plain = std::make_shared<View>(QRectF(100, 300, 100, 40));
  std::shared_ptr<Peek> peek = std::make_shared<Peek>();
  std::shared_ptr<ContextMenuInteraction> interaction;
  TestDriver driver{*window};
  std::vector<QPointF> asked;
  int chosen = 0;
  // Starts as true so that the check for false can pass only when the choice has really run.
  bool menuOpenWhenChosen = true;
};

TEST_F(ContextMenuTest, ASecondaryClickShowsThePreviewAboveItsChoicesAndAChoiceRunsOnceTheMenuHasClosed) {
  ASSERT_TRUE(driver.secondaryClickAt({110, 120}));
  ASSERT_TRUE(menu());
  // The click at (110, 120) less the view's origin of (100, 100) gives (10, 20).
  EXPECT_EQ(asked, std::vector<QPointF>{QPointF(10, 20)}) << "asked in the pressed view's coordinates";
  // The frames compared below are settled only by this layout pass.
  window->layoutIfNeeded();
  EXPECT_EQ(menu()->frame(), window->bounds());
  EXPECT_EQ(menu()->previewController(), peek.get());
  const QRectF previewFrame = peek->view().frame();
  // The width is the window's less 32 in all, while the 120 comes from the preview controller's
  // preferred size.
  EXPECT_EQ(previewFrame.size(), QSizeF(window->bounds().width() - 32, 120)) << "the preview's own height";
  ASSERT_EQ(menu()->actionButtons().size(), 1u);
  Button& view = *menu()->actionButtons()[0];
  EXPECT_EQ(view.currentTitle(), "View");
  EXPECT_FALSE(view.imageForState(StateNormal).isNull()) << "the checkmark";
  // The button and the preview may lie in different superviews, so the button's edge is converted
  // before the two are compared.
  EXPECT_GT(view.convertRect(view.bounds(), nullptr).top(), previewFrame.bottom());
  EXPECT_EQ(peek->appeared, 1);

  ASSERT_TRUE(driver.tap(view));
  EXPECT_EQ(chosen, 1);
  EXPECT_FALSE(menuOpenWhenChosen);
  EXPECT_FALSE(menu());
  EXPECT_EQ(peek->disappeared, 1);
}

TEST_F(ContextMenuTest, ATouchBesideTheMenuClosesItWithoutAChoice) {
  ASSERT_TRUE(driver.secondaryClickAt({110, 120}));
  window->layoutIfNeeded();
  // The menu covers the whole window, so a touch near the bottom left corner still lands on it,
  // but away from the preview and the button.
  ASSERT_TRUE(driver.tapAt({5, window->bounds().height() - 5}));
  EXPECT_FALSE(menu());
  EXPECT_EQ(chosen, 0);
}

TEST_F(ContextMenuTest, NoMenuWhereTheProviderOffersNoneOrTheViewHasNoInteraction) {
  // The first click is at x 80 inside the pressed view, beyond the limit of 50, so the provider is
  // asked and declines. The second falls on the plain view, which has no interaction. That makes
  // one question in all.
  EXPECT_FALSE(driver.secondaryClickAt({180, 120}));
  EXPECT_FALSE(driver.secondaryClickAt({150, 320}));
  EXPECT_FALSE(menu());
  EXPECT_EQ(asked.size(), 1u) << "the plain view never asks";
}

TEST(RefreshControlDrag, ADragDownFromTheTopFurtherThanTheControlRefreshes) {
  struct Case {
    const char* name;
    double startOffset;
    double drag;
    int refreshes;
  };
  // A refresh needs both a start at the top and a long enough pull: 90 from offset 0 is enough and
  // 40 is not. From 200 the same 90 only scrolls back to 110, and an upward drag never pulls the
  // control into view.
  for (const Case& c : {Case{"from the top, far enough", 0, 90, 1}, Case{"from the top, too short", 0, 40, 0},
                        Case{"from further down", 200, 90, 0}, Case{"upwards", 0, -90, 0}}) {
    auto window = std::make_shared<Window>();
    auto list = std::make_shared<ScrollView>(QRectF(0, 0, 320, 400));
    // The content is much taller than the 400 of the list, which leaves room to start at offset
    // 200.
    list->setContentSize({320, 2000});
    list->setContentOffset({0, c.startOffset});
    auto control = std::make_shared<RefreshControl>();
    int refreshes = 0;
    control->addAction(ValueChanged, [&refreshes](Control&) { ++refreshes; });
    list->addSubview(control);
    window->addSubview(list);
    TestDriver driver{*window};
    ASSERT_TRUE(driver.swipe(*list, {0, c.drag}));
    EXPECT_EQ(refreshes, c.refreshes) << c.name;
    // Nothing in the test ends the refresh, so the control must still be refreshing after the drag
    // that started it.
    EXPECT_EQ(control->isRefreshing(), c.refreshes == 1) << c.name;
  }
}

}  // namespace
