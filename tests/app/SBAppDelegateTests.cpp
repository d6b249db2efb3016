/*
 * Starts the program's delegate in a phone window and checks what it asks of the outside services,
 * which screen or notice it puts up and what it leaves in the settings. launch() runs the delegate
 * until its launch work is done, and outsideRequests() merges the shared service logs into one
 * ordered list. Whatever decides the path of a start, such as finished onboarding, a signed-in
 * session or a waiting take, has to be in place before launch() is called. Screens and notices
 * arrive over turns of the run loop, so tests wait for a condition or finish the animations before
 * looking.
 */
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/radio/SBSonbrixRadioViewController.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "app/SBAppDelegate.h"
#include "app/SBAppHostServices.h"
#include "app/SBAppSessionHost.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserFolders.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/HelpCenter.h"
#include "platform/services/PushService.h"
#include "platform/services/RemoteConfiguration.h"
#include "platform/store/StoreError.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBWebBrowserController.h"
#include "studio/project/SBAsset.h"
#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/start/SBOnboardPageViewController.h"
#include "studio/start/SBVocalyneMainNavigationController.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/studio/start/StartScreenTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/ServiceStandInSetting.h"
#include "tests/support/TestTlsIdentity.h"
#include "tests/support/VideoFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::services;
using platform::ui::AlertController;

// A file that cannot be opened reads as empty, just as an empty file does.
QByteArray fileContents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program's start in a phone window: a fresh delegate each test, the outside
// clients' records emptied.
class SBAppDelegateTest : public starttest::StartScreenTest {
 protected:
  // The service clients are shared by the whole process, so records, fetched values and answers
  // set by an earlier test would otherwise still be there when this one launches.
  void SetUp() override {
    StartScreenTest::SetUp();
    for (ServiceLog* log : outsideLogs()) log->clear();
    RemoteConfiguration::shared().provideFetchedValues({});
    RemoteConfiguration::shared().failFetches({});
    PushService::shared().answerWith(nullptr);
    SBAppAnalytics::resetSharedInstance();
  }
  // The environment outlives the test, so the key set by the first test is taken out here.
  // Unsetting a variable that was not set does no harm.
  void TearDown() override {
    qunsetenv("VOCALYNE_MESSAGING_API_KEY");
    StartScreenTest::TearDown();
    SBAppAnalytics::resetSharedInstance();
  }
  // The order here is the order of the names in outsideRequests(), which pairs the two lists by
  // index. A log added here needs its name at the same place there.
  static std::vector<ServiceLog*> outsideLogs() {
    return {&CrashReporter::shared().records(), &HelpCenter::shared().log(), &RemoteConfiguration::shared().records(),
            &PushService::shared().records()};
  }
  // Every outside request of this test, "<service>:<request>", in the order asked.
  static QStringList outsideRequests() {
    // The sequence number stands first in the pair so that the sort below goes by it and
    // interleaves the logs: crash 1, crash 2, config 4 and messaging 3 come out as crash, crash,
    // messaging, config.
    std::vector<std::pair<quint64, QString>> asked;
    const QStringList services = {"crash", "messaging", "config", "push"};
    const auto logs = outsideLogs();
    for (size_t index = 0; index < logs.size(); ++index) {
      for (const auto& record : logs[index]->records()) {
        asked.emplace_back(record.sequence, services[int(index)] + ":" + record.request);
      }
    }
    std::sort(asked.begin(), asked.end());
    QStringList names;
    for (const auto& [sequence, name] : asked) names << name;
    return names;
  }
  // Returns the delegate's own answer, which the tests expect to be false when the arguments carry
  // a quick action and true for a plain start. The wait is an EXPECT because an ASSERT cannot be
  // used in a function that returns a value.
  bool launch(const QStringList& arguments = {}) {
    const bool result = delegate.didFinishLaunching(window, SBAppDelegate::LaunchOptions::fromArguments(arguments));
    EXPECT_TRUE(driver.waitFor([&] { return delegate.launchWorkDone(); }));
    window->layoutIfNeeded();
    driver.finishAnimations();
    return result;
  }
  // What the root itself presents, one level up. An alert lying over the studio is not found here,
  // so tests that look for one ask the window for its topmost controller.
  platform::ui::ViewController* presented() const { return window->rootViewController()->presentedViewController(); }
  // Null both when nothing is presented and when what is presented is some other screen.
  SBOnboardPageViewController* onboarding() const { return dynamic_cast<SBOnboardPageViewController*>(presented()); }

