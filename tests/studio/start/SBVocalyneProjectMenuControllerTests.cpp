/*
 * Checks the start menu: the questions asked before a working project is replaced, what follows an
 * answer, sign-in before saving, the project card, the version check, waiting requests and the way
 * to a new project. Host flows are replaced by hooks that append a word to `flows`, so a test can
 * tell which flow ran, how often and in what order. Settings, working project and application
 * version outlive a single menu, so tests put them into a known state before relying on them.
 */
#include "platform/ui/controllers/AlertController.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/start/SBVocalyneMainMenuController.h"
#include "studio/start/SBVocalyneMainMenuView.h"
#include "studio/start/SBVocalyneProjectLabel.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "studio/start/SBVocalyneProjectView.h"
#include "studio/start/SBVocalyneTimeController.h"
#include "tests/studio/start/StartScreenTestSupport.h"

#include <QCoreApplication>

using namespace platform::ui;

namespace {

class SBVocalyneProjectMenuControllerTest : public starttest::StartScreenTest {
 protected:
  std::shared_ptr<SBVocalyneProjectMenuController> menu;
  QStringList flows;

  void SetUp() override {
    StartScreenTest::SetUp();
    SBVocalyneProjectMenuController::resetAppAdCheck();
    // Search and sign-in open plain screens here, so a test can see that something was presented
    // without running the real flow.
    hooks.songSearchScreen = [] { return std::make_shared<SBViewController>(); };
    hooks.loginWithShareScreen = [] { return std::make_shared<SBViewController>(); };
    hooks.saveForLater = [this](ViewController&) { flows << "save"; };
    hooks.joinCollaboration = [this](ViewController&) { flows << "join"; };
    hooks.collaborateRequest = [this](ViewController&, const QString& id) { flows << "collaborate " + id; };
    hooks.importRequest = [this](ViewController&, const QString& id) { flows << "import " + id; };
    // The hooks are filled in before they are installed; a test that changes one later calls
    // install() again.
    SBHostServices::install(hooks);
  }
  void open() {
    menu = SBVocalyneProjectMenuController::create();
    show(menu);
  }
  // What the start menu presents shows over its whole stack.
  ViewController* presented() const { return navigation->presentedViewController(); }
  // Null both when nothing is presented and when what is presented is not an alert, so callers can
  // use it as a yes-or-no answer.
  AlertController* alert() const { return dynamic_cast<AlertController*>(presented()); }
  // A project whose first `recorded` of four cells hold a take.
  void projectWithTakes(int recorded, bool saved = false) {
    auto project = createProject(4);
    const auto clips = project->sortedClips();
    // `recorded` indexes the clips directly, so it must not exceed four. An audio address is
    // enough to make a cell count as recorded; this helper writes no file.
    for (int i = 0; i < recorded; ++i) clips[i]->setAudioURL(QUrl::fromLocalFile(home.path() + "/take.caf"));
    if (saved) project->setSonbrixURL(QUrl("https://sonbrix.example/p/1"));
    settle();
  }
};

TEST_F(SBVocalyneProjectMenuControllerTest, RecordNewAsksTheQuestionThatFitsTheWorkingProject) {
  struct Case {
    const char* name;
    bool project;
    int recorded;
    bool saved;
    QStringList buttons;
  };
  const QStringList replace{"Cancel", "YES"};
  const QStringList unfinished{"Delete", "Save", "Cancel"};
  // One row gets the longer question: some but not all cells recorded, and no service address.
  // With 0 or 4 of 4 recorded, or 2 of 4 and an address, the Cancel and YES pair is asked.
  const Case cases[] = {
      {"no project", false, 0, false, {}},
      {"nothing recorded", true, 0, false, replace},
      {"every cell recorded", true, 4, false, replace},
      {"partly recorded, saved to the service", true, 2, true, replace},
      {"partly recorded, never saved", true, 2, false, unfinished},
  };
  for (const Case& c : cases) {
    // Removes the project the previous row left behind; the row without a project depends on it.
    SBVocalyneAsset::discardExistingProject();
    settle();
    if (c.project) projectWithTakes(c.recorded, c.saved);
    open();
    menu->didSelectNewVideo();
    driver.finishAnimations();
    // Without an alert the list stays empty, which is what the row without a project expects.
    QStringList shown;
    if (alert()) {
      for (const auto& action : alert()->actions()) shown << action->title();
      EXPECT_EQ(alert()->title(), "New Project") << c.name;
    }
    EXPECT_EQ(shown, c.buttons) << c.name;
    // The layout picker must be on top exactly when there was nothing to ask.
    EXPECT_EQ(dynamic_cast<SBVocalyneMainMenuController*>(navigation->topViewController()) != nullptr,
              c.buttons.isEmpty())
        << c.name;
  }
}

TEST_F(SBVocalyneProjectMenuControllerTest, EachAnswerOfTheQuestionsLeadsWhereItSays) {
  struct Case {
    QStringList answers;
    int recorded;
    bool projectKept;
    bool layoutPickerOpened;
    QStringList flowsRun;
  };
  // Delete asks once more before the takes go.
  const Case cases[] = {
      {{"YES"}, 0, false, true, {}},           {{"Cancel"}, 0, true, false, {}},
      {{"Delete", "YES"}, 2, false, true, {}}, {{"Delete", "Cancel"}, 2, true, false, {}},
      {{"Save"}, 2, true, false, {"save"}},
  };
  // With a user signed in, Save goes straight to the save flow.
  hooks.signedInUser = [] { return QStringLiteral("user-1"); };
  SBHostServices::install(hooks);
  for (const Case& c : cases) {
    flows.clear();
    SBVocalyneAsset::discardExistingProject();
    projectWithTakes(c.recorded);
    // Switched on beforehand so that the later check can tell the outcomes apart: discarding the
    // project must turn it off, while a kept project leaves it on.
    SBVocalyneSettings::sharedSettings().setMusicPlayOnRecord(true);
    open();
    menu->didSelectNewVideo();
    driver.finishAnimations();
    const std::string answered = c.answers.join(" then ").toStdString();
    for (const QString& answer : c.answers) {
      // An alert has to be up for each answer, so in the Delete rows the second pass proves that
      // another question followed the first.
      ASSERT_TRUE(alert()) << answered;
      ASSERT_TRUE(driver.tap(answer)) << answered;
      driver.finishAnimations();
    }
    EXPECT_FALSE(alert()) << answered;
    EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset() != nullptr, c.projectKept) << answered;
    EXPECT_EQ(SBVocalyneSettings::sharedSettings().musicPlayOnRecord(), c.projectKept) << answered;
    EXPECT_EQ(dynamic_cast<SBVocalyneMainMenuController*>(navigation->topViewController()) != nullptr,
              c.layoutPickerOpened)
        << answered;
    EXPECT_EQ(flows, c.flowsRun) << answered;
  }
}

