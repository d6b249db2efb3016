/*
 * Drives the share dialog's Instagram screen from end to end, with local servers playing the
 * service, its storage and Instagram. A test opens the post screen through openPostScreen, taps
 * what driver() finds, and then reads the results from the recorded requests, the cache, the saved
 * files and the outcome handed to the completion. Screens come and go while the event loop runs,
 * so a test waits for one to show before it touches it. The installed client, the menu's
 * performer, the photo library and the application are shared by the whole process, so the
 * fixtures' destructors put them back.
 */
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/SBPhotoContent.h"
#include "SonbrixKit/instagram/SBInstagram.h"
#include "SonbrixKit/instagram/SBInstagramFeature.h"
#include "SonbrixKit/instagram/SBInstagramPostViewController.h"
#include "SonbrixKit/share/SBPostLabelProgressView.h"
#include "SonbrixKit/share/SBShareConnect.h"
#include "SonbrixKit/share/SBShareFeature.h"
#include "SonbrixKit/share/SBSharedResult.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImageGenerator.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ProgressView.h"
#include "platform/ui/views/WebView.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace platform::ui;
using testsupport::LocalHttpServer;

namespace {

// Both the client's configuration and the link on the served authorize page use this address; the
// two must agree, or the client would not recognise the redirect that carries the token.
const QUrl signInRedirect("https://vocalyne.test/instagram/done");

// The program's share dialog with its Instagram wiring, over the service's stand-in,
// which also plays Instagram's API and its authorize page.
class SBInstagramScreensTest : public sonbrixtest::ShareStandInTest {
 protected:
  // The members declared below are already built when this body runs, and the base fixture's
  // servers before them, so the client can take its addresses from the server.
  SBInstagramScreensTest() {
    SBShareFeature::install();
    SBInstagramFeature::install(instagram);
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    // The token travels percent-encoded in the link's fragment: tok%2B9 stands for tok+9, the form
    // that the first test expects in the cache and in the request for the user.
    server.serve("/oauth/authorize/", "<html><title>Authorize</title><body><a href=\"" +
                                          signInRedirect.toString().toUtf8() +
                                          "#access_token=tok%2B9\">Authorize</a></body></html>");
    server.serve("/v1/users/self", R"({"data":{"id":"17","username":"anna",
                                      "profile_picture":"https://cdn.instagram.test/anna.jpg"}})");
    // Answers for whatever activity a test picks from the menu, and reports it as done.
    ActivityViewController::setPerformer([](const ActivityViewController::Share&) { return true; });
  }
  // These three outlive a fixture, so they are cleared here; otherwise the next test would start
  // with this one's client and screens.
  ~SBInstagramScreensTest() override {
    ActivityViewController::setPerformer(nullptr);
    SBInstagramFeature::install(nullptr);
    SBScreenTable::shared().reset();
  }

  // Gives null until the dialog has presented a navigation controller with the post screen on top,
  // so it also serves as a condition to wait on. A cast of null gives null, so the state with
  // nothing presented needs no case of its own.
  SBInstagramPostViewController* postScreen() const {
    auto* navigation = dynamic_cast<NavigationController*>(host->presentedViewController());
    return navigation ? dynamic_cast<SBInstagramPostViewController*>(navigation->topViewController()) : nullptr;
  }
  // What the post screen presents over itself (the sign-in flow, an alert, the menu).
  ViewController* overPostScreen() const {
    // With nothing over the post screen, the topmost controller is the navigation controller that
    // holds it, and that counts as nothing here. So !overPostScreen() tells that a sign-in, alert
    // or menu has gone.
    ViewController* top = window->topPresentedViewController();
    return top == host->presentedViewController() ? nullptr : top;
  }
  // Hands the verdict back instead of asserting, so that the caller's ASSERT_TRUE can stop the
  // test before it uses a screen that never came.
  bool waitFor(const std::function<bool()>& condition) { return testsupport::runLoopUntil(condition); }
  // The share dialog's Instagram screen for `content`; its completion goes into `outcome`.
  bool openPostScreen(const std::shared_ptr<SBContent>& content, std::optional<Outcome>& outcome) {
    // A true result says only that the screen is up. The outcome stays empty until the flow ends,
    // so the caller's optional has to live that long.
    dialog.shareToInstagramFromViewController(host, content, recordInto(outcome));
    return waitFor([&] { return postScreen() != nullptr; });
  }
  // Made afresh for each lookup with the animations brought to their end, so that a find or a tap
  // meets the views at their final places.
  TestDriver driver() const {
    TestDriver driver(*window);
    driver.finishAnimations();
    return driver;
  }
  // A 300 × 200 photo of one colour.
  std::shared_ptr<SBPhotoContent> photo() {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    const QString path = home.path() + "/photo.png";
    image.save(path);
    auto content = std::make_shared<SBPhotoContent>(*settings);
    content->photoURL = QUrl::fromLocalFile(path);
    content->photoContentType = "image/png";
    // One file plays both the picture and its original; servePhotoCreation has an upload address
    // for each of the two.
    content->orignalPhotoURL = content->photoURL;
    content->originalPhotoContentType = "image/png";
    return content;
  }
  // The stand-in creates post "v77" and takes the photo and its original.
  void servePhotoCreation() {
    // The creation answer below tells the client where to go next, so the paths served here must
    // match the ones in it. The sig queries are part of the addresses handed out but not of the
    // served paths.
    storage.serve("/bucket/v77.jpg", {200, ""});
    storage.serve("/bucket/v77-original.jpg", {200, ""});
    server.serve("/api/videos/v77", "{}");
    const QJsonObject created{
        {"page", QJsonObject{{"url", "https://sonbrix.test/p/v77"}}},
        {"description", QJsonObject{{"url", server.url("/api/videos/v77").toString()}}},
        {"photo", QJsonObject{{"privateUrl", storage.url("/bucket/v77.jpg?sig=3").toString()}}},
        {"original_photo", QJsonObject{{"privateUrl", storage.url("/bucket/v77-original.jpg?sig=4").toString()}}},
    };
    server.serve("/api/profiles/u1", QJsonDocument(created).toJson());
  }
  // The square picture lies here while the menu is up, and the tests check that it is gone once
  // the menu has closed.
  QString igoFile() const {
    return SBShareConnect::URLForDocumentDirectoryForShare().toLocalFile() + "/SBSonbrixInstagramImage.igo";
  }

  // The web host is passed as an authority, which keeps the local server's port; a bare host name
  // would lose it.
  std::shared_ptr<SBInstagram> instagram = std::make_shared<SBInstagram>(
      SBInstagramConfiguration{"client-1", signInRedirect, server.url("/v1"), server.url("/").authority()},
      *secureCache);
  std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(QPointF(), Window::phoneSize));
  std::shared_ptr<ViewController> host = std::make_shared<ViewController>();
  SBShareDialog dialog{session, nullptr};
};