  SBAppDelegate delegate;
};

TEST_F(SBAppDelegateTest, TheLaunchStartsTheOutsideClientsInOrderAndKeepsTheirKeysOut) {
  qputenv("VOCALYNE_MESSAGING_API_KEY", "mk-9f3a77c2");
  SBAppAnalytics::sharedInstance().setSonbrixID("U7");
  // The quick action test, where nothing is fetched, finds this setting true. Providing false
  // therefore shows that the fetched value has reached the settings.
  RemoteConfiguration::shared().provideFetchedValues({{"ProfileDeleteUseEmail", false}});

  EXPECT_TRUE(launch());

  // Comparing the whole list checks the order and also that nothing else was asked. There is no
  // push request in it, as the onboarding has not been completed.
  EXPECT_EQ(outsideRequests(),
            QStringList({"crash:start", "crash:log", "messaging:configure", "messaging:registerUnidentifiedUser",
                         "config:setMinimumFetchInterval", "config:setDefaults", "config:fetch", "config:activate"}));
  EXPECT_EQ(CrashReporter::shared().records().records("log").front().details.value("line"), "Analytics: \"U7\"");
  // Looks at the log as written to disk, not at the records in memory, since the file is what
  // stays behind.
  EXPECT_FALSE(fileContents(HelpCenter::shared().log().filePath()).contains("mk-9f3a77c2"));
  EXPECT_FALSE(SBSettings::sharedInstance().profileDeleteUseEmail());
  EXPECT_TRUE(platform::ui::Application::shared().isIdleTimerDisabled());
  EXPECT_NE(dynamic_cast<SBSonbrixTabBarController*>(window->rootViewController()), nullptr);
}

TEST_F(SBAppDelegateTest, AQuickActionLaunchStartsNeitherMessagingNorRemoteConfiguration) {
  SBVocalyneSettings::sharedSettings().setDidCompleteOnboard(true);
  EXPECT_FALSE(launch({"--view-activity"}));

  // The launch work registers for pushes, as at every start once onboarding is done.
  EXPECT_EQ(outsideRequests(), QStringList({"crash:start", "push:createPlatformEndpoint"}));
  // No configuration was fetched in this start, so the setting is still true.
  EXPECT_TRUE(SBSettings::sharedInstance().profileDeleteUseEmail());
  // A cast to a reference throws when the root is of another type, which fails the test here
  // instead of going on with a null pointer.
  auto& root = dynamic_cast<SBSonbrixTabBarController&>(*window->rootViewController());
  EXPECT_EQ(root.selectedIndex(), SBSonbrixTabBarController::ActivityTab);

  // Record New brings up the studio once; again while its start menu shows, it leaves it be.
  ASSERT_TRUE(delegate.handleShortcutItem(SBAppDelegate::recordNewAction));
  ASSERT_TRUE(driver.waitFor([&] { return dynamic_cast<SBVocalyneMainNavigationController*>(presented()); }));
  driver.finishAnimations();
  // The pointer is kept because the type would not tell a studio left in place from a second one
  // put up instead of it.
  auto* studio = presented();
  ASSERT_TRUE(delegate.handleShortcutItem(SBAppDelegate::recordNewAction));
  driver.finishAnimations();
  EXPECT_EQ(presented(), studio);
  EXPECT_FALSE(delegate.handleShortcutItem("co.sonbrix.vocalyne.unknown"));

  // View Playlists closes the studio for the radio; again while the radio shows, it leaves it be.
  const auto radioShows = [&] {
    // The radio is the first screen inside a navigation controller, so the stack is what is
    // presented and its first controller has to be looked at.
    auto* stack = dynamic_cast<platform::ui::NavigationController*>(presented());
    return stack && dynamic_cast<SBSonbrixRadioViewController*>(stack->viewControllers().front().get());
  };
  ASSERT_TRUE(delegate.handleShortcutItem(SBAppDelegate::viewPlaylistsAction));
  ASSERT_TRUE(driver.waitFor(radioShows));
  driver.finishAnimations();
  auto* radio = presented();
  ASSERT_TRUE(delegate.handleShortcutItem(SBAppDelegate::viewPlaylistsAction));
  driver.finishAnimations();
  EXPECT_EQ(presented(), radio);
}