TEST_F(SBVocalyneProjectMenuControllerTest, SaveWithoutASignedInUserSignsInFirstThenSaves) {
  projectWithTakes(2);
  open();
  menu->didSelectNewVideo();
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap(QStringLiteral("Save")));
  driver.finishAnimations();
  // The pending save is remembered as a flag on the menu, which decides what a completed sign-in
  // leads to.
  EXPECT_TRUE(menu->requestSaveLogin());
  EXPECT_NE(presented(), nullptr);
  // Closing the sign-in screen must not start the save by itself; it waits for the login callback,
  // which the test then calls by hand.
  presented()->dismiss(false);
  EXPECT_TRUE(flows.isEmpty());
  menu->sbAppLoginWithShareControllerDidLogin(*menu);
  EXPECT_EQ(flows, QStringList{"save"});

  // Asking to join clears the pending save, so the next completed sign-in leads to the join flow
  // and "save" is not run a second time.
  menu->didSelectJoinCollaboration();
  EXPECT_FALSE(menu->requestSaveLogin());
  menu->sbAppLoginWithShareControllerDidLogin(*menu);
  EXPECT_EQ(flows, (QStringList{"save", "join"}));
}

TEST_F(SBVocalyneProjectMenuControllerTest, TheCardLabelShowsTheMetronomeOnlyWhenItIsUsable) {
  struct Case {
    qint64 bpm, signature;
    std::optional<QString> line;
  };
  // The tempo is refused at 0 and 181 but accepted at 180; the signature is refused at 0 and 5 but
  // accepted at 1 and 3. The signature is printed over 4, so 3 becomes 3/4.
  const Case cases[] = {
      {0, 3, {}},
      {181, 3, {}},
      {120, 0, {}},
      {120, 5, {}},
      {120, 3, "Metronome: 120(BPM) 3/4"},
      {180, 1, "Metronome: 180(BPM) 1/4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SBVocalyneProjectLabel::metronomeLine("7", c.bpm, c.signature), c.line) << c.bpm << "/" << c.signature;
  }
  // An empty first argument gives no line, even with a usable tempo and signature.
  EXPECT_EQ(SBVocalyneProjectLabel::metronomeLine("", 120, 3), std::nullopt);

  auto project = createProject(4);
  project->setMetronomeBPM(120);
  project->setMetronomeSignature(3);
  settle();
  open();
  menu->updateCurrentProjectLabel();
  const AttributedString text = menu->projectView().currentProjectLabel().attributedText();
  EXPECT_EQ(text.string(), "Continue with:\nCURRENT PROJECT\nMetronome: 120(BPM) 3/4");
  ASSERT_EQ(text.runs().size(), 3u);
  EXPECT_EQ(text.runs()[0].font.pointSize(), 11);
  EXPECT_EQ(text.runs()[1].font.pointSize(), 14);
  // A signature of 5 is refused, so the third line drops out and the other two grow from 11 and 14
  // points to 14 and 16. The label is refreshed by hand after the project changes.
  project->setMetronomeSignature(5);
  menu->updateCurrentProjectLabel();
  const AttributedString twoLines = menu->projectView().currentProjectLabel().attributedText();
  EXPECT_EQ(twoLines.string(), "Continue with:\nCURRENT PROJECT");
  EXPECT_EQ(twoLines.runs()[0].font.pointSize(), 14);
  EXPECT_EQ(twoLines.runs()[1].font.pointSize(), 16);
}

TEST_F(SBVocalyneProjectMenuControllerTest, ANewAppVersionResetsTheReviewCounterOnce) {
  QCoreApplication::setApplicationVersion("2.0.0");
  auto& settings = SBVocalyneSettings::sharedSettings();
  settings.setRateCount(7);
  settings.setPreviousAppRateVersion("1.9.0");
  QList<bool> postToFeed;
  hooks.setPostToFeed = [&](bool on) { postToFeed << on; };
  SBHostServices::install(hooks);

  // The check runs on creation, so the controller is neither kept nor shown. 1.9.0 differs from
  // 2.0.0, so the count of 7 goes to 0 and the new version is stored.
  SBVocalyneProjectMenuController::create();
  EXPECT_EQ(settings.rateCount(), 0);
  EXPECT_EQ(settings.previousAppRateVersion(), "2.0.0");
  settings.setRateCount(3);
  // Now the versions match and the count of 3 stands. The single entry in `postToFeed` shows that
  // the second creation did not switch the setting again.
  SBVocalyneProjectMenuController::create();
  EXPECT_EQ(settings.rateCount(), 3);
  EXPECT_EQ(postToFeed, QList<bool>{false});
  // The application version belongs to the whole process, so it is cleared for the tests that
  // follow.
  QCoreApplication::setApplicationVersion({});
}

TEST_F(SBVocalyneProjectMenuControllerTest, AnImportWaitingBehindACollaborationIsTakenUpAfterIt) {
  menu = SBVocalyneProjectMenuController::create();
  // Both requests are in place before the menu is shown, since its appearance takes them up. One
  // appearance handles one request, and the collaboration goes first.
  menu->setWaitingCollabString("post-c");
  menu->setWaitingImportString("post-i");
  show(menu);
  EXPECT_EQ(flows, QStringList{"collaborate post-c"});
  EXPECT_TRUE(menu->waitingCollabString().isEmpty());
  EXPECT_EQ(menu->waitingImportString(), "post-i");

  // Covering the menu and coming back makes it appear again, and that is when the waiting import
  // is handed over and its string cleared.
  navigation->pushViewController(std::make_shared<SBViewController>(), false);
  navigation->popViewController(false);
  driver.finishAnimations();
  EXPECT_EQ(flows, (QStringList{"collaborate post-c", "import post-i"}));
  EXPECT_TRUE(menu->waitingImportString().isEmpty());
}

TEST_F(SBVocalyneProjectMenuControllerTest, ANewProjectIsMadeByTappingThroughLayoutAndLength) {
  auto& settings = SBVocalyneSettings::sharedSettings();
  settings.setDidCompleteOnboard(true);
  settings.setDidShowLentrixAd(true);
  open();
  // A fatal failure inside a helper ends just the helper; the wrapper makes it end this test too,
  // before later taps act on the wrong screen.
  ASSERT_NO_FATAL_FAILURE(chooseThirdClassicLayout());
  const QVariantMap chosen = thirdClassicLayout();
  const auto spots = thirdClassicLayoutSpots();
  ASSERT_NE(dynamic_cast<SBVocalyneTimeController*>(navigation->topViewController()), nullptr);
  ASSERT_TRUE(driver.tap(QStringLiteral("30 seconds")));
  ASSERT_TRUE(driver.tap(QStringLiteral("NEXT")));
  driver.finishAnimations();

  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->frame, chosen);
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_NE(project, nullptr);
  // The project has to match what was tapped: the layout's identifier, the 30 seconds and one clip
  // for each spot.
  EXPECT_EQ(project->frameID(), chosen.value("identifier").toString());
  EXPECT_EQ(project->duration(), 30);
  EXPECT_EQ(project->sortedClips().size(), spots);
}