// Follows one photo through sign-in, post creation, square file and menu. Choosing from the menu
// is what ends the flow, so the outcome is read only after that.
TEST_F(SBInstagramScreensTest, TurningTheFeedOnSignsInOnTheWebThenAPhotoGoesToTheServiceAndIsOfferedSquare) {
  signIn();
  servePhotoCreation();
  // Off before the dialog opens, so that the switch is what starts the sign-in. With the setting
  // on, the web page comes up without a tap, as the video test shows.
  settings->setFeatureToSonbrix(false);
  std::optional<Outcome> outcome;
  ASSERT_TRUE(openPostScreen(photo(), outcome));
  ASSERT_TRUE(waitFor([&] { return driver().find("Sign In") != nullptr; }));

  auto switches = driver().findAll([](const View& view) { return dynamic_cast<const Switch*>(&view) != nullptr; });
  // With exactly one switch on the screen, the first one found can only be the feed's.
  ASSERT_EQ(switches.size(), 1u);
  ASSERT_TRUE(driver().tap(*switches[0]));
  ASSERT_TRUE(waitFor([&] { return driver().find("Authorize") != nullptr; })) << "the web sign-in shows";
  ASSERT_TRUE(driver().tap("Authorize"));
  // The name alone is not enough: the web flow must have gone too, since the next step works on
  // the post screen beneath it.
  ASSERT_TRUE(waitFor([&] { return !overPostScreen() && driver().find("anna"); }));
  EXPECT_TRUE(postScreen()->viewModel()->shouldPostToSonbrix());
  EXPECT_EQ(secureCache->fetchDataForKey(SBInstagram::tokenKey), QByteArray("tok+9"));
  EXPECT_EQ(server.lastParameter("/v1/users/self", "access_token"), "tok+9");

  postScreen()->didPressPostButton();
  ActivityViewController* menu = nullptr;
  // The assignment inside the condition keeps the menu for the steps below. Until the menu shows,
  // the cast gives null and the wait goes on.
  ASSERT_TRUE(waitFor([&] { return (menu = dynamic_cast<ActivityViewController*>(overPostScreen())) != nullptr; }));
  // Read while the menu is still up, because the file is removed afterwards. The format is named
  // outright, as the .igo suffix does not tell that the content is PNG.
  const QImage offered(igoFile(), "PNG");
  // The side is the longer edge of the 300 × 200 photo. The 100 missing rows make bands of 50
  // above and below, so row 20 lies in the upper band, row 150 in the picture and row 280 in the
  // lower band.
  ASSERT_EQ(offered.size(), QSize(300, 300));
  EXPECT_EQ(offered.pixelColor(150, 20), QColor(Qt::white)) << "a white band above";
  EXPECT_EQ(offered.pixelColor(150, 280), QColor(Qt::white)) << "and below";
  EXPECT_EQ(offered.pixelColor(150, 150), QColor(200, 30, 30));
  // The name was served only by /v1/users/self, so finding it in the creation request shows that
  // the signed-in user reached the service.
  const QVariantMap featured = postCreationBody().value("featuredMeta").toMap();
  EXPECT_EQ(featured.value("userName"), "anna");
  EXPECT_EQ(featured.value("socialNetwork"), "Instagram");

  menu->choose(ActivityType::saveToFiles);
  ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
  // The streamed message is evaluated only when the assertion fails, so the error is not touched
  // after a success.
  ASSERT_TRUE(outcome->result) << outcome->error->description().toStdString();
  EXPECT_EQ(outcome->result->postId, "v77");
  EXPECT_FALSE(QFile::exists(igoFile()));
}

