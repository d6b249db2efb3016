/*
 * Covers what leaves the editor: rendered videos, saves to the photo library, the way from the
 * share grid to the post screen, the help page, and texts built for speech and permission prompts.
 * The output tests start a render or a save, turn the run loop until an alert or a share event
 * appears, and then check the file, the library, the counters and whether the screen takes touches
 * again. The photo library, the settings and the preferred language are shared by the whole
 * process, so the fixture resets the library around each test and the language after it. The text
 * tests call static functions and need no editor.
 */
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Toolbar.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBWebBrowserController.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/project/SBClipAsset.h"
#include "studio/share/SBAppShareConnect.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"
#include "tests/studio/editor/ShareScreenStandIns.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/RunLoop.h"

#include <QFile>

using namespace platform::ui;
using namespace editortest;
using platform::photos::AuthorizationStatus;
using platform::photos::PhotoLibrary;

namespace {

class SBVocalyneEditorControllerOutputsTest : public EditorControllerTest {
 protected:
  void SetUp() override {
    EditorControllerTest::SetUp();
    hooks.postShareScreen = [] { return std::make_shared<PostShareStandIn>(); };
    hooks.shareOptionsScreen = [] { return std::make_shared<ShareOptionsStandIn>(); };
    SBHostServices::install(hooks);
    setPhotoAccess(AuthorizationStatus::Authorized);
    // Starts with a fresh library object after the access has been set, so a test can count the
    // assets it saved itself.
    PhotoLibrary::resetShared();
  }
  // Undoes the process-wide changes before the base fixture is torn down, so that the Korean
  // preference of the help test cannot reach later tests.
  void TearDown() override {
    PhotoLibrary::resetShared();
    platform::foundation::Localization::setPreferredLanguages({});
    EditorControllerTest::TearDown();
  }
  static void setPhotoAccess(AuthorizationStatus status) {
    platform::foundation::UserDefaults::standard().setInteger(static_cast<int>(status),
                                                              PhotoLibrary::authorizationStatusKey);
  }
  // The caller keeps shared ownership, so the overlay's state can be read after the editor has
  // finished with it.
  std::shared_ptr<ShareProgressStandIn> plugProgressOverlay() {
    auto overlay = std::make_shared<ShareProgressStandIn>();
    editorController->mainEditorView().setProgressView(overlay);
    return overlay;
  }
  // Both the scroll view and the toolbar must accept touches; if either is still disabled, the
  // screen has not been given back.
  bool gridTakesTouches() const {
    SBVocalyneEditorView& host = editorController->mainEditorView();
    return host.mainScrollView().isUserInteractionEnabled() && host.editorToolbar().isUserInteractionEnabled();
  }
  // The shares reported, as (destination, success).
  std::vector<std::pair<QString, QString>> shares() const {
    std::vector<std::pair<QString, QString>> reported;
    for (const auto& record : events(QStringLiteral("SharedProject"))) {
      reported.emplace_back(record.properties.value("Destination").toString(),
                            record.properties.value("Success").toString());
    }
    return reported;
  }
  // Animations are finished before each check, because a screen or alert may only be in place once
  // its transition has ended. The default limit is five seconds; a real render needs a longer one.
  bool waitFor(const std::function<bool()>& condition, double seconds = 5) {
    return testsupport::runLoopUntil(
        [&] {
          driver.finishAnimations();
          return condition();
        },
        seconds);
  }
  AlertController* shownAlert() const { return dynamic_cast<AlertController*>(navigation->presentedViewController()); }
};

TEST_F(SBVocalyneEditorControllerOutputsTest, AProjectWithout1080pRendersAt720pIntoTheShareFolderAndThePhotoLibrary) {
  openWideProjectWithATake();
  const auto overlay = plugProgressOverlay();
  editorController->presentRenderOptionsFromFrame({});
  EXPECT_FALSE(navigation->presentedViewController()) << "no choice is offered";
  // Waits for a reported share of either outcome, so a failed render ends the wait too and is
  // caught by the checks below. The limit is 120 seconds because a video is really encoded here.
  ASSERT_TRUE(waitFor([&] { return !shares().empty(); }, 120));

  const QUrl video = editorController->renderedDocumentVideoURL();
  EXPECT_EQ(video.fileName(), QStringLiteral("SBVocalyneVideoHD.mp4"));
  // Removing the file name and the trailing slash reduces both sides to the bare folder, so a
  // slash at the end of either one makes no difference.
  EXPECT_EQ(video.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash),
            SBAppShareConnect::URLForDocumentDirectoryForShare().adjusted(QUrl::StripTrailingSlash));
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(video.toLocalFile());
  const testsupport::ProbedStream* picture = probed.stream(QStringLiteral("video"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(QSize(picture->width, picture->height), QSize(1280, 720));
  EXPECT_TRUE(probed.stream(QStringLiteral("audio")));

  PhotoLibrary::shared().reload();
  const auto saved = PhotoLibrary::shared().fetchAssets();
  ASSERT_EQ(saved->count(), 1u);
  // Equal sizes in bytes show that the library received the rendered file and not another encoding
  // of it.
  EXPECT_EQ(QFileInfo(saved->objectAtIndex(0)->filePath).size(), QFileInfo(video.toLocalFile()).size());
  EXPECT_EQ(shares(), (std::vector<std::pair<QString, QString>>{{"CAMERAROLL", "YES"}}));
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().sharedProjectCount(), 1u);
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  // The overlay may still be on its way out when the share is reported, so its hiding gets a wait
  // of its own.
  ASSERT_TRUE(waitFor([&] { return overlay->isHidden(); }));
  EXPECT_FALSE(overlay->animating);
  EXPECT_FALSE(overlay->cancel->isHidden());
  EXPECT_EQ(overlay->progress, 1.0);
  EXPECT_FALSE(shownAlert());
}

TEST_F(SBVocalyneEditorControllerOutputsTest, ARenderThatFailsSaysSoAndGivesTheGridBack) {
  openEditor();
  const auto overlay = plugProgressOverlay();
  // Starts the render directly, on a project for which it is expected to fail.
  editorController->renderVideoHDSound();
  ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
  EXPECT_EQ(shownAlert()->title(), QStringLiteral("Share"));
  EXPECT_EQ(shownAlert()->message(), QStringLiteral("Could not render video, please try again"));
  // A failure is still reported as a share event, with success NO, so a count of these events
  // alone does not give the number of shares.
  EXPECT_EQ(shares(), (std::vector<std::pair<QString, QString>>{{"CAMERAROLL", "NO"}}));
  EXPECT_TRUE(gridTakesTouches());
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_TRUE(editorController->renderedDocumentVideoURL().isEmpty());
}

// Only a save that the photo library carried out counts as a share; a failed save
// gives the screen back and says so.
TEST_F(SBVocalyneEditorControllerOutputsTest, ASaveThatFailsIsNeitherCountedNorReportedAsDone) {
  openEditor();
  const auto overlay = plugProgressOverlay();
  // Puts the screen by hand into its state during a render: overlay visible and animating, cancel
  // button hidden, scroll view disabled. Each of these is checked again at the end, so the failure
  // path has to undo them all.
  overlay->setHidden(false);
  overlay->startAnimating();
  overlay->cancel->setHidden(true);
  editorController->mainEditorView().mainScrollView().setUserInteractionEnabled(false);
  // Denying access is what makes the save fail; the fixture's setup had granted it.
  setPhotoAccess(AuthorizationStatus::Denied);

  editorController->handleSaveToCameraRollWithURL(QUrl::fromLocalFile(home.path() + "/rendered.mp4"));
  // Checked before the run loop turns, so input has to be blocked as soon as the save is
  // requested.
  EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
  ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));

  EXPECT_EQ(shownAlert()->message(), QStringLiteral("Your video could not be saved, please try again"));
  EXPECT_EQ(shares(), (std::vector<std::pair<QString, QString>>{{"CAMERAROLL", "NO"}}));
  // The counter of shared projects must not move, even though a share event was recorded.
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().sharedProjectCount(), 0u);
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  EXPECT_TRUE(gridTakesTouches());
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_FALSE(overlay->animating);
  EXPECT_FALSE(overlay->cancel->isHidden());
}