TEST_F(SBAppDelegateTest, AFirstStartShowsTheOnboardingAndNoTermsNotice) {
  launch();

  ASSERT_NE(onboarding(), nullptr);
  // The onboarding is still open, so neither step that follows it has happened: the terms notice
  // is not marked as shown and no push endpoint has been asked for.
  EXPECT_FALSE(SBVocalyneSettings::sharedSettings().didShowTermsOfServiceUpdate());
  EXPECT_TRUE(PushService::shared().records().records().empty());
}

TEST_F(SBAppDelegateTest, AnInstallOlderThanTheTermsIsToldOnceAndRegistersForPushes) {
  auto& settings = SBVocalyneSettings::sharedSettings();
  // These three values together make an old install: onboarding finished, not the first install,
  // and a first installed version from before the terms. The version is written straight into the
  // user defaults under its key.
  settings.setDidCompleteOnboard(true);
  settings.setFirstAppInstall(false);
  platform::foundation::UserDefaults::standard().setObject(QStringLiteral("0.9"), "firstInstalledVersion");

  launch();
  auto* notice = dynamic_cast<AlertController*>(presented());
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->title(), "Terms of Service");
  // The notice's title and its button read the same, so the search takes Button views alone, and
  // exactly one has to match before it is tapped.
  const auto termsButtons = driver.findAll([](const platform::ui::View& view) {
    const auto* button = dynamic_cast<const platform::ui::Button*>(&view);
    return button && button->currentTitle() == "Terms of Service";
  });
  ASSERT_EQ(termsButtons.size(), 1u);
  ASSERT_TRUE(driver.tap(*termsButtons.front()));
  driver.finishAnimations();
  auto* terms = dynamic_cast<platform::ui::NavigationController*>(presented());
  ASSERT_NE(terms, nullptr);
  auto* page = dynamic_cast<SBWebBrowserController*>(terms->viewControllers().front().get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->title(), "TERMS OF SERVICE");
  EXPECT_TRUE(page->showDismissButton());
  ASSERT_EQ(PushService::shared().records().records("createPlatformEndpoint").size(), 1u);
  // The token is stored when the service's answer comes back, which can be after the launch work
  // is done, hence the wait.
  EXPECT_TRUE(driver.waitFor([&] { return !settings.pushToken().isEmpty(); }));

  // The next start, in a window of its own.
  auto nextWindow = std::make_shared<platform::ui::Window>();
  // A second delegate meets the settings the first one left behind. launch() cannot be used for
  // it, being tied to the fixture's own delegate and window. An empty presentation shows that the
  // notice is not repeated.
  SBAppDelegate nextRun;
  nextRun.didFinishLaunching(nextWindow, {});
  ASSERT_TRUE(driver.waitFor([&] { return nextRun.launchWorkDone(); }));
  driver.finishAnimations();
  EXPECT_EQ(nextWindow->rootViewController()->presentedViewController(), nullptr);
}