// Posting to the feed on, the photo library open to the program, and outside
// addresses recorded instead of opened.
class SBInstagramVideoShareTest : public SBInstagramScreensTest {
 protected:
  SBInstagramVideoShareTest() {
    // On from the start, so that opening the screen brings up the web sign-in by itself.
    settings->setFeatureToSonbrix(true);
    // The permission is stored first and the shared library dropped after it, so that no library
    // made earlier under another status is used.
    platform::foundation::UserDefaults::standard().setInteger(
        static_cast<int>(platform::photos::AuthorizationStatus::Authorized),
        platform::photos::PhotoLibrary::authorizationStatusKey);
    platform::photos::PhotoLibrary::resetShared();
    auto& application = Application::shared();
    // Only instagram addresses count as openable. The opener notes the address and answers true,
    // so the program goes on as if the app had opened.
    application.setOpenableSchemes({"instagram"});
    application.setURLOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  // The URL opener captures this fixture and writes into `opened`. This body runs before the
  // members are destroyed, so the application lets go of the opener in time.
  ~SBInstagramVideoShareTest() override {
    platform::photos::PhotoLibrary::resetShared();
    Application::resetShared();
  }

  // A second of a 300 × 200 picture of one colour, ready to post.
  std::shared_ptr<SBVideoContent> wideVideo() {
    testsupport::VideoSpec spec;
    spec.size = QSize(300, 200);
    spec.frameColours = QList<QColor>(30, blue);
    const QString path = home.path() + "/wide.mov";
    testsupport::writeVideoFile(path, spec);
    // The base fixture's content is kept except for the file and its type, which are swapped for
    // the wide picture.
    auto content = videoContent();
    content->videoUrl = QUrl::fromLocalFile(path);
    content->videoContentType = "video/quicktime";
    return content;
  }
  static QList<platform::photos::PhotoAsset> savedItems() {
    auto& library = platform::photos::PhotoLibrary::shared();
    // Reloaded first, so that items saved since the library was last read are counted. They are
    // copied out, so the list does not depend on `assets` after the return.
    library.reload();
    const auto assets = library.fetchAssets();
    QList<platform::photos::PhotoAsset> items;
    for (int index = 0; index < assets->count(); ++index) items << *assets->objectAtIndex(index);
    return items;
  }
  static QImage firstFrame(const QString& file) {
    platform::media::ImageGenerator generator(platform::media::Asset::open(file, nullptr));
    // Applies the rotation stored with the track, so the frame is judged the way a player would
    // show it.
    generator.setAppliesPreferredTrackTransform(true);
    return generator.copyImageAtTime(platform::media::MediaTime::zero(), nullptr, nullptr);
  }

  const QColor blue{20, 40, 200};
  QList<QUrl> opened;
};

// The order under test is upload, render, save, alert, and then the Instagram app. Tapping OK
// opens the app and ends the flow; until then neither may have happened.
TEST_F(SBInstagramVideoShareTest, AVideoGoesToTheServiceThenIsSavedSquareAndInstagramOpensOnItAfterTheConfirmation) {
  signIn();
  servePostCreation();
  std::optional<Outcome> outcome;
  ASSERT_TRUE(openPostScreen(wideVideo(), outcome));
  ASSERT_TRUE(waitFor([&] { return driver().find("Authorize") != nullptr; })) << "posting to the feed needs Instagram";
  ASSERT_TRUE(driver().tap("Authorize"));
  ASSERT_TRUE(waitFor([&] { return !overPostScreen() && driver().find("anna"); }));

  const auto viewModel = postScreen()->viewModel();
  QList<std::pair<QString, double>> shown;
  // Observed before the button is pressed, so that no step is missed. `shown` is declared first
  // and therefore outlives the observation that writes into it.
  const auto observation = viewModel->observeProgress([&] {
    shown.append({viewModel->progressLabel(), viewModel->progress()});
  });
  postScreen()->didPressPostButton();
  AlertController* alert = nullptr;
  ASSERT_TRUE(waitFor([&] { return (alert = dynamic_cast<AlertController*>(overPostScreen())) != nullptr; }));
  EXPECT_EQ(alert->title(), "Instagram Video");
  EXPECT_EQ(alert->message(),
            "Your video has been saved to the camera roll. Please load it from camera roll inside the Instagram app.");
  EXPECT_EQ(postScreen()->progressView()->progressView().progress(), 1) << "the bar is full";

  // The upload fills the first half of the bar, the render the second, never going back.
  ASSERT_FALSE(shown.isEmpty());
  // The first render label marks the border between the two halves. The search gives begin() if no
  // upload step came before it and end() if no render step came at all; both are ruled out before
  // the loop relies on it.
  const auto rendering = std::find_if(shown.begin(), shown.end(), [](const auto& step) {
    return step.first == "Rendering..." || step.first == "Saving Video...";
  });
  ASSERT_NE(rendering, shown.begin()) << "the upload reported first";
  ASSERT_NE(rendering, shown.end()) << "then the render";
  for (auto step = shown.begin(); step != shown.end(); ++step) {
    // Either half may touch 0.5. An upload step at 0.5 passes and one at 0.6 fails, while a render
    // step at 0.4 fails.
    EXPECT_TRUE(step < rendering ? step->second <= 0.5 : step->second >= 0.5 && step->second <= 1)
        << step->first.toStdString() << " at " << step->second;
    if (step != shown.begin()) {
      // Equal neighbours are allowed, so the label may change while the bar stands still.
      EXPECT_GE(step->second, std::prev(step)->second);
    }
  }
  EXPECT_EQ(shown.last(), std::make_pair(QString("Saving Video..."), 1.0));

  const auto saved = savedItems();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved.first().mediaType, platform::photos::AssetMediaType::Video);
  // The saved file itself is measured: square like the photo's, and between 0.9 and 1.1 seconds
  // long.
  const auto probed = testsupport::probeMediaFile(saved.first().filePath);
  const auto* picture = probed.stream("video");
  ASSERT_TRUE(picture);
  EXPECT_EQ(QSize(picture->width, picture->height), QSize(300, 300));
  EXPECT_NEAR(probed.duration, 1, 0.1);
  const QImage frame = firstFrame(saved.first().filePath);
  ASSERT_EQ(frame.size(), QSize(300, 300));
  // Video encoding shifts colours a little, so a tolerance of 12 is given here, where the photo's
  // PNG is compared exactly.
  for (const int y : {20, 280}) {
    EXPECT_TRUE(testsupport::closeTo(frame.pixelColor(250, y), Qt::white, 12)) << "a white band at row " << y;
  }
  EXPECT_TRUE(testsupport::closeTo(frame.pixelColor(250, 150), blue, 12));
  EXPECT_TRUE(opened.isEmpty()) << "Instagram waits for the confirmation";
  EXPECT_FALSE(outcome.has_value());

