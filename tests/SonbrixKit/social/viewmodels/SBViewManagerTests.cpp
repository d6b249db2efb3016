/*
 * Checks how the view manager turns view models into screens: presenting, pushing, previewing,
 * running actions, showing alerts and anchoring popovers. The manager keeps a stack of navigation
 * levels; a presented navigation controller adds a level, pushes go into the current one, and
 * dismissing takes levels off again. Presenting, pushing and dismissing wait for the main queue,
 * so the tests look before and after draining it. Tables pair each view model with the expected
 * screen and style, and a captured log shows when a view model has no screen. The remaining tests
 * follow the stack, what is on screen and who keeps a flow alive.
 */
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

#include "SonbrixKit/core/session/SBSessionModel.h"

#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "tests/SonbrixKit/social/viewmodels/ViewManagerFixture.h"
#include "tests/platform/reactive/EventRecorder.h"

using namespace standins;
using platform::ui::ModalPresentationStyle;
using platform::ui::ModalTransitionStyle;
using platform::ui::NavigationController;
using platform::ui::ViewController;
using ViewModelMaker = std::function<std::shared_ptr<SBBaseViewModel>(const std::shared_ptr<SBViewManager>&)>;

namespace {
// Returns a factory instead of a view model, because each view model needs the manager it will be
// shown by, and that is known only when a table row runs.
template <typename Model>
ViewModelMaker maker() {
  return
      [](const std::shared_ptr<SBViewManager>& viewManager) { return std::make_shared<Model>(nullptr, viewManager); };
}

// The feed is one type with two screens, chosen by this flag, so the plain maker cannot cover both
// rows.
ViewModelMaker feed(bool asCollection) {
  return [asCollection](const std::shared_ptr<SBViewManager>& viewManager) {
    auto viewModel = std::make_shared<FeedViewModel>(nullptr, viewManager);
    viewModel->presentAsCollectionView = asCollection;
    return viewModel;
  };
}

// Has to match the logged text letter for letter, spelling included, because the tests search the
// log for it.
const QString unknownLine = QStringLiteral("Unkown viewmodel standins::UnlistedViewModel");

using ViewManagerTest = ViewManagerFixture;
}  // namespace

TEST_F(ViewManagerTest, PresentationTableShowsEachScreenWithItsStyleOnPhoneAndTablet) {
  using enum ModalPresentationStyle;
  using enum ModalTransitionStyle;
  struct Case {
    const char* row;
    ViewModelMaker make;
    QString screen;  // empty: nothing presented
    // True where a navigation controller is presented, marked "nav:" in the screen name. A bare
    // screen is shown without a level of its own.
    bool addsLevel;
    ModalPresentationStyle phoneStyle;
    ModalTransitionStyle phoneTransition;
    ModalPresentationStyle tabletStyle;
    ModalTransitionStyle tabletTransition;
  };
  // Most rows go from full screen on a phone to a form sheet on a tablet, while privacy and post
  // action lie over the full screen on both. The edit row also changes its transition, from a
  // cross dissolve on a phone to a vertical cover on a tablet.
  const Case cases[] = {
      {"authentication", maker<AuthenticationViewModel>(), "nav:SonbrixAuthentication", true, FullScreen, CoverVertical,
       FormSheet, CoverVertical},
      {"web page", maker<WebContentViewModel>(), "nav:SBWebViewController", true, FullScreen, CoverVertical, FormSheet,
       CoverVertical},
      {"privacy", maker<PostPrivacyViewModel>(), "SBMediaPostPrivacyController", false, OverFullScreen, CrossDissolve,
       OverFullScreen, CrossDissolve},
      {"post action", maker<PostActionViewModel>(), "SBPostActionViewController", false, OverFullScreen, CrossDissolve,
       OverFullScreen, CrossDissolve},
      {"report", maker<ReportReasonsViewModel>(), "nav:SBReportingViewController", true, FullScreen, CoverVertical,
       FormSheet, CoverVertical},
      {"edit", maker<FeedPostEditViewModel>(), "nav:SBFeedPostEditController", true, FullScreen, CrossDissolve,
       FormSheet, CoverVertical},
      {"anything else", maker<UnlistedViewModel>(), "", false, {}, {}, {}, {}},
  };
  for (const bool tablet : {false, true}) {
    useTablet(tablet);
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 on a %2").arg(c.row, tablet ? "tablet" : "phone").toStdString());
      // A new manager for each row starts with exactly one level, so the expected size is 1 or 2
      // whatever the row before it presented.
      const auto tab = makeManager(root, false);
      log->lines.clear();

      tab->presentViewModel(c.make(tab));
      EXPECT_EQ(root->presentedViewController(), nullptr) << "presented before the main queue ran";
      drainMainQueue();

      const ViewController* shown = root->presentedViewController();
      EXPECT_EQ(nameOf(shown), c.screen);
      EXPECT_EQ(tab->navigationStack().size(), c.addsLevel ? 2u : 1u);
      if (shown) {
        EXPECT_EQ(shown->modalPresentationStyle(), tablet ? c.tabletStyle : c.phoneStyle);
        EXPECT_EQ(shown->modalTransitionStyle(), tablet ? c.tabletTransition : c.phoneTransition);
        EXPECT_TRUE(log->lines.isEmpty());
        // Clears the screen for the next row, whose first check expects that nothing is presented.
        root->dismiss(false);
      } else {
        // An unknown view model shows nothing, so the single log line is the only sign of it.
        ASSERT_EQ(log->lines.size(), 1);
        EXPECT_TRUE(log->lines.front().contains(unknownLine)) << log->lines.front().toStdString();
      }
    }
  }
}

