/*
 * Checks how screens are pushed, presented, dismissed, switched by tabs and resized, mainly by the
 * order of their lifecycle callbacks. Three recording screens write to one shared log, and a
 * navigation controller with A at its root fills the window before each test. Tests call take() to
 * read and empty that log, so every comparison covers what happened since the previous one. Taps
 * through a driver stand in for the user where a button, a tab or the space beside a sheet is
 * involved.
 */
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TransitionCoordinator.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"

#include <QStringList>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
// A screen that appends its name and the callback to a log it shares with other screens, which
// makes the order between screens visible. It keeps a reference to the log, so the log has to
// outlive it.
class Recording : public ViewController {
 public:
  // The title is set from the member because the parameter has already been moved from.
  Recording(QString name, QStringList& log) : name_(std::move(name)), log_(log) { setTitle(name_); }
  void viewDidLoad() override { log_ << name_ + ".load"; }
  void viewWillAppear(bool) override { log_ << name_ + ".willAppear"; }
  void viewDidAppear(bool) override { log_ << name_ + ".didAppear"; }
  void viewWillDisappear(bool) override { log_ << name_ + ".willDisappear"; }
  void viewDidDisappear(bool) override { log_ << name_ + ".didDisappear"; }
  // Notes the new size and the width of the view at each step of a size change.
  void viewWillTransitionToSize(const QSizeF& size, TransitionCoordinator& coordinator) override {
    ViewController::viewWillTransitionToSize(size, coordinator);
    log_
        << QStringLiteral("%1.willTransition %2x%3 at %4").arg(name_).arg(size.width()).arg(size.height()).arg(width());
    // The width is read when a block runs, not when it is registered. Going from 375 to 667 wide,
    // the entry above says 375 while the alongside block says 667.
    coordinator.animateAlongsideTransition(
        [this] { log_ << QStringLiteral("%1.alongside at %2").arg(name_).arg(width()); },
        [this] {
          // The size class is read once the change is over, so the entry shows the new traits:
          // 667x375 ends as compact and 375x667 as regular.
          const bool compact = traitCollection().verticalSizeClass == SizeClass::Compact;
          log_ << name_ + (compact ? ".done compact" : ".done regular");
        });
  }
  void prepareForSegue(StoryboardSegue& segue, const QVariant& sender) override {
    // Written as name, segue, destination title and sender, for example "A.prepare:showB:B:row".
    log_ << name_ + ".prepare:" + segue.identifier() + ":" + segue.destinationViewController().title() + ":" +
                sender.toString();
  }

 private:
  double width() { return view().bounds().width(); }
  QString name_;
  QStringList& log_;
};

class ControllerTest : public ::testing::Test {
 protected:
  // Declared before the screens, which bind to it as they are built, and so destroyed after them.
  QStringList log;
  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<Recording> a = std::make_shared<Recording>("A", log);
  std::shared_ptr<Recording> b = std::make_shared<Recording>("B", log);
  std::shared_ptr<Recording> c = std::make_shared<Recording>("C", log);
  std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(a);

  // Showing the window already loads A and makes it appear, which puts three entries in the log
  // before the test body runs.
  void SetUp() override {
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }
  // Hands over the entries so far and empties the log.
  QStringList take() {
    QStringList taken = log;
    log.clear();
    return taken;
  }
};
}  // namespace