TEST_F(SBAppDelegateTest, AUserSignedInToTheServiceSkipsTheOnboarding) {
  testsupport::TestTlsIdentity identity;
  // The test authority has to be trusted before the login, or the HTTPS connection to the local
  // server would be refused.
  identity.trustAuthority();
  testsupport::LocalHttpServer server(&identity);
  // The same profile is served inside the login answer and at its own path, so both sources agree.
  // Its date of birth, 1990-04-02, is where the year 1990 and the month 4 checked at the end come
  // from.
  const char* profile = R"({"profileID":"U1","email":"anna@example.com","bio":"Alto","dateOfBirth":"1990-04-02"})";
  server.serve("/v1/auth/login", QByteArray(R"({"accessToken":"tok-1","profile":)") + profile + "}");
  server.serve("/v1/profiles/U1", QByteArray(profile));
  const testsupport::ServiceStandInSetting service(server, identity, home.path() + "/pinned");
  SBAppHostServices::install();
  reactivetest::EventRecorder signedIn;
  signedIn.record(SBSession::sharedInstance()->loginWithEmail("anna@example.com", "pa55-word"));
  // The login has to be finished before the launch, which decides on the onboarding by the session
  // it finds. The test does not set the onboarding as completed; the launch is expected to do
  // that.
  ASSERT_TRUE(driver.waitFor([&] { return signedIn.finished(); }));
  ASSERT_TRUE(SBSession::sharedInstance()->isLoggedIn());

  EXPECT_FALSE(launch({"--view-activity"}));

  EXPECT_EQ(onboarding(), nullptr);
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().didCompleteOnboard());
  // The quick action of that start is carried out once the onboarding is known to be skipped.
  EXPECT_EQ(dynamic_cast<SBSonbrixTabBarController&>(*window->rootViewController()).selectedIndex(),
            SBSonbrixTabBarController::ActivityTab);
  // The analytics properties describe the signed-in user.
  const auto& analytics = SBAppAnalytics::sharedInstance();
  // The bio is waited for, as the profile may arrive after the launch. The birth year and month
  // are read once it is there.
  EXPECT_TRUE(driver.waitFor([&] { return analytics.hasBio(); }));
  EXPECT_EQ(analytics.birthYear(), 1990);
  EXPECT_EQ(analytics.birthMonth(), 4);
}

TEST_F(SBAppDelegateTest, AProjectLeftUnsavedByAFullDiskIsToldOnceAndADamagedStoreIsNotCalledFull) {
  SBVocalyneSettings::sharedSettings().setDidCompleteOnboard(true);
  launch();
  const auto top = [&] { return dynamic_cast<AlertController*>(window->topPresentedViewController()); };
  using platform::store::StoreErrorCode;

  // A damaged store is an error of another kind and must not bring up the disk notice. That
  // nothing appears cannot be waited for, so the loop gets a fixed time in which a notice could
  // have come.
  SBAsset::reportStoreError("open", platform::store::storeError(StoreErrorCode::StoreDamaged, "damaged"));
  testsupport::runLoopFor(0.1);
  EXPECT_EQ(top(), nullptr);

  // Saves go on failing while the disk stays full, so the error is reported twice in a row and
  // still has to give a single notice.
  for (int save = 0; save < 2; ++save) {
    SBAsset::reportStoreError("save", platform::store::storeError(StoreErrorCode::DiskFull, "The disk is full"));
  }
  driver.finishAnimations();
  ASSERT_NE(top(), nullptr);
  EXPECT_EQ(top()->title(), "Disk Full");
  EXPECT_TRUE(top()->message().contains("free some space")) << top()->message().toStdString();
  EXPECT_EQ(top()->presentingViewController()->presentedViewController(), top()) << "one notice, not one per save";
  // Had the second report stacked its own alert on the first, the presenter of the topmost alert
  // would be an alert too.
  EXPECT_EQ(dynamic_cast<AlertController*>(top()->presentingViewController()), nullptr);
}