TEST_F(ViewManagerTest, PushTableTriesSubclassesBeforeTheirBaseClass) {
  // The manager has to try a derived view model before its base. With the order reversed, a
  // hashtag or detail feed would match the plain feed first and get the wrong screen.
  const struct {
    const char* row;
    ViewModelMaker make;
    QString screen;  // empty: nothing pushed
  } cases[] = {
      {"profile", maker<ProfileViewModel>(), "SBUserProfileViewController"},
      {"web page", maker<WebContentViewModel>(), "SBWebViewController"},
      {"forgotten password", maker<ForgotPasswordViewModel>(), "SBUserProfileForgotViewController"},
      {"hashtag feed", maker<HashtagFeedViewModel>(), "SBFeedCollectionViewController"},
      {"detail feed", maker<DetailFeedViewModel>(), "SBFeedViewController(detail)"},
      {"feed as collection", feed(true), "SBFeedCollectionViewController"},
      {"feed as list", feed(false), "SBFeedViewController"},
      {"feed users", maker<FeedUsersViewModel>(), "SBFeedUsersViewController"},
      {"channels", maker<ChannelsViewModel>(), "SBChannelsViewController"},
      {"apps", maker<AppsViewModel>(), "SBAppsViewController"},
      {"settings", maker<UserSettingsViewModel>(), "SBUserSettingsViewController"},
      {"collaboration settings", maker<UserCollaborationSettingsViewModel>(), "SBUserSettingsSelectionViewController"},
      {"push settings", maker<UserSettingsPushViewModel>(), "SBUserSettingsPushViewController"},
      {"comments", maker<CommentsViewModel>(), "SBCommentsViewController"},
      {"anything else", maker<UnlistedViewModel>(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    log->lines.clear();
    // The rows share one manager and the stack keeps growing, so each row compares with its own
    // starting size instead of a fixed number.
    const size_t screensBefore = root->viewControllers().size();

    manager->pushViewModel(c.make(manager));
    EXPECT_EQ(root->viewControllers().size(), screensBefore) << "pushed before the main queue ran";
    drainMainQueue();

    if (c.screen.isEmpty()) {
      EXPECT_EQ(root->viewControllers().size(), screensBefore);
      ASSERT_EQ(log->lines.size(), 1);
      // The log was emptied at the start of the row, so this line can only come from this push.
      EXPECT_TRUE(log->lines.front().contains(unknownLine)) << log->lines.front().toStdString();
    } else {
      EXPECT_EQ(root->viewControllers().size(), screensBefore + 1);
      EXPECT_EQ(nameOf(root->topViewController()), c.screen);
      EXPECT_TRUE(log->lines.isEmpty());
    }
  }
}

TEST_F(ViewManagerTest, APushedWebPageHasNoCloseButtonWhileAPresentedOneKeepsItsOwn) {
  const auto pushed = make<WebContentViewModel>(manager);
  const auto presented = make<WebContentViewModel>(manager);

  manager->pushViewModel(pushed);
  manager->presentViewModel(presented);
  drainMainQueue();

  // Pushing changes the view model itself. A second one of the same type is presented beside it,
  // which shows that the flag depends on how the page is shown and not on its type.
  EXPECT_TRUE(pushed->hideCloseButton);
  EXPECT_FALSE(presented->hideCloseButton);
}

TEST_F(ViewManagerTest, PreviewOffersOnlyPostProfileAndHashtagScreensAndCommitMakesWithoutPushing) {
  EXPECT_EQ(nameOf(manager->preview(make<FeedPostViewModel>(manager)).get()), "SBFeedPostViewController");
  // A preview uses a screen of its own: pushed, the same view model gives
  // SBUserProfileViewController.
  EXPECT_EQ(nameOf(manager->preview(make<ProfileViewModel>(manager)).get()), "SBUserViewController");
  EXPECT_EQ(nameOf(manager->preview(make<HashtagFeedViewModel>(manager)).get()), "SBHashtagsFeedPostViewController");
  // Having no preview is an ordinary answer: the result is null and, unlike an unknown push,
  // nothing is logged.
  EXPECT_EQ(manager->preview(make<FeedViewModel>(manager)), nullptr);
  EXPECT_TRUE(log->lines.isEmpty());

  // Commit builds the same screen that a push would show but leaves the stack alone, so the caller
  // decides what to do with it.
  EXPECT_EQ(nameOf(manager->commit(make<CommentsViewModel>(manager)).get()), "SBCommentsViewController");
  drainMainQueue();
  EXPECT_EQ(root->viewControllers().size(), 1u);
}

TEST_F(ViewManagerTest, ModalIsTrueOnlyWhileAModalManagersCurrentLevelShowsOneScreen) {
  EXPECT_FALSE(manager->modal());
  manager->pushViewModel(make<CommentsViewModel>(manager));
  drainMainQueue();
  EXPECT_FALSE(manager->modal()) << "a tab's manager is never modal";

  const auto flow = presentModalFlow();
  // The answer follows the current level only: one screen gives true, a push makes it false, a new
  // level with one screen makes it true again, and leaving that level returns to the two screens
  // and false.
  EXPECT_TRUE(flow->modal());
  flow->pushViewModel(make<CommentsViewModel>(flow));
  drainMainQueue();
  EXPECT_FALSE(flow->modal());

  flow->presentViewModel(make<ReportReasonsViewModel>(flow));
  drainMainQueue();
  EXPECT_TRUE(flow->modal()) << "the report level shows one screen";

  flow->dismiss();
  drainMainQueue();
  EXPECT_FALSE(flow->modal()) << "back on the level with the pushed screen";
}

TEST_F(ViewManagerTest, APresentedNavigationControllerBecomesALevelAndAPlainScreenDoesNot) {
  const auto plain = std::make_shared<ViewController>();
  manager->presentViewForiOSController(plain);
  drainMainQueue();
  EXPECT_EQ(root->presentedViewController(), plain.get());
  EXPECT_EQ(manager->navigationStack().size(), 1u);
  // Dismissed directly on the controller, which is enough because a plain screen added no level to
  // take off.
  root->dismiss(false);

  const auto level = std::make_shared<NavigationController>(std::make_shared<ViewController>());
  manager->presentViewForiOSController(level);
  drainMainQueue();
  EXPECT_EQ(manager->currentTopController(), level);
  manager->pushViewModel(make<CommentsViewModel>(manager));
  drainMainQueue();
  EXPECT_EQ(nameOf(level->topViewController()), "SBCommentsViewController") << "pushes go into the new level";
}

TEST_F(ViewManagerTest, DismissClosesThePresentedLevelThenRemovesItAndCallsTheCompletion) {
  const auto flow = presentModalFlow();
  // The current level is remembered here so that the test can check that dismissing returns to
  // this same controller.
  const auto flowNavigation = flow->currentTopController();
  flow->presentViewModel(make<ReportReasonsViewModel>(flow));
  drainMainQueue();
  ASSERT_EQ(flow->navigationStack().size(), 2u);

  // The flag is captured by copy, and setting that copy is seen by the wait below.
  testsupport::CompletionFlag completed;
  size_t levelsAtCompletion = 0;
  flow->dismissWithCompletion([&, completed] {
    // Read inside the completion to fix the order: the level must already be gone when the
    // callback runs, so a callback that goes on to present or push starts from the right level.
    levelsAtCompletion = flow->navigationStack().size();
    completed.set();
  });
  EXPECT_EQ(flow->navigationStack().size(), 2u) << "dismissed before the main queue ran";
  ASSERT_TRUE(completed.wait());

  EXPECT_EQ(levelsAtCompletion, 1u);
  EXPECT_EQ(flow->currentTopController(), flowNavigation);
  EXPECT_EQ(flowNavigation->presentedViewController(), nullptr);
  EXPECT_EQ(root->presentedViewController(), flowNavigation.get()) << "the flow itself stays";
}

TEST_F(ViewManagerTest, DismissAllClosesEveryLevelOfAFlowAndEmptiesTheStack) {
  const auto flow = presentModalFlow();
  flow->presentViewModel(make<ReportReasonsViewModel>(flow));
  drainMainQueue();
  // This screen gets no level, so three things are on show, the flow, the report and the post
  // action, while the stack counts two. dismissAll has to close all three.
  flow->presentViewModel(make<PostActionViewModel>(flow));
  drainMainQueue();
  ASSERT_EQ(flow->navigationStack().size(), 2u);

  flow->dismissAll();
  EXPECT_EQ(flow->navigationStack().size(), 2u) << "dismissed before the main queue ran";
  drainMainQueue();

  // Unlike a single dismiss, which leaves the flow standing, this empties the stack and takes the
  // flow's own controller off the root too.
  EXPECT_TRUE(flow->navigationStack().empty());
  EXPECT_EQ(flow->currentTopController(), nullptr);
  EXPECT_EQ(root->presentedViewController(), nullptr) << "nothing of the finished flow stays on screen";
  EXPECT_EQ(window->topPresentedViewController(), root.get());
}

TEST_F(ViewManagerTest, AFlowsLevelsAndManagerGoOnceNothingShowsThem) {
  std::weak_ptr<SBViewManager> flowManager;
  std::weak_ptr<NavigationController> report;
  {
    const auto navigation =
        std::make_shared<NavigationController>(std::make_shared<standins::NamedScreen>("FlowRoot", nullptr));
    root->present(navigation, false);
    // Held by a local only, so that at the end of the block the test no longer keeps the manager
    // or its navigation controller alive.
    const auto flow = std::make_shared<SBViewManager>(navigation, true);
    flow->presentViewModel(make<ReportReasonsViewModel>(flow));
    drainMainQueue();
    ASSERT_EQ(flow->navigationStack().size(), 2u);
    // Only weak references leave the block; a strong one would keep alive the very objects whose
    // end is being checked.
    flowManager = flow;
    report = flow->currentTopController();
  }
  // Goes round the manager and removes the flow from below, along with the report over it. With
  // the screens gone, their view models and the manager those hold must go as well.
  root->dismiss(false);
  drainMainQueue();
  EXPECT_TRUE(report.expired());
  EXPECT_TRUE(flowManager.expired()) << "the screens' view models are all that hold it";
}

TEST_F(ViewManagerTest, EndingTheSessionModelsFlowClosesTheScreensOfEachOfItsManagers) {
  const auto sessionModel = SBSessionModel::create(nullptr);
  const auto flow = presentModalFlow();
  flow->presentViewModel(make<ReportReasonsViewModel>(flow));
  drainMainQueue();
  // Finishing the session reaches only managers that were added, so the flow is registered once
  // its screens are up.
  sessionModel->addViewManager(flow);
  reactivetest::EventRecorder result;
  // Recorded before the session is finished, so that the completion is not missed.
  result.record(sessionModel->result());

  sessionModel->finishSessionWithResult(QStringLiteral("posted"));
  drainMainQueue();

  EXPECT_TRUE(result.completed());
  EXPECT_TRUE(flow->navigationStack().empty());
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_TRUE(sessionModel->viewManagers().isEmpty());
}

TEST_F(ViewManagerTest, ATabsDismissAllClosesWhatItPresentedButNotTheTab) {
  manager->presentViewModel(make<ReportReasonsViewModel>(manager));
  drainMainQueue();

  manager->dismissAll();
  drainMainQueue();

  // The tab's own level goes too, although its controller stays as the window's root: that
  // controller was never presented, so there is nothing to dismiss.
  EXPECT_TRUE(manager->navigationStack().empty());
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(window->rootViewController(), root.get());
}

TEST_F(ViewManagerTest, SheetsAndPopoversPointAtTheSenderOnATabletOnly) {
  // The button spans 40 to 100 across and 100 to 130 down, so its centre is (70, 115). The action
  // sheet points at a 1 by 1 rect there in the screen's view, while the other popover points at
  // the button itself with its bounds, 60 by 30.
  auto button = std::make_shared<platform::ui::View>(QRectF(40, 100, 60, 30));
  root->topViewController()->view().addSubview(button);
  auto item = platform::ui::BarButtonItem::withTitle("More", platform::ui::BarButtonItem::Style::Plain, {});
  root->topViewController()->navigationItem().setRightBarButtonItem(item);
  // A bar item is not a view, so the view it is shown with serves as the anchor, with its whole
  // bounds, for both kinds of popover.
  const auto itemView = item->view();
  const struct {
    const char* name;
    bool tablet;
    SBActionSender sender;
    // Whether the action sheet becomes a popover, which takes both a tablet and a sender.
    // Otherwise the anchors stay empty.
    bool points;
    std::shared_ptr<platform::ui::View> sheetSource;
    QRectF sheetRect;
    std::shared_ptr<platform::ui::View> popoverSource;
    QRectF popoverRect;
  } cases[] = {
      {"tablet, view", true, button, true, root->topViewController()->viewPointer(), QRectF(70, 115, 1, 1), button,
       QRectF(0, 0, 60, 30)},
      {"tablet, bar item", true, item, true, itemView, itemView->bounds(), itemView, itemView->bounds()},
      {"tablet, no sender", true, std::monostate(), false, {}, {}, {}, {}},
      {"phone, view", false, button, false, {}, {}, {}, {}},
      {"phone, bar item", false, item, false, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useTablet(c.tablet);
    ViewController& screen = *root->topViewController();
    const auto sheet = platform::ui::AlertController::make("", "", platform::ui::AlertController::Style::ActionSheet);
    const auto shareSheet = std::make_shared<ViewController>();

    // The sheet is up when this returns, without draining the main queue. The call after it only
    // sets the anchor and presents nothing.
    manager->showActionSheet(sheet, screen, c.sender);
    manager->prepareForPresentation(*shareSheet, c.sender);

    EXPECT_EQ(root->presentedViewController(), sheet.get());
    EXPECT_EQ(sheet->modalPresentationStyle() == ModalPresentationStyle::Popover, c.points);
    // The anchor refers to its view weakly. With no anchor set, lock gives null, which matches the
    // empty table entry.
    EXPECT_EQ(sheet->popoverAnchor().sourceView.lock(), c.sheetSource);
    EXPECT_EQ(sheet->popoverAnchor().sourceRect, c.sheetRect);
    EXPECT_EQ(shareSheet->popoverAnchor().sourceView.lock(), c.popoverSource);
    EXPECT_EQ(shareSheet->popoverAnchor().sourceRect, c.popoverRect);
    root->dismiss(false);
  }
}

namespace {
// Runs whatever signal the test gives it and notes where it ran and when it ended.
struct RecordingAction : SBActionBaseViewModel {
  using SBActionBaseViewModel::SBActionBaseViewModel;
  // Hands out the subject's signal, so the test decides when and how the action ends, and keeps
  // both arguments for checking.
  platform::reactive::Signal actionOnViewControllerSender(const std::shared_ptr<ViewController>& screen,
                                                          const SBActionSender& sender) override {
    actedOn = screen;
    actedFor = sender;
    return outcome.signal();
  }
  void actionDone() override { ++doneCalls; }

  platform::reactive::Subject outcome;
  std::shared_ptr<ViewController> actedOn;
  SBActionSender actedFor;
  int doneCalls = 0;
};
}  // namespace

TEST_F(ViewManagerTest, ActionRunsOnTheCurrentLevelAndIsDoneWhenItsSignalEnds) {
  const auto flow = presentModalFlow();
  const auto button = std::make_shared<platform::ui::View>();
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "completing");
    // A new action for each pass, so that doneCalls starts from zero and the subject has not ended
    // yet.
    const auto action = std::make_shared<RecordingAction>(nullptr, flow);
    reactivetest::EventRecorder events;
    events.record(flow->action(action, button));

    // Filled in as soon as the signal is recorded, with no draining: the action starts on
    // subscription and gets the current level's controller.
    EXPECT_EQ(action->actedOn, flow->currentTopController());
    EXPECT_EQ(std::get<std::shared_ptr<platform::ui::View>>(action->actedFor), button);
    action->outcome.sendNext(7);
    // A value passes through to the subscriber but does not end the action; only completion or an
    // error does.
    EXPECT_EQ(action->doneCalls, 0);
    if (fails) {
      action->outcome.sendError(platform::foundation::Error::make("test", 3, "no"));
    } else {
      action->outcome.sendCompleted();
    }

    // Called exactly once for either ending, so cleaning up in actionDone does not depend on
    // success.
    EXPECT_EQ(action->doneCalls, 1);
    EXPECT_EQ(events.values(), reactivetest::list({7}));
    EXPECT_EQ(events.error().has_value(), fails);
  }
}

TEST_F(ViewManagerTest, AlertDimsTheScreenOverTheCurrentContextAndHidesTheTabBarUntilDismissed) {
  auto tabs = std::make_shared<platform::ui::TabBarController>();
  // The root now sits inside a tab bar controller, so the alert has to be presented from that
  // outer controller to cover the whole tab.
  tabs->setViewControllers({root});
  window->setRootViewController(tabs);

  manager->alert(make<UnlistedViewModel>(manager));
  drainMainQueue();
  EXPECT_EQ(tabs->presentedViewController(), nullptr) << "view models without an alert are ignored";

  manager->alert(make<InstagramActivityViewModel>(manager));
  drainMainQueue();
  ViewController* alert = tabs->presentedViewController();
  ASSERT_EQ(nameOf(alert), "SBInstagramShareActivityViewController");
  // These two styles keep the screen below visible through the alert's background, which is black
  // at 40 percent.
  EXPECT_EQ(alert->modalPresentationStyle(), ModalPresentationStyle::OverCurrentContext);
  EXPECT_EQ(root->modalPresentationStyle(), ModalPresentationStyle::CurrentContext);
  EXPECT_EQ(alert->view().backgroundColor(), QColor::fromRgbF(0, 0, 0, 0.4));
  EXPECT_TRUE(tabs->tabBar().isHidden());

  manager->dismissAlert();
  drainMainQueue();
  EXPECT_EQ(tabs->presentedViewController(), nullptr);
  // Dismissing the alert has to undo the hiding as well, or the user would be left without a way
  // to change tabs.
  EXPECT_FALSE(tabs->tabBar().isHidden());
}