TEST_F(ControllerTest, LifecycleOrderThroughPushPresentDismissAndPop) {
  EXPECT_EQ(take(), QStringList({"A.load", "A.willAppear", "A.didAppear"}));

  navigation->pushViewController(b, true);
  // B loads before A hears anything, then both "will" calls come before both "did" calls. No
  // animation is driven in between, so even an animated push has delivered everything by the time
  // it returns.
  EXPECT_EQ(take(), QStringList({"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));

  bool presented = false;
  b->present(c, true, [&] { presented = true; });
  EXPECT_TRUE(presented);
  EXPECT_EQ(take(), QStringList({"C.load", "B.willDisappear", "C.willAppear", "B.didDisappear", "C.didAppear"}));
  // The call was made on B, yet the link leads to the navigation controller that holds B.
  EXPECT_EQ(c->presentingViewController(), navigation.get());  // the screen's container presents

  bool dismissed = false;
  c->dismiss(true, [&] { dismissed = true; });
  EXPECT_TRUE(dismissed);
  // B comes back without a second load, since its view was kept while C covered it.
  EXPECT_EQ(take(), QStringList({"C.willDisappear", "B.willAppear", "C.didDisappear", "B.didAppear"}));
  EXPECT_EQ(navigation->presentedViewController(), nullptr);

  EXPECT_EQ(navigation->popViewController(true), b);
  EXPECT_EQ(take(), QStringList({"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
}

TEST_F(ControllerTest, AnAlertOverAScreenLeavesItAppearedAndRunsItsHandlerAfterClosing) {
  // Drops the entries from start-up, so the empty log expected further down means that the alert
  // itself caused no callback.
  take();
  auto alert = AlertController::make("Cannot open link", "Please try again later", AlertController::Style::Alert);
  // Starts as true so that the test also fails if the handler never runs.
  bool presentedWhenHandled = true;
  alert->addAction(AlertAction::make("OK", AlertAction::Style::Cancel, [&](AlertAction&) {
    // Read while the handler runs: a null pointer turns into false, which shows that the alert had
    // been taken down before its handler was called.
    presentedWhenHandled = navigation->presentedViewController();
  }));
  a->present(alert, true);
  EXPECT_TRUE(log.isEmpty());
  TestDriver driver(*window);
  ASSERT_NE(driver.find("Please try again later"), nullptr);
  ASSERT_TRUE(driver.tap("OK"));
  EXPECT_FALSE(presentedWhenHandled);
  EXPECT_EQ(driver.find("Please try again later"), nullptr);
}

TEST_F(ControllerTest, ASheetWithoutTitleOrMessageStartsWithItsFirstOption) {
  // Runs once with a null title and once with a real one, with no message either time.
  for (const QString& title : {QString(), QStringLiteral("Share to")}) {
    auto sheet = AlertController::make(title, {}, AlertController::Style::ActionSheet);
    // Added first on purpose: the sheet must still put "Report" at the top, whatever the order of
    // adding.
    sheet->addAction(AlertAction::make("Cancel", AlertAction::Style::Cancel));
    sheet->addAction(AlertAction::make("Report", AlertAction::Style::Default));
    a->present(sheet, false);
    TestDriver driver(*window);
    View* first = driver.find("Report");
    ASSERT_NE(first, nullptr);
    // A frame is relative to the parent view, so its top is the space left above the first option.
    const double gap = first->frame().top();
    if (title.isEmpty()) {
      EXPECT_EQ(gap, 0) << "no empty row above the first option";
    } else {
      EXPECT_GT(gap, driver.find(title)->frame().bottom()) << "the title stands above the options";
    }
    // Closes the sheet so that the next round can present its own from the same screen.
    sheet->dismiss(false);
  }
}

TEST_F(ControllerTest, DismissingFromAScreenDeepInAPresentedStackClosesTheWholeStack) {
  auto presentedStack = std::make_shared<NavigationController>(b);
  a->present(presentedStack, true);
  presentedStack->pushViewController(c, false);
  take();
  c->dismiss(true);
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
  // B is absent from the list because C had already covered it inside the presented stack. The
  // change runs straight from C to A.
  EXPECT_EQ(take(), QStringList({"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
}

// A screen that presents as it appears again, once what covered it is dismissed, keeps
// what it presents, shown in the window, rather than losing it with the dismissed ones.
TEST_F(ControllerTest, WhatAScreenPresentsAsItAppearsAgainStaysPresented) {
  struct Welcoming : ViewController {
    std::function<void()> onAppear;
    void viewDidAppear(bool) override {
      // The callback is moved out and the member emptied before the call, so it runs once even if
      // presenting makes this screen appear again.
      if (onAppear) std::exchange(onAppear, {})();
    }
  };
  auto home = std::make_shared<Welcoming>();
  window->setRootViewController(home);
  home->present(b, false);
  const auto welcome = std::make_shared<ViewController>();
  // Set after B is presented, so the first appearance does nothing and the callback waits for the
  // one that follows B's dismissal.
  home->onAppear = [&] { home->present(welcome, false); };
  b->dismiss(false);
  EXPECT_EQ(home->presentedViewController(), welcome.get());
  EXPECT_EQ(welcome->presentingViewController(), home.get());
  EXPECT_EQ(welcome->view().window(), window.get());
  // B's view must have left the window while the new screen's view is in it, so the links and the
  // views on show agree.
  EXPECT_EQ(b->view().window(), nullptr);
}

TEST_F(ControllerTest, SeguesPrepareTheirDestinationBeforeShowingIt) {
  // The block supplies the destination when the segue is performed.
  a->registerSegue("showB", ViewController::SegueKind::Show, [this] { return b; });
  take();
  // A name that was never registered gives false.
  EXPECT_FALSE(a->performSegue("showMissing"));
  ASSERT_TRUE(a->performSegue("showB", QStringLiteral("row")));
  // With the log emptied beforehand, finding the prepare entry first proves that it came before
  // B's load and appearance.
  EXPECT_EQ(take().first(), "A.prepare:showB:B:row");
  EXPECT_EQ(navigation->topViewController(), b.get());
  TestDriver driver(*window);
  ASSERT_TRUE(driver.tap("Back"));
  EXPECT_EQ(navigation->topViewController(), a.get());
}

namespace {
// Vetoes the tab at index 1 while refuse is set, by comparing addresses, so the controller must
// hold at least two tabs. Selections that go through are counted.
class RefuseSecondTab : public TabBarControllerDelegate {
 public:
  bool refuse = true;
  int selections = 0;
  bool tabBarControllerShouldSelect(TabBarController& tabs, ViewController& tab) override {
    return !(refuse && &tab == tabs.viewControllers()[1].get());
  }
  void tabBarControllerDidSelect(TabBarController&, ViewController&) override { ++selections; }
};
}  // namespace

TEST_F(ControllerTest, TabsSwapTheShownScreenWhenTheDelegateAgrees) {
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({b, c}, {{"Feed", {}, {}, {}, {}, {}}, {"Activity", {}, {}, "3", {}, {}}});
  RefuseSecondTab delegate;
  tabs->setDelegate(&delegate);
  a->present(tabs, false);
  take();
  TestDriver driver(*window);
  ASSERT_NE(driver.findByLabel("Activity"), nullptr);
  // The "3" given to the second tab's item comes back as the accessibility value of its button.
  EXPECT_EQ(driver.findByLabel("Activity")->accessibilityValue(), "3");
  // The tap itself succeeds because it reaches the button; the veto shows in the index staying 0.
  ASSERT_TRUE(driver.tap("Activity"));
  EXPECT_EQ(tabs->selectedIndex(), 0);
  delegate.refuse = false;
  ASSERT_TRUE(driver.tap("Activity"));
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_EQ(delegate.selections, 1);
  // The log covers both taps, yet holds a single switch, so the refused one caused no callbacks. C
  // loads here and not earlier: a tab's view is loaded when it is first shown.
  EXPECT_EQ(take(), QStringList({"C.load", "B.willDisappear", "C.willAppear", "B.didDisappear", "C.didAppear"}));
}

TEST_F(ControllerTest, APopoverFloatsByItsAnchorOnAPadAndTakesThePhoneScreen) {
  auto anchor = std::make_shared<View>(QRectF(300, 200, 40, 40));
  a->view().addSubview(anchor);
  auto popover = std::make_shared<ViewController>();
  popover->setModalPresentationStyle(ModalPresentationStyle::Popover);
  // The anchor's rectangle is given in the anchor view's own coordinates.
  popover->popoverAnchor() = {anchor, anchor->bounds()};
  a->present(popover, false);
  EXPECT_EQ(popover->view().frame(), window->bounds());  // a phone: the whole screen
  a->dismiss(false);

  // Traits, size and layout are settled before presenting again, so the popover is placed by the
  // pad's measures.
  window->setTraitCollection(TraitCollection::pad());
  window->setFrame({0, 0, 768, 1024});
  window->layoutIfNeeded();
  take();
  a->present(popover, false);
  EXPECT_TRUE(log.isEmpty());  // the screen under it stays
  const QRectF shown = popover->view().frame();
  // A null target converts to window coordinates, in which the popover's frame is compared.
  const QRectF target = anchor->convertRect(anchor->bounds(), nullptr);
  EXPECT_EQ(shown.size(), QSizeF(320, 400));
  // There is room below: the anchor ends 240 down in A's view, and 240 + 400 = 640 is far less
  // than the height of 1024.
  EXPECT_EQ(shown.top(), target.bottom());  // room below the anchor
  EXPECT_NEAR(shown.center().x(), target.center().x(), 1e-9);
  TestDriver driver(*window);
  // This point lies outside the popover, and a tap there closes it.
  driver.tapAt({20, 20});
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

namespace {
// Counts the dismissals reported to a presentation's delegate.
class SheetWatcher : public PresentationControllerDelegate {
 public:
  int dismissals = 0;
  void presentationControllerDidDismiss(ViewController&) override { ++dismissals; }
};
}  // namespace

TEST_F(ControllerTest, AFloatingSheetSentAwayByATapBesideItTellsItsDelegateButOneDismissedInCodeDoesNot) {
  window->setTraitCollection(TraitCollection::pad());
  window->setFrame({0, 0, 768, 1024});
  window->layoutIfNeeded();
  auto watcher = std::make_shared<SheetWatcher>();
  auto sheet = std::make_shared<ViewController>();
  sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
  sheet->setPresentationControllerDelegate(watcher);
  a->present(sheet, false);
  TestDriver driver(*window);
  driver.tapAt(sheet->view().frame().center());
  EXPECT_NE(sheet->presentingViewController(), nullptr) << "a tap on the sheet keeps it";
  driver.tapAt({20, 20});
  EXPECT_EQ(sheet->presentingViewController(), nullptr);
  EXPECT_EQ(watcher->dismissals, 1);

  // The same sheet and delegate are used again, so a count still at 1 shows that closing in code
  // sends no report.
  a->present(sheet, false);
  a->dismiss(false);
  EXPECT_EQ(watcher->dismissals, 1);
}

TEST_F(ControllerTest, ASizeChangeTellsTheShownScreensBeforeAndRunsTheirBlocksDuringAndAfterIt) {
  // Leaves three kinds of screen: A hidden in the stack, B on top of it, and C presented over B.
  navigation->pushViewController(b, false);
  b->present(c, false);
  take();
  window->transitionToSize({667, 375});
  // A lies under B in the stack and is not told; B's and C's views still have the old width.
  EXPECT_EQ(take(), QStringList({"B.willTransition 667x375 at 375", "C.willTransition 667x375 at 375",
                                 "B.alongside at 667", "C.alongside at 667"}));
  TestDriver(*window).finishAnimations();
  EXPECT_EQ(take(), QStringList({"B.done compact", "C.done compact"}));

  window->transitionToSize({375, 667});
  TestDriver(*window).finishAnimations();
  // Skips the two "willTransition" and two "alongside" entries of this second change, leaving the
  // completions.
  EXPECT_EQ(take().mid(4), QStringList({"B.done regular", "C.done regular"}));
}

TEST_F(ControllerTest, ABarPictureRunsUpUnderTheStatusBar) {
  window->setSafeAreaInsets(QMarginsF(0, 20, 0, 0));
  // One even colour throughout, so the samples come out the same however the picture is stretched
  // or repeated.
  QImage picture(3, 3, QImage::Format_RGB32);
  picture.fill(QColor(20, 22, 24));
  navigation->navigationBar().setBackgroundImage(picture);
  window->layoutIfNeeded();
  const QImage shown = TestDriver(*window).screenshot();
  // With a top inset of 20, y = 10 lies in the status bar's strip and y = 40 below it, in the bar.
  EXPECT_EQ(shown.pixelColor(5, 10), QColor(20, 22, 24)) << "above the bar";
  EXPECT_EQ(shown.pixelColor(5, 40), QColor(20, 22, 24)) << "the bar";
}