TEST_F(SBAppDelegateTest, ATakeLeftWaitingWithItsFilesGoneIsDroppedWithANoticeAndNotOffered) {
  SBVocalyneSettings::sharedSettings().setDidCompleteOnboard(true);
  auto project = projecttest::freshClassicProject(4);
  ASSERT_TRUE(project);
  // The address is generated but no file is written to it, so the committed project names a
  // recording that does not exist.
  project->setRecordingMetadata(QVariantMap{{"spotID", "1"}, {"videoURL", project->generateNewVideoURL()}});
  project->commit();
  SBAsset::reloadManagedObjectContext();  // the next run finds it so

  EXPECT_TRUE(launch());

  const auto notice = [&] { return dynamic_cast<AlertController*>(window->topPresentedViewController()); };
  ASSERT_TRUE(driver.waitFor([&] { return notice() != nullptr; }));
  EXPECT_EQ(notice()->title(), "Take Not Found");
  EXPECT_TRUE(notice()->message().contains("record the cell again")) << notice()->message().toStdString();
  EXPECT_EQ(presented(), notice()) << "the studio is not opened on the lost take";
  // Reading the project again from the store shows that the dropped take was saved as dropped, not
  // just cleared in memory; otherwise the notice would come back at the next start.
  SBAsset::reloadManagedObjectContext();
  SBVocalyneAsset::loadMedia();
  ASSERT_TRUE(SBVocalyneAsset::workingVocalyneAsset());
  EXPECT_FALSE(SBVocalyneAsset::workingVocalyneAsset()->hasUnfinishedRecording());
}

// The camera and microphone files of a take the run ended before saving, with its
// cell in the journal: a take on the faster record path waits again in its cell and
// the studio opens on it; a take on the plain path, which cannot be placed without
// what the run knew, goes to the recovered takes, or, where they cannot be made (the
// documents folder a link to nothing), stays in its project folder, which the notice
// names. Each is said once.
TEST_F(SBAppDelegateTest, ATakeARunEndedBeforeSavingIsOfferedBackOrKeptWithANotice) {
  SBVocalyneSettings::sharedSettings().setDidCompleteOnboard(true);
  struct Case {
    // Passed to the journal with the picture's entry; it decides whether the take goes back into
    // its cell or is kept as loose files.
    bool faster;
    bool documentsLost;
    const char* title;
    const char* says;  // "%1": the project folder as the person reads it
  };
  // The case without a documents folder comes last, as the variable it sets is not set back inside
  // the loop and would reach the cases after it.
  for (const Case c : {Case{true, false, "Take Recovered", "waits in its cell"},
                       Case{false, false, "Recordings Kept", "/xdg_documents_dir/Vocalyne recovered takes."},
                       Case{false, true, "Recordings Kept", "They stay in %1 for now"}}) {
    SCOPED_TRACE(c.says);
    if (c.documentsLost) {
      const QString link = home.path() + "/lost-documents";
      // The link's target is not created, so the documents path exists as a name while no folder
      // can be made beneath it.
      ASSERT_TRUE(QFile::link(home.path() + "/unmounted", link));
      qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(link));
    }
    auto project = projecttest::freshClassicProject(4);
    ASSERT_TRUE(project);
    // Two of the texts hold no %1. QString::arg leaves such a text unchanged and merely logs a
    // warning, so one line serves the three cases.
    const QString says = QString::fromUtf8(c.says).arg(
        platform::foundation::UserFolders::shownPath(project->projectURL().toLocalFile()));
    // The sound belongs to the clip at index 2 and the picture to the project as a whole. The
    // journal entries below tie both files to cell "2".
    const QUrl picture = project->generateNewVideoURL(), sound = project->clipAssetAtIndex(2)->generateNewAudioURL();
    SBMediaJournal::willWriteTake(picture, SBMediaJournal::Kind::TakePicture, "2", c.faster);
    SBMediaJournal::willWriteTake(sound, SBMediaJournal::Kind::TakeSound, "2");
    testsupport::VideoSpec spec;
    spec.size = project->dimension().toSize() / 8;
    spec.frameColours = QList<QColor>(30, Qt::blue);
    testsupport::writeVideoFile(picture.toLocalFile(), spec);
    platform::media::AudioWriterSettings settings;
    settings.fileType = platform::media::AudioFileType::M4A;
    settings.codec = platform::media::AudioCodec::AAC;
    settings.sampleRate = 44100;
    testsupport::writeSineFile(sound.toLocalFile(), settings, 44100);
    SBAsset::reloadManagedObjectContext();  // the next run finds them so

    launch();

    const auto studio = [&] { return dynamic_cast<SBVocalyneMainNavigationController*>(presented()); };
    if (c.faster) {
      // The studio is waited for first, because the notice then lies over it. Looking for the
      // topmost alert finds it there as well as directly on the root.
      ASSERT_TRUE(driver.waitFor([&] { return studio() != nullptr; })) << "the studio opens on the take";
    }
    const auto notice = [&] { return dynamic_cast<AlertController*>(window->topPresentedViewController()); };
    ASSERT_TRUE(driver.waitFor([&] { return notice() != nullptr; }));
    EXPECT_EQ(notice()->title(), c.title);
    EXPECT_TRUE(notice()->message().contains(says)) << notice()->message().toStdString();
    const auto working = SBVocalyneAsset::workingVocalyneAsset();
    ASSERT_TRUE(working);
    // The cell has an unfinished recording just when the take went back into it. In the other two
    // cases the files are kept, but the project no longer waits for them.
    EXPECT_EQ(working->hasUnfinishedRecording(), c.faster);
    if (!c.faster) {
      EXPECT_EQ(studio(), nullptr);
    }
    // The next case needs a project of its own, without this one's working copy in the way.
    SBVocalyneAsset::discardExistingProject();
  }
}