TEST_F(SBVocalyneProjectMenuControllerTest, TheCardStaysLargeBesideOrAboveTheButtonsInEitherOrientation) {
  open();
  // The same open menu is turned from portrait to landscape, so the second pass checks a resized
  // screen and not a freshly built one.
  for (const QSizeF& size : {QSizeF(375, 667), QSizeF(667, 375)}) {
    window->transitionToSize(size);
    window->layoutIfNeeded();
    driver.finishAnimations();
    SBVocalyneProjectView& screen = menu->projectView();
    const QRectF area = screen.convertRect(screen.bounds(), nullptr);
    const QRectF card = screen.projectViewContainer().convertRect(screen.projectViewContainer().bounds(), nullptr);
    const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    // Measuring by the shorter side lets one rule serve both orientations. If the screen filled
    // the window, the card would need 0.75 * 375 = 281.25 points either way.
    EXPECT_GE(card.width(), 0.75 * std::min(area.width(), area.height())) << name.toStdString();
    EXPECT_TRUE(area.contains(card)) << name.toStdString();
    for (const QString& title :
         {QStringLiteral("Record New"), QStringLiteral("Search for a song"), QStringLiteral("Join Collaboration")}) {
      View* button = driver.find(title);
      ASSERT_NE(button, nullptr) << title.toStdString();
      // Screen, card and button are converted to the same coordinates before they are compared,
      // because their own bounds say nothing about where they lie.
      const QRectF placed = button->convertRect(button->bounds(), nullptr);
      EXPECT_TRUE(area.contains(placed)) << name.toStdString() << " " << title.toStdString();
      EXPECT_FALSE(placed.intersects(card)) << name.toStdString() << " " << title.toStdString();
    }
  }
}

}  // namespace
