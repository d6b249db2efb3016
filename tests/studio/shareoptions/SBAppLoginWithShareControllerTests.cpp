/*
 * Walks through the sign-in page shown before sharing: skipping it to save a 720p video, taking
 * the audio files offered afterwards, a save the photo library refuses, and a completed sign-in.
 * Each screen test opens the page through the editor's segue and then acts on its controls. The
 * fixture starts a save and waits until the library has grown and the progress overlay is gone,
 * because rendering goes on after the tap. Results are read from the files themselves, the
 * library, the recorded events and whether touches are accepted again.
 */
#include "studio/shareoptions/SBAppLoginWithShareController.h"

#include "SonbrixKit/account/SBUserLoginController.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBAudioFileExport.h"
#include "studio/shareoptions/SBAppLoginShareControl.h"
#include "studio/shareoptions/SBAppPostShareAudioFileView.h"
#include "studio/shareoptions/SBShareOptionProgressPanel.h"
#include "tests/studio/shareoptions/ShareOptionsTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/MediaProbe.h"

#include <QFileInfo>
#include <QImageReader>

using namespace shareoptionstest;

namespace {

// The sign-in-before-share screen as the editor opens it for a person without an account.
class SBAppLoginWithShareControllerTest : public ShareOptionsTest {
 protected:
  void SetUp() override {
    ShareOptionsTest::SetUp();
    // Supplies the screen the editor's segue asks for; the changed hooks have to be installed
    // again to take effect.
    hooks.loginWithShareScreen = [] { return SBAppLoginWithShareController::create(); };
    SBHostServices::install(hooks);
  }
  // Returns null when the screen does not appear in time, so callers assert the pointer before
  // using it. The result of the wait is not needed, because the last cast tells the same.
  SBAppLoginWithShareController* openFromEditor() {
    openWideProjectWithATake();
    editorController->performSegue(SBVocalyneEditorController::showLoginShareSegue);
    waitFor([&] { return dynamic_cast<SBAppLoginWithShareController*>(presented()) != nullptr; });
    window->layoutIfNeeded();
    return dynamic_cast<SBAppLoginWithShareController*>(presented());
  }
  // Skip & Save, then the quality when the sheet asks for one.
  void startSave(SBAppLoginWithShareController& screen, const QString& quality) {
    // The fatal assertions in this helper need a function that returns void, and they leave this
    // function alone. Callers therefore wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(driver.tap(screen.loginShareControl()));
    driver.finishAnimations();
    // Looked at after the animations, when a sheet has had time to appear. Without one the save is
    // already under way and the quality argument goes unused.
    if (shownAlert()) {
      ASSERT_TRUE(driver.tap(quality));
    }
  }
  // The same, waiting for the file in the library and the overlay gone.
  void skipAndSave(SBAppLoginWithShareController& screen, const QString& quality) {
    ASSERT_NO_FATAL_FAILURE(startSave(screen, quality));
    // The library must hold more than the saves counted so far, so a file from an earlier save
    // cannot end the wait.
    ASSERT_TRUE(waitFor([&] { return librarySize() > saved && screen.progressView().isHidden(); }));
    ++saved;
  }
  // Saves that skipAndSave() has seen through to the end; saves made another way are not counted
  // here.
  size_t saved = 0;
};

TEST_F(SBAppLoginWithShareControllerTest, SkipAndSavePutsA720pFileInThePhotoLibraryAndRendersItOnlyOnce) {
  SBAppLoginWithShareController* screen = openFromEditor();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(driver.isVisible(screen->loginShareControl()));
  EXPECT_TRUE(driver.isVisible(screen->loginController()->closeButton())) << "the sign-in page fills the screen";

  ASSERT_NO_FATAL_FAILURE(skipAndSave(*screen, QStringLiteral("720p Video")));
  const QString file = screen->renderedDocumentVideoURL().toLocalFile();
  EXPECT_EQ(QFileInfo(file).fileName(), SBAppLoginWithShareController::hdVideoFileName);
  const testsupport::ProbedFile probe = testsupport::probeMediaFile(file);
  const testsupport::ProbedStream* picture = probe.stream(QStringLiteral("video"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(QSize(picture->width, picture->height), QSize(1280, 720));
  // Remembered before the second save: a new render would write the file again and change this
  // time.
  const QDateTime written = QFileInfo(file).lastModified();

  // The audio offer now covers the page; the render options once more.
  screen->presentRenderOptionsFromFrame(screen->loginShareControl().frame());
  driver.finishAnimations();
  if (shownAlert()) {
    ASSERT_TRUE(driver.tap(QStringLiteral("720p Video")));
  }
  // Waits for a total of two directly, since this second save did not go through skipAndSave() and
  // its counter.
  ASSERT_TRUE(waitFor([&] { return librarySize() == 2 && screen->progressView().isHidden(); }));
  EXPECT_EQ(QFileInfo(file).lastModified(), written) << "the same quality again is saved without a new render";
  // Two shares are reported for one render: reusing the file still counts as sharing it.
  EXPECT_EQ(shares(), (std::vector<std::pair<QString, QString>>{{"CAMERAROLL", "YES"}, {"CAMERAROLL", "YES"}}));
  EXPECT_EQ(events(QStringLiteral("SharedProject")).front().properties.value("shareOptionMode"), "localDeviceOnly");
  EXPECT_FALSE(platform::ui::Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(presented(), screen) << "saving without an account keeps the screen up";
}

// Once the video is in the library, the project's sound is offered as files.
TEST_F(SBAppLoginWithShareControllerTest, ASavedVideoIsFollowedByTheAudioFilesWhoseCancelClosesTheScreen) {
  SBAppLoginWithShareController* screen = openFromEditor();
  ASSERT_TRUE(screen);
  SBAppPostShareAudioFileView& offer = screen->audioShareView();
  EXPECT_FALSE(driver.isVisible(offer));
  ASSERT_NO_FATAL_FAILURE(skipAndSave(*screen, QStringLiteral("720p Video")));
  // The offer comes up after the save has finished, so its button is waited for and not expected
  // at once.
  ASSERT_TRUE(waitFor([&] { return driver.isVisible(offer.getAudioButton()); }));
  EXPECT_FALSE(screen->loginController()->view().superview()->isUserInteractionEnabled())
      << "the sign-in page takes no touches under the offer";

  ASSERT_TRUE(driver.tap(offer.getAudioButton()));
  driver.finishAnimations();
  ASSERT_TRUE(shownAlert());
  EXPECT_EQ(shownAlert()->title(), QStringLiteral("Choose Format"));
  ASSERT_TRUE(driver.tap(QStringLiteral("Normal .m4a")));
  // The mix has to be rendered before the share sheet can be presented, hence the wait.
  ASSERT_TRUE(waitFor([&] { return dynamic_cast<platform::ui::ActivityViewController*>(presentedOverGrid()); }));
  // The first item handed to the sheet is the URL of the audio file, and the checks below read
  // that very file.
  const QUrl shared =
      dynamic_cast<platform::ui::ActivityViewController*>(presentedOverGrid())->activityItems().front().value.toUrl();
  const QString file = shared.toLocalFile();
  // The sheet saves the mix under the project's name and date, as the videos are named.
  EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Vocalyne project "))) << file.toStdString();
  EXPECT_TRUE(file.endsWith(QStringLiteral(".m4a"))) << file.toStdString();
  // Canonical paths resolve links and relative parts, so two spellings of one file compare equal.
  EXPECT_EQ(QFileInfo(file).canonicalFilePath(),
            QFileInfo(SBAudioFileExport::destinationURL(SBAudioFileExport::NormalFileType).toLocalFile())
                .canonicalFilePath());
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(file);
  const testsupport::ProbedStream* sound = probed.stream(QStringLiteral("audio"));
  ASSERT_TRUE(sound);
  EXPECT_FALSE(probed.stream(QStringLiteral("video")));
  const testsupport::AudioFile mix = testsupport::readAudioFile(file);
  ASSERT_FALSE(mix.signal.channels.empty());
  // Measures from 0.1 to 0.9 seconds, leaving out the start of the sound; at 48000 samples a
  // second that is sample 4800 to 43200.
  const int from = int(0.1 * mix.sampleRate), to = int(0.9 * mix.sampleRate);
  EXPECT_NEAR(testsupport::measuredFrequency(mix.signal.channels[0], mix.sampleRate, from, to), 440, 2)
      << "the take is heard";
  // The level is checked as well as the pitch, so that a faint trace of the tone is not enough.
  EXPECT_GT(testsupport::rms(mix.signal.channels[0], from, to), 0.05);
  const auto reported = events(QStringLiteral("SharedProject"));
  ASSERT_FALSE(reported.empty());
  // The saved video was reported first, so the audio share is the last event.
  EXPECT_EQ(reported.back().properties.value("Destination"), QStringLiteral("iOSMoreActivity"));
  EXPECT_EQ(reported.back().properties.value("audioProjectType"), QStringLiteral("Normal"));
  EXPECT_EQ(reported.back().properties.value("LoggedIn"), false);
  // Touches were held back on the superview, not on the sign-in view itself, which stays enabled
  // throughout.
  EXPECT_TRUE(screen->loginController()->view().isUserInteractionEnabled());

  // Out of the share sheet, the offer's Cancel removes the file and closes the screen.
  presentedOverGrid()->dismiss(false);
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap(offer.cancelButton()));
  // The screen closes after the tap, not during it; the file is looked for once the screen has
  // gone.
  ASSERT_TRUE(waitFor([&] { return presented() != screen; }));
  EXPECT_FALSE(QFileInfo::exists(file));
}

// The refusal comes at the end of the render, when the overlay is up and touches are off. The test
// checks that both are released on this path too, and that no share, project count or audio offer
// results from it.
TEST_F(SBAppLoginWithShareControllerTest, ASaveThePhotoLibraryRefusesIsSaidAndNeitherReportedNorCounted) {
  SBAppLoginWithShareController* screen = openFromEditor();
  ASSERT_TRUE(screen);
  ASSERT_NO_FATAL_FAILURE(startSave(*screen, QStringLiteral("720p Video")));
  // Access taken back while the video renders: the library refuses the file.
  platform::foundation::UserDefaults::standard().setInteger(
      static_cast<int>(platform::photos::AuthorizationStatus::Denied),
      platform::photos::PhotoLibrary::authorizationStatusKey);
  ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
  EXPECT_TRUE(driver.findByText(QStringLiteral("Your video could not be saved, please try again")));
  EXPECT_TRUE(shares().empty());
  // The counter is separate from the share events, so both are checked.
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().sharedProjectCount(), 0u);
  EXPECT_TRUE(screen->progressView().isHidden());
  EXPECT_FALSE(platform::ui::Application::shared().isIgnoringInteractionEvents());
  EXPECT_TRUE(screen->audioShareView().isHidden()) << "no audio files for a video that was not saved";
}

TEST_F(SBAppLoginWithShareControllerTest, TheSignInPagesPicturesAreFilesItCanRead) {
  const QVariantMap header = SBAppLoginWithShareController::getHeaderDictionary();
  for (const char* key : {"headerIconURL", "backgroundImageURL"}) {
    const QUrl picture = header.value(key).toUrl();
    EXPECT_TRUE(picture.isLocalFile()) << key;
    // Decodes the picture completely; an existing file in a format that cannot be read would give
    // a null image.
    EXPECT_FALSE(QImageReader(picture.toLocalFile()).read().isNull()) << key;
  }
}

TEST_F(SBAppLoginWithShareControllerTest, ASignInIsRecordedAndClosesTheScreen) {
  SBAppLoginWithShareController* screen = openFromEditor();
  ASSERT_TRUE(screen);
  SBUserLoginController& login = *screen->loginController();
  // Calls the completion callback directly, so the test needs no credentials and no answer from an
  // account service.
  login.signInControllerDidCompleteSignIn(*login.signInController());
  ASSERT_TRUE(waitFor([&] { return presented() != screen; }));
  const auto onboard = events(QStringLiteral("OnboardAccount"));
  // Exactly one event, and asserted before front(), which needs a list that is not empty.
  ASSERT_EQ(onboard.size(), 1u);
  EXPECT_EQ(onboard.front().properties.value("Login"), "CURRENTUSER");
  EXPECT_EQ(onboard.front().properties.value("ScreenSignUp"), "ShareLogin");
}

}  // namespace