// A collaboration link whose post id is no id opens nothing, and says so.
TEST_F(SBAppDelegateTest, ACollaborationLinkThatCannotBeOpenedSaysSo) {
  SBVocalyneSettings::sharedSettings().setDidCompleteOnboard(true);
  launch();
  const auto topAlert = [&] { return dynamic_cast<AlertController*>(window->topPresentedViewController()); };
  // The refusal is answered at once with false, while the alert comes up later, so the two are
  // checked separately.
  EXPECT_FALSE(SBAppSessionHost::shared()->handleOpenURL(QUrl("vocalynesb://collaborate?id=../../x")));
  ASSERT_TRUE(driver.waitFor([&] { return topAlert() != nullptr; }));
  EXPECT_EQ(topAlert()->title(), "Cannot open link");
  EXPECT_EQ(topAlert()->message(), "This link cannot be opened.");
  ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
  driver.finishAnimations();
  EXPECT_EQ(topAlert(), nullptr);
}

// What arrives while the onboarding shows waits for it, however it ends: a
// collaboration link opens the studio on its post, and a quick action, given with
// the first start or later, is carried out then and not before.
struct OnboardingEnding {
  // Also becomes the suffix of the test's name, so it has to be unique and made of letters, digits
  // or underscores.
  const char* name;
  // An ASSERT that fails in here leaves this function alone; the test that called it runs on to
  // its own checks.
  std::function<void(SBOnboardPageViewController&, platform::ui::TestDriver&)> end;
};

// GoogleTest finds this by the argument's namespace, so it must stay in the same one as the
// struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const OnboardingEnding& ending, std::ostream* out) { *out << ending.name; }

// The base is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SBAppOnboardingEndingTest : public SBAppDelegateTest, public ::testing::WithParamInterface<OnboardingEnding> {};

TEST_P(SBAppOnboardingEndingTest, KeepsTheLinkThatCameMeanwhileAndHandsItOn) {
  launch();
  ASSERT_NE(onboarding(), nullptr);
  ASSERT_TRUE(SBAppSessionHost::shared()->handleOpenURL(QUrl("vocalynesb://collaborate?id=P42")));
  ASSERT_TRUE(driver.waitFor([] { return SBAppSessionHost::shared()->waitingCollabMediaPost() == "P42"; }));

  GetParam().end(*onboarding(), driver);
  driver.finishAnimations();

  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().didCompleteOnboard());
  EXPECT_NE(dynamic_cast<SBVocalyneMainNavigationController*>(presented()), nullptr);
  // The post is handed on and no longer held by the host, so a later opening of the studio does
  // not find it again.
  EXPECT_TRUE(SBAppSessionHost::shared()->waitingCollabMediaPost().isEmpty());
}