TEST_F(SBVocalyneEditorControllerOutputsTest, SigningInFromTheShareGridOnAPhoneOpensThePostScreenOnReturn) {
  openEditor(1);
  editorController->showNonLoggedInShareOptionsMenu();
  driver.finishAnimations();
  auto* grid = dynamic_cast<ShareOptionsStandIn*>(navigation->topViewController());
  ASSERT_TRUE(grid);

  // The sign-in is reported while the grid is still on top. The editor has to leave the grid and
  // open the post screen once it is back.
  editorController->sbAppPostOptionsShareControllerDidLoginToSonbrix(*grid);
  ASSERT_TRUE(waitFor([&] { return dynamic_cast<PostShareStandIn*>(navigation->topViewController()) != nullptr; }));
  // The flag must be cleared by then; left set, it would still ask for the post screen.
  EXPECT_FALSE(editorController->handleShareDisplay());
  // The two are the editor and the post screen.
  EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the grid left the stack";
}

TEST_F(SBVocalyneEditorControllerOutputsTest, TheHelpPageIsInTheBundleLanguageWhenTheCentreHasIt) {
  SBVocalyneSettings::sharedSettings().setHelpCenterBaseURL(QUrl("https://help.example/hc/"));
  // Each row gives the bundle language, the language part expected in the address and the readable
  // article name. Matching depends on case: pt-pt finds the Portuguese page, while pt-PT falls
  // back to English, as does zh-HK, which has no page of its own. Plain pt leads to pt-BR.
  const struct {
    const char* language;
    const char* path;
    const char* slug;
  } cases[] = {
      {"es", "es", "4001029-forzar-el-reinicio-del-iphone"},
      {"zh-Hant", "zh-TW", "4001029-強制重新啟動-iphone"},
      {"zh-Hans", "zh-CN", "4001029-强制重新启动-iphone"},
      {"ja", "ja", "4001029-iphoneを強制的に再起動する"},
      {"ko", "ko", "4001029-강제로-iphone-재시동하기"},
      {"pt", "pt-BR", "4001029-force-a-reinicializacao-do-iphone"},
      {"pt-pt", "pt", "4001029-forcar-o-iphone-a-reiniciar"},
      {"ru", "ru", "4001029-принудительный-перезапуск-iphone"},
      {"de", "de", "4001029-neustart-des-iphone-erzwingen"},
      {"pt-PT", "en", "4001029-perform-a-force-restart-of-your-device"},
      {"zh-HK", "en", "4001029-perform-a-force-restart-of-your-device"},
      {"en", "en", "4001029-perform-a-force-restart-of-your-device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const QString address = SBVocalyneEditorController::forceResetHelpURL(c.language).toString(QUrl::FullyEncoded);
    const QString prefix = QStringLiteral("https://help.example/hc/%1/articles/").arg(c.path);
    // Must hold before the prefix is cut off, since the rest is only the article name if the
    // address really starts this way.
    ASSERT_TRUE(address.startsWith(prefix)) << address.toStdString();
    const QString slug = address.mid(prefix.size());
    // The address has to be plain ASCII, with other characters percent-encoded. Decoding it on the
    // next line must give back the original name, so the Japanese and Korean rows test the
    // encoding in both directions.
    EXPECT_TRUE(std::all_of(slug.begin(), slug.end(), [](QChar ch) { return ch.unicode() < 128; }));
    EXPECT_EQ(QUrl::fromPercentEncoding(slug.toLatin1()), QString::fromUtf8(c.slug));
  }

  // Set before the page is opened, because the editor picks the help language from the preferences
  // at that point.
  platform::foundation::Localization::setPreferredLanguages({QStringLiteral("ko")});
  openEditor();
  editorController->handleWebkitDisplayForForceReset();
  driver.finishAnimations();
  auto* shown = dynamic_cast<NavigationController*>(navigation->presentedViewController());
  ASSERT_TRUE(shown);
  auto* page = dynamic_cast<SBWebBrowserController*>(shown->topViewController());
  ASSERT_TRUE(page);
  // The bytes EA B0 95 are the UTF-8 form of the first Korean character in the expected article
  // name, so the page shown uses the same encoding as the table above.
  EXPECT_TRUE(page->urlString().startsWith("https://help.example/hc/ko/articles/4001029-%EA%B0%95"));
  EXPECT_TRUE(page->showDismissButton());
}

TEST_F(SBVocalyneEditorControllerOutputsTest, TimesOfMinutesAndSecondsAreSpokenInWords) {
  // Only times with exactly two parts are put into words. The digits are kept as written, so 1:05
  // gives "05 Seconds" and a single minute is still "1 Minutes". Three parts, a bare number and an
  // empty string come back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"1:05", "1 Minutes, 05 Seconds"},
      {"10:00", "10 Minutes, 00 Seconds"},
      {"1:02:03", "1:02:03"},
      {"45", "45"},
      {"", ""},
  };
  for (const auto& [time, spoken] : cases) {
    EXPECT_EQ(SBVocalyneEditorController::accessibilityLabelForTimeString(time), QString::fromUtf8(spoken)) << time;
  }
}

TEST_F(SBVocalyneEditorControllerOutputsTest, TheCameraPermissionHeaderIsABoldTitleOverALightMessage) {
  const AttributedString header = SBVocalyneEditorController::getCameraHeaderString();
  // Stops the test here if a run is missing, because the checks below index both of them.
  ASSERT_EQ(header.runs().size(), 2u);
  EXPECT_EQ(header.runs()[0].text, QStringLiteral("Start Recording"));
  EXPECT_EQ(header.runs()[0].font.pointSize(), 16);
  // The line break belongs to the second run, so the title's text stays free of it and the message
  // starts on its own line.
  EXPECT_EQ(header.runs()[1].text,
            QStringLiteral("\nPlease grant access to the device camera and microphone to record video:"));
  EXPECT_EQ(header.runs()[1].font.pointSize(), 14);
  EXPECT_EQ(header.runs()[1].color, QColor(255, 255, 255));
}

}  // namespace