  ASSERT_TRUE(driver().tap("OK"));
  ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
  ASSERT_TRUE(outcome->result) << outcome->error->description().toStdString();
  EXPECT_EQ(outcome->result->postId, "v77");
  EXPECT_EQ(postCreationBody().value("featuredMeta").toMap().value("socialNetwork"), "Instagram");
  // The identifier is percent-encoded as a query value, so a slash in it would appear as %2F.
  // Strict mode keeps Qt from correcting the expected address while parsing it.
  EXPECT_EQ(opened, QList<QUrl>{QUrl("instagram://library?AssetPath=" +
                                         QString::fromLatin1(QUrl::toPercentEncoding(saved.first().localIdentifier)),
                                     QUrl::StrictMode)});
  // The event may come later than the outcome, so it is waited for instead of being read at once.
  EXPECT_TRUE(testsupport::runLoopUntil([&] {
    return analytics->events("SHAREDPROJECT")
        .contains(QVariantMap{{"Destination", "INSTAGRAM"}, {"ShareType", "Video"}});
  }));
}

// Giving up the sign-in must leave the share itself usable: the photo still gets its square file
// and its menu, only without a post to the service. Dismissing the menu then ends the attempt but
// not the flow.
TEST_F(SBInstagramScreensTest, AClosedSignInTurnsTheFeedOffAndADismissedMenuLeavesNoFile) {
  settings->setFeatureToSonbrix(false);
  std::optional<Outcome> outcome;
  ASSERT_TRUE(openPostScreen(photo(), outcome));
  auto switches = driver().findAll([](const View& view) { return dynamic_cast<const Switch*>(&view) != nullptr; });
  ASSERT_EQ(switches.size(), 1u);
  ASSERT_TRUE(driver().tap(*switches[0]));
  ASSERT_TRUE(waitFor([&] { return driver().find("Authorize") != nullptr; }));
  // This Cancel belongs to the sign-in lying on top; the one near the end of the test belongs to
  // the post screen.
  ASSERT_TRUE(driver().tap("Cancel"));
  ASSERT_TRUE(waitFor([&] { return !overPostScreen() && !postScreen()->viewModel()->shouldPostToSonbrix(); }));
  EXPECT_FALSE(instagram->sessionIsOpen());

  postScreen()->didPressPostButton();
  ActivityViewController* menu = nullptr;
  ASSERT_TRUE(waitFor([&] { return (menu = dynamic_cast<ActivityViewController*>(overPostScreen())) != nullptr; }));
  EXPECT_TRUE(QFile::exists(igoFile()));
  // The default string names no activity, which is how the test dismisses the menu.
  menu->choose(QString());
  // The outcome stays empty after a dismissal, so the end of the attempt has to be read from
  // isSharing().
  ASSERT_TRUE(waitFor([&] { return !postScreen()->isSharing(); }));
  EXPECT_FALSE(QFile::exists(igoFile()));
  EXPECT_FALSE(outcome.has_value()) << "the screen stays for another try";
  EXPECT_TRUE(server.requestCount("/api/profiles/u1") == 0) << "nothing was posted to the service";

  // Until the user gives up, which ends the flow: no flow outlives its test.
  ASSERT_TRUE(driver().tap("Cancel"));
  ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
  EXPECT_TRUE(outcome->result && outcome->result->wasCanceled);
}

TEST_F(SBInstagramScreensTest, WithoutAConfiguredClientTheFlowSaysInstagramIsUnavailable) {
  // Takes away the client that the fixture's constructor installed.
  SBInstagramFeature::install(nullptr);
  std::optional<Outcome> outcome;
  // Called directly, because openPostScreen would wait for a screen that never appears in this
  // case.
  dialog.shareToInstagramFromViewController(host, photo(), recordInto(outcome));
  ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
  ASSERT_TRUE(outcome->error);
  // The description holds just the network's name; the sentence that explains the failure is in
  // the recovery suggestion.
  EXPECT_EQ(outcome->error->description(), "Instagram");
  EXPECT_EQ(outcome->error->userInfo.value(SBErrorDomain::recoverySuggestionKey), "Instagram is unavailable");
  EXPECT_FALSE(host->presentedViewController());
}

}  // namespace