TEST_P(SBAppOnboardingEndingTest, CarriesOutTheLastQuickActionGivenMeanwhile) {
  EXPECT_FALSE(launch({"--view-activity"}));
  ASSERT_NE(onboarding(), nullptr);
  auto& root = dynamic_cast<SBSonbrixTabBarController&>(*window->rootViewController());
  // Three actions are given here: activity with the start, then playlists, then a new recording.
  // The last one replaces the others, so the tab noted now must be unchanged both while the
  // onboarding shows and after it has ended.
  const int tab = root.selectedIndex();
  EXPECT_TRUE(delegate.handleShortcutItem(SBAppDelegate::viewPlaylistsAction));
  EXPECT_TRUE(delegate.handleShortcutItem(SBAppDelegate::recordNewAction));
  driver.finishAnimations();
  EXPECT_EQ(root.selectedIndex(), tab);
  ASSERT_NE(onboarding(), nullptr);

  GetParam().end(*onboarding(), driver);
  driver.finishAnimations();

  EXPECT_TRUE(driver.waitFor([&] { return dynamic_cast<SBVocalyneMainNavigationController*>(presented()); }))
      << "the studio does not open";
  EXPECT_EQ(root.selectedIndex(), tab);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SBAppOnboardingEndingTest,
    ::testing::Values(OnboardingEnding{"TryIt",
                                       [](SBOnboardPageViewController& onboarding, platform::ui::TestDriver& driver) {
                                         // The button sits on the sign-in page, which has to be
                                         // scrolled into view before it can be tapped.
                                         onboarding.scrollToPageAtIndex(SBOnboardPageViewController::signInPage);
                                         driver.finishAnimations();
                                         ASSERT_TRUE(driver.tap(onboarding.tryButton()));
                                       }},
                      OnboardingEnding{"SignInThenCancel",
                                       [](SBOnboardPageViewController& onboarding, platform::ui::TestDriver& driver) {
                                         // Reports a sign-in directly, with no server behind it.
                                         // The permission test below passes the same values except
                                         // for the third flag, which is true there and brings up
                                         // the permission view.
                                         onboarding.didFinishSignIn({false, true, false, "anna", "U1"});
                                         driver.finishAnimations();
                                         ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
                                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SBAppDelegateTest, ThePermissionAnswerSwitchesActivityPushesOnOnlyWhenEnabling) {
  // A bare root and a hand-made onboarding page take the place of a launch, so the push requests
  // counted below come from the permission answer.
  window->setRootViewController(std::make_shared<platform::ui::ViewController>());
  window->makeKeyAndVisible();
  // Cancel has to come first. The push log is emptied in SetUp and not between the passes, so the
  // count is 0 after Cancel and 1 after Enable; in the other order Cancel would find the earlier
  // request.
  for (const bool enable : {false, true}) {
    SCOPED_TRACE(enable ? "enable" : "cancel");
    // Both passes start with the setting off, so finding it on can come from this pass's answer
    // alone.
    SBSettings::sharedInstance().setActivityPushShowSonbrix(false);
    auto page = SBOnboardPageViewController::create();
    page->setOnboardDelegate(&delegate);
    window->rootViewController()->present(page, false);
    driver.finishAnimations();
    page->didFinishSignIn({false, true, true, "anna", "U1"});
    driver.finishAnimations();
    ASSERT_FALSE(page->permissionView().isHidden());

    ASSERT_TRUE(driver.tap(enable ? QStringLiteral("Enable Notifications") : QStringLiteral("Cancel")));
    driver.finishAnimations();

    EXPECT_EQ(SBSettings::sharedInstance().activityPushShowSonbrix(), enable);
    EXPECT_EQ(PushService::shared().records().records("createPlatformEndpoint").size(), enable ? 1u : 0u);
    EXPECT_EQ(presented(), nullptr);
  }
}

}  // namespace
