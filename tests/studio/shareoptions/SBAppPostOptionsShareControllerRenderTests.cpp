/*
 * Checks what the sharing grid does from a chosen destination to the finished share: saving to the
 * photo library, handing over to an app, exporting with a web page, posting, cancelling and
 * playing the audio offer. A test selects a destination, waits for an alert, a library entry or a
 * link together with the hidden overlay, then reads files, opened URLs and reported events. Reuse
 * of a render is shown in two ways: the file's modification time stays the same and no further
 * render event is reported. Signed-in tests get a post link first, which link destinations then
 * share without rendering.
 */
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserFolders.h"
#include "platform/net/Reachability.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBAudioPreviewPlayer.h"
#include "studio/shareoptions/SBAppPostShareAudioFileView.h"
#include "studio/shareoptions/SBShareDestinations.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "tests/studio/shareoptions/ShareOptionsTestSupport.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/MediaProbe.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QSet>

using namespace shareoptionstest;
using namespace platform::ui;

namespace {

class SBAppPostOptionsShareControllerRenderTest : public ShareOptionsTest {
 protected:
  // Gives the modification time of a file in the share folder. For a missing file the time is
  // invalid, and two invalid times compare equal, so a test should know that the file exists
  // before it compares.
  static QDateTime writtenAt(const QString& name) {
    return QFileInfo(SBAppPostOptionsShareController::shareFolderFile(name).toLocalFile()).lastModified();
  }
  // Needs an alert on screen, and finishes its closing animation so that the next step does not
  // still find it.
  void tapAlertAction(const QString& title) {
    ASSERT_TRUE(shownAlert());
    ASSERT_TRUE(driver.tap(title));
    driver.finishAnimations();
  }
};

TEST_F(SBAppPostOptionsShareControllerRenderTest, ThePhotoLibraryReceivesA720pFileWithoutAnAccount) {
  openGrid();
  grid->selectDestination(SBShareDestinations::CameraRoll);
  // The report and the overlay are both waited for, so that the checks below do not run in the
  // middle of the share.
  ASSERT_TRUE(waitFor([&] { return !shares().empty() && overlayHidden(); }));

  ASSERT_EQ(librarySize(), 1u);
  // The path of the library's own entry, so the probe reads what the person finds there and not
  // the render in the share folder. The size was asserted just before, since index 0 needs an
  // entry.
  const QString saved = platform::photos::PhotoLibrary::shared().fetchAssets()->objectAtIndex(0)->filePath;
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(saved);
  const testsupport::ProbedStream* picture = probed.stream(QStringLiteral("video"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(QSize(picture->width, picture->height), QSize(1280, 720));
  EXPECT_TRUE(probed.stream(QStringLiteral("audio")));
  EXPECT_EQ(shares(), (std::vector<std::pair<QString, QString>>{{"CAMERAROLL", "YES"}}));
  EXPECT_EQ(events(QStringLiteral("SharedProject")).front().properties.value("LoggedIn"), false);
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().sharedProjectCount(), 1u);
  EXPECT_EQ(postScreen->uploads, 0);
  // Touches may still be off at this point, but only while the checkmark is showing. The check
  // fails for touches ignored with no mark on screen, and passes in either state while the mark is
  // up.
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents() &&
               grid->mainShareView().shareCheckmarkView().isHidden());
  // The list of destinations moves to its share-again position, which leaves room for the audio
  // offer.
  EXPECT_EQ(grid->mainShareView().collectionViewTop(), SBAppPostOptionsShareView::shareAgainCollectionTop)
      << "the audio offer shows after a saved file";
  EXPECT_EQ(grid->mainShareView().audioShareView().headerLabel().text(),
            QStringLiteral("Saved to Pictures/vocalyne, get your audio file:"));
  EXPECT_TRUE(QFileInfo(saved).fileName().startsWith(QStringLiteral("Vocalyne project")))
      << "named after the project: " << saved.toStdString();
}

TEST_F(SBAppPostOptionsShareControllerRenderTest, ASecondInstagramShareReusesTheFileItSaved) {
  openGrid();
  // Makes the app count as installed, so the share goes to it; otherwise the web page route would
  // be taken.
  Application::shared().setOpenableSchemes({QStringLiteral("instagram")});
  grid->selectDestination(SBShareDestinations::Instagram);
  ASSERT_TRUE(waitFor([&] { return shownAlert() && overlayHidden(); }));
  EXPECT_EQ(shownAlert()->message(),
            QStringLiteral("Your video has been saved to the camera roll. Please load it inside the Instagram app"));
  tapAlertAction(QStringLiteral("OK"));
  // The app is opened by the OK button, after the notice has been read.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened.front().toString().startsWith(QStringLiteral("instagram://library?AssetPath=")));
  // Two files take part, the shared video and the social file, and both times are kept to show
  // that neither is written again.
  const QDateTime shareVideo = writtenAt(SBAppPostOptionsShareController::shareVideoFileName);
  const QDateTime socialVideo = writtenAt(SBAppPostOptionsShareController::socialFileName);
  // Without this a social file that was never written would pass the later comparison, as two
  // invalid times are equal.
  ASSERT_TRUE(socialVideo.isValid());
  EXPECT_EQ(grid->renderedDirectUploadLinkURL().fileName(), SBAppPostOptionsShareController::socialFileName);

  grid->selectDestination(SBShareDestinations::Instagram);
  ASSERT_TRUE(waitFor([&] { return shownAlert() && overlayHidden(); }));
  tapAlertAction(QStringLiteral("OK"));
  // Reuse concerns the render: the library still receives a second entry, and the share is
  // reported a second time.
  EXPECT_EQ(librarySize(), 2u);
  EXPECT_EQ(writtenAt(SBAppPostOptionsShareController::shareVideoFileName), shareVideo) << "rendered again";
  EXPECT_EQ(writtenAt(SBAppPostOptionsShareController::socialFileName), socialVideo) << "rendered again";
  EXPECT_EQ(events(QStringLiteral("ShareRenderOption")).size(), 1u);
  EXPECT_EQ(shares(), (std::vector<std::pair<QString, QString>>{{"INSTAGRAM", "YES"}, {"INSTAGRAM", "YES"}}));
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
}

// The Instagram notice says the caption is on the clipboard, so it is; Reels then
// hands over the very file Instagram received, without rendering again.
TEST_F(SBAppPostOptionsShareControllerRenderTest, InstagramCopiesTheCaptionItsNoticeSpeaksOfAndReelsReusesItsFile) {
  // On line, whatever the machine's own links.
  platform::net::Reachability::setFlagSource(
      [](const QHostAddress&) { return platform::net::Reachability::Reachable; });
  openSignedInGrid();
  grid->setCaptionPostString(QStringLiteral("Our duet #jazz"));
  // All of these are set before the first share, so both Instagram and Reels find their apps.
  Application::shared().setOpenableSchemes(
      {QStringLiteral("instagram"), QStringLiteral("fbauth2"), QStringLiteral("facebook-reels")});
  grid->selectDestination(SBShareDestinations::Instagram);
  ASSERT_TRUE(waitFor([&] { return shownAlert() && overlayHidden(); }));
  EXPECT_TRUE(shownAlert()->message().contains(QStringLiteral("The caption has also been added to the clipboard")));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Our duet #jazz"));
  tapAlertAction(QStringLiteral("OK"));
  // The path and time of the first share's file, to compare with what Reels puts on the clipboard
  // and to show that the file was left alone.
  const QString instagramFile = grid->renderedDirectUploadLinkURL().toLocalFile();
  const QDateTime rendered = QFileInfo(instagramFile).lastModified();

  // Has to exist before the Reels share starts its timer, so that the timer runs on virtual time
  // and eight minutes pass at once.
  platform::foundation::VirtualTimerClock timers;  // the clipboard's hold on the video
  grid->selectDestination(SBShareDestinations::FacebookReels);
  ASSERT_TRUE(
      waitFor([&] { return !opened.empty() && opened.back().scheme() == "facebook-reels" && overlayHidden(); }));
  // Compares the clipboard's video with Instagram's file byte for byte, which a separate render
  // could not be relied on to match.
  QFile instagram(instagramFile);
  ASSERT_TRUE(instagram.open(QIODevice::ReadOnly));
  EXPECT_EQ(
      QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("com.facebook.sharedSticker.backgroundVideo")),
      instagram.readAll());
  EXPECT_EQ(QFileInfo(instagramFile).lastModified(), rendered) << "rendered again";
  // Eight minutes are 480 seconds: at 479 the video is still there, and two more seconds bring the
  // clock to 481, just past the limit.
  timers.advanceBy(479);
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("com.facebook.sharedSticker.backgroundVideo"));
  timers.advanceBy(2);
  // The clipboard may hold no data object at all once it is cleared, so the pointer is tested
  // before its formats.
  const QMimeData* left = QGuiApplication::clipboard()->mimeData();
  EXPECT_FALSE(left && left->hasFormat("com.facebook.sharedSticker.backgroundVideo"))
      << "the video leaves the clipboard after eight minutes";
  // Reels has a file name of its own; that this file does not exist shows that the Instagram
  // render was used in its place.
  EXPECT_FALSE(QFileInfo::exists(
      SBAppPostOptionsShareController::shareFolderFile(SBAppPostOptionsShareController::reelsFileName).toLocalFile()));
  // The post comes first although it was not selected: a signed-in share to Instagram posts the
  // video as well.
  EXPECT_EQ(shares(), (std::vector<std::pair<QString, QString>>{
                          {"SONBRIX", "YES"}, {"INSTAGRAM", "YES"}, {"FACEBOOKREELS", "YES"}}));
  platform::net::Reachability::setFlagSource({});
}

// Follows one post from the render through upload, stored metadata and analytics, and then shares
// its link. The second half depends on the first, because WhatsApp and Line need the link the
// upload brought back.
TEST_F(SBAppPostOptionsShareControllerRenderTest, ASignedInRenderIsPostedAndLinkDestinationsShareThePost) {
  openSignedInGrid();
  // The track name goes in nested under the purchase info and comes out beside the preview flag in
  // the post's data, as checked below.
  grid->setMusicTaggedDictionary(
      {{"songPurchaseInfo", QVariantMap{{"trackName", "Tagged"}}}, {"isPreviewTrack", true}});
  // With four projects shared before, this one must be reported with a StartedCount of 5.
  SBVocalyneSettings::sharedSettings().setSharedProjectCount(4);
  // A token has to be set for its absence from the post's data to mean something.
  SBVocalyneSettings::sharedSettings().setPushToken(QStringLiteral("device-push-token"));
  grid->selectDestination(SBShareDestinations::Sonbrix);
  // The link arrives after the upload, so waiting for it covers both the render and the post.
  ASSERT_TRUE(waitFor([&] { return !grid->renderedUploadLinkURL().isEmpty() && overlayHidden(); }));

  EXPECT_EQ(postScreen->uploads, 1);
  EXPECT_EQ(content->videoUrl, SBAppPostOptionsShareController::shareFolderFile("SBVocalyneVideo.mp4"));
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(content->videoUrl.toLocalFile());
  EXPECT_TRUE(probed.stream(QStringLiteral("video")));
  // The format is found from the file's content, not from its name.
  EXPECT_EQ(QImageReader(content->thumbnailUrl.toLocalFile()).format(), QByteArray("jpeg"));
  EXPECT_EQ(content->categoryID(), 8);
  EXPECT_EQ(content->appData.value("sonbrixmusic").toMap(),
            (QVariantMap{{"trackName", "Tagged"}, {"isPreviewTrack", true}}));
  EXPECT_FALSE(content->appData.contains("sonbrixpushtoken")) << "the device's push token stays on the device";
  EXPECT_EQ(grid->renderedPostID(), QStringLiteral("post-7"));
  // Compares paths alone, so the query that is added for sharing plays no part.
  EXPECT_EQ(project->sonbrixURL().path(), postScreen->pageUrl.path());
  const auto reported = events(QStringLiteral("SharedProject"));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported.front().properties.value("Destination"), QStringLiteral("SONBRIX"));
  EXPECT_EQ(reported.front().properties.value("LoggedIn"), true);
  EXPECT_EQ(reported.front().properties.value("StartedCount").toULongLong(), 5u);

  // The post exists: the list no longer offers it and WhatsApp takes its link at once.
  grid->setupSharingArray();
  // The posting destination stood at the front until now; with it gone the photo library leads the
  // list.
  EXPECT_EQ(grid->shareTypeArray().size(), 12u);
  EXPECT_EQ(grid->shareTypeArray().front(), SBShareDestinations::CameraRoll);
  Application::shared().setOpenableSchemes({QStringLiteral("whatsapp"), QStringLiteral("line")});
  // There is no wait after these two: with the link at hand both apps are opened during the call.
  grid->selectDestination(SBShareDestinations::WhatsApp);
  grid->selectDestination(SBShareDestinations::Line);
  ASSERT_EQ(opened.size(), 2u);
  // The link's own question mark, equals signs and ampersand are escaped too, so the whole link
  // travels as one value and its lang part is not taken for a parameter of the app's URL.
  const QString escaped = QStringLiteral("https%3A%2F%2Fsonbrix.test%2Fp%2Fpost-7%3Ffrom%3Dshare%26lang%3Den");
  EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), QStringLiteral("whatsapp://send?text=") + escaped);
  EXPECT_EQ(opened[1].toString(QUrl::FullyEncoded), QStringLiteral("line://msg/text/") + escaped);
  EXPECT_EQ(postScreen->began, 1) << "link shares render nothing";
}

// On a desktop no destination's app is there: each file destination gets its own copy,
// named after the project, in the person's Documents folder; its web page opens, the
// notice says where the file is and offers to show its folder; the analytics keep the
// destinations' own names.
TEST_F(SBAppPostOptionsShareControllerRenderTest, WithoutTheirAppsFileDestinationsGetAnExportedFileAndTheirWebPage) {
  platform::net::Reachability::setFlagSource(
      [](const QHostAddress&) { return platform::net::Reachability::Reachable; });
  openGrid();
  // What one destination should produce: the type to select, the name shown in the title and the
  // file name, the page to open, and the name used in the analytics, which is spelled differently.
  struct Case {
    int64_t type;
    QString name, page, reported;
  };
  // In the Twitter address %23 is the escaped number sign; unescaped, it would begin the fragment
  // and the tag would be lost from the text.
  const std::vector<Case> cases{
      {SBShareDestinations::Instagram, "Instagram", "https://www.instagram.com/", "INSTAGRAM"},
      {SBShareDestinations::TikTok, "TikTok", "https://www.tiktok.com/upload", "TIKTOK"},
      {SBShareDestinations::Facebook, "Facebook", "https://www.facebook.com/", "FACEBOOK"},
      {SBShareDestinations::FacebookReels, "Facebook Reels", "https://www.facebook.com/reels/create", "FACEBOOKREELS"},
      {SBShareDestinations::Messenger, "Messenger", "https://www.messenger.com/", "FACEBOOKMESSENGER"},
      {SBShareDestinations::YouTube, "YouTube", "https://www.youtube.com/upload", "YOUTUBE"},
      {SBShareDestinations::Twitter, "Twitter", "https://twitter.com/intent/tweet?text=%23vocalyne", "TWITTER"},
  };
  const QString exports = platform::foundation::UserFolders::documents();
  // The folder in the form shown to a person, used for matching the notice; the files themselves
  // are read through the real path in exports.
  const QString shownFolder = platform::foundation::UserFolders::shownPath(exports);
  QStringList exported;
  for (const Case& c : cases) {
    // Emptied for each destination, so that entry 0 below is this one's page and entry 1 its
    // folder.
    opened.clear();
    grid->selectDestination(c.type);
    ASSERT_TRUE(waitFor([&] { return shownAlert() && overlayHidden(); })) << c.name.toStdString();
    EXPECT_EQ(shownAlert()->title(), c.name);
    const QString message = shownAlert()->message();
    const QString prefix = QStringLiteral("Saved in %1 as \"Vocalyne project ").arg(shownFolder);
    ASSERT_TRUE(message.startsWith(prefix)) << message.toStdString();
    // The destination's name in brackets keeps the exports of one project apart.
    EXPECT_TRUE(message.contains(QStringLiteral(" (%1)").arg(c.name))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(".mp4\". Upload it on the %1 page that opened.").arg(c.name)))
        << message.toStdString();
    // The file name is the text between the first two quotation marks of the notice.
    const QString file = message.section(QLatin1Char('"'), 1, 1);
    const testsupport::ProbedFile probed = testsupport::probeMediaFile(QDir(exports).filePath(file));
    EXPECT_TRUE(probed.stream(QStringLiteral("video"))) << file.toStdString();
    EXPECT_TRUE(probed.stream(QStringLiteral("audio"))) << file.toStdString();
    // The page is already open while the notice still shows; the button below adds the folder as a
    // second URL.
    ASSERT_EQ(opened.size(), 1u) << c.name.toStdString();
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), c.page);
    EXPECT_EQ(shares().back(), std::make_pair(c.reported, QStringLiteral("YES")));
    exported << file;
    tapAlertAction(QStringLiteral("Show in Folder"));
    ASSERT_EQ(opened.size(), 2u) << c.name.toStdString();
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(exports)) << "the file is shown in its folder";
  }
  // A set drops duplicates, so equal sizes mean that all the names differ.
  EXPECT_EQ(QSet<QString>(exported.begin(), exported.end()).size(), exported.size()) << "no file overwrites another";
  EXPECT_EQ(librarySize(), 0u) << "nothing goes to the photo library for a web page";
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  platform::net::Reachability::setFlagSource({});
}

// Signed in, the messaging destinations share the post's link on their web pages, and
// Twitter's page carries the tag with the link.
TEST_F(SBAppPostOptionsShareControllerRenderTest, WithoutTheirAppsLinkDestinationsShareThePostOnTheirWebPages) {
  platform::net::Reachability::setFlagSource(
      [](const QHostAddress&) { return platform::net::Reachability::Reachable; });
  openSignedInGrid();
  // Posting first gives the grid a link; the loop below then shares that link without a new post.
  grid->selectDestination(SBShareDestinations::Sonbrix);
  ASSERT_TRUE(waitFor([&] { return !grid->renderedUploadLinkURL().isEmpty() && overlayHidden(); }));
  const QString escaped = QStringLiteral("https%3A%2F%2Fsonbrix.test%2Fp%2Fpost-7%3Ffrom%3Dshare%26lang%3Den");
  // Messenger takes the escaped link twice, as the link and as the page to return to. Twitter's
  // address keeps the link's slashes and question mark readable but escapes its ampersand, so that
  // lang stays part of the link and does not become a parameter of the Twitter page.
  const std::vector<std::pair<int64_t, QString>> cases{
      {SBShareDestinations::WhatsApp, "https://api.whatsapp.com/send?text=" + escaped},
      {SBShareDestinations::Line, "https://social-plugins.line.me/lineit/share?url=" + escaped},
      {SBShareDestinations::Messenger,
       "https://www.facebook.com/dialog/send?app_id=1597339543829461&link=" + escaped + "&redirect_uri=" + escaped},
      {SBShareDestinations::Twitter,
       "https://twitter.com/intent/tweet?text=%23vocalyne&url=https://sonbrix.test/p/"
       "post-7?from%3Dshare%26lang%3Den"},
  };
  for (const auto& [type, page] : cases) {
    // Emptied so that the wait below ends on this destination's page and not on the one before.
    opened.clear();
    grid->selectDestination(type);
    ASSERT_TRUE(waitFor([&] { return !opened.empty(); })) << type;
    // Compared as std::string so that a mismatch prints as readable text.
    EXPECT_EQ(opened.front().toString(QUrl::FullyEncoded).toStdString(), page.toStdString());
  }
  // Five shares are expected, the post and the four links, and they are waited for because a page
  // can be open before its share has been reported.
  ASSERT_TRUE(waitFor([&] { return shares().size() >= 5; }));
  EXPECT_EQ(
      shares(),
      (std::vector<std::pair<QString, QString>>{
          {"SONBRIX", "YES"}, {"WHATSAPP", "YES"}, {"LINE", "YES"}, {"FACEBOOKMESSENGER", "YES"}, {"TWITTER", "YES"}}));
  platform::net::Reachability::setFlagSource({});
}

// A screen that cannot post leaves the grid's upload to its default: the upload fails
// at once, and the grid neither waits nor claims a post.
TEST_F(SBAppPostOptionsShareControllerRenderTest, AnUploadNoScreenTakesFailsAtOnce) {
  openSignedInGrid();
  // The bare delegate type overrides nothing, so the grid meets the default answer to an upload.
  // The local pointer keeps it alive for the whole test.
  const auto silent = std::make_shared<SBAppPostOptionsShareControllerDelegate>();
  grid->setShareDelegate(silent);
  grid->selectDestination(SBShareDestinations::Sonbrix);
  // Waits for the rendered file, since the upload link will not come: the render succeeds and the
  // upload alone fails.
  ASSERT_TRUE(waitFor([&] { return !grid->renderedDocumentVideoURL().isEmpty() && overlayHidden(); }));
  EXPECT_FALSE(grid->uploadingSonbrixPost());
  EXPECT_TRUE(grid->renderedUploadLinkURL().isEmpty());
  EXPECT_TRUE(shares().empty()) << "no post, no share";
  // After the failure the destinations must take touches again, or the person could not try
  // another one.
  EXPECT_TRUE(grid->optionCollectionView().isUserInteractionEnabled());
}

TEST_F(SBAppPostOptionsShareControllerRenderTest, A1080pSaveTwiceRendersOnce) {
  openGrid();
  makeProject1080p(30);
  // The memory figure is set here, so the test does not follow the machine it runs on.
  QXDevice::deviceSingleton().setPhysicalMem(4096);
  for (size_t saves = 1; saves <= 2; ++saves) {
    grid->selectDestination(SBShareDestinations::CameraRoll);
    // The quality is asked for on both saves, even though the second needs no render.
    tapAlertAction(QStringLiteral("1080p Video"));
    // Until the Shared mark has gone and touches count again.
    ASSERT_TRUE(waitFor([&] {
      return librarySize() == saves && overlayHidden() && !Application::shared().isIgnoringInteractionEvents();
    })) << saves;
  }
  EXPECT_EQ(events(QStringLiteral("ShareRenderOption")).size(), 1u) << "rendered again";
  EXPECT_EQ(savedVideoSize(1), QSize(1920, 1080));
  QStringList names;
  const auto saved = platform::photos::PhotoLibrary::shared().fetchAssets();
  // The base name leaves out the extension, so the number added to the second name stands at its
  // end.
  for (const auto& asset : saved->objects()) names << QFileInfo(asset->filePath).completeBaseName();
  // Sorting frees the check from the library's order. A name sorts before the same name with more
  // text after it, so the numbered copy is at index 1.
  names.sort();
  ASSERT_EQ(names.size(), 2);
  EXPECT_EQ(names.at(1), names.at(0) + QStringLiteral(" 2")) << "the second save keeps the first";
}

// The render made for the post already has the 720p size, so a later save to the photo library
// takes that file. One render event, one begun post and an unchanged file time show it.
TEST_F(SBAppPostOptionsShareControllerRenderTest, A720pSaveAfterAPostRendersNothingMore) {
  openSignedInGrid();
  grid->selectDestination(SBShareDestinations::Sonbrix);
  ASSERT_TRUE(waitFor([&] { return !grid->renderedUploadLinkURL().isEmpty() && overlayHidden(); }));
  const QDateTime rendered = writtenAt(SBAppPostOptionsShareController::shareVideoFileName);

  grid->selectDestination(SBShareDestinations::CameraRoll);
  ASSERT_TRUE(waitFor([&] { return librarySize() == 1 && overlayHidden(); }));
  EXPECT_EQ(events(QStringLiteral("ShareRenderOption")).size(), 1u);
  EXPECT_EQ(postScreen->began, 1);
  EXPECT_EQ(writtenAt(SBAppPostOptionsShareController::shareVideoFileName), rendered);
  EXPECT_EQ(savedVideoSize(0), QSize(1280, 720));
}

TEST_F(SBAppPostOptionsShareControllerRenderTest, TwoCancelTapsCancelTheRenderOnce) {
  openSignedInGrid();
  grid->selectDestination(SBShareDestinations::Sonbrix);
  // Brings the progress overlay fully up while the render is still under way, so there is
  // something to cancel.
  driver.finishAnimations();
  Button& cancel = grid->mainShareView().shareProgressView().cancelButton();
  // The actions are sent to the button itself, so the second press arrives even if the overlay has
  // stopped taking touches; the grid has to ignore it on its own.
  cancel.sendActions(TouchUpInside);
  cancel.sendActions(TouchUpInside);
  ASSERT_TRUE(waitFor([&] { return !events(QStringLiteral("ShareRenderCancel")).empty() && overlayHidden(); }));
  // Lets the loop run a little longer, so that a second cancel arriving late would still be
  // counted below.
  testsupport::runLoopFor(0.2);
  EXPECT_EQ(postScreen->cancelled, 1);
  EXPECT_EQ(events(QStringLiteral("ShareRenderCancel")).size(), 1u);
  EXPECT_EQ(postScreen->uploads, 0);
  // A cancelled render leaves no file behind for a later share to reuse.
  EXPECT_TRUE(grid->renderedDocumentVideoURL().isEmpty());
  EXPECT_TRUE(grid->optionCollectionView().isUserInteractionEnabled());
}

}  // namespace

// Follows the audio offer's player from the first tap to Done on a virtual sound device. The steps
// build on one another: the position left by the pause and the slider is where the last playing
// starts. Standing outside the unnamed namespace makes no difference to the fixture, which is
// visible to the end of the file.
TEST_F(SBAppPostOptionsShareControllerRenderTest, TheAudioOfferPlaysTheProjectsMixPausesSeeksAndRewindsAtTheEnd) {
  // Kept output lets the test measure the samples that were played. The device is set before the
  // grid opens, so it is in place before a player can start.
  const auto device =
      std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept);
  platform::audio::AudioSession::setDevice(device);
  openGrid();
  grid->selectDestination(SBShareDestinations::CameraRoll);
  // Touches come back once the "Shared" mark has gone.
  ASSERT_TRUE(waitFor([&] { return !shares().empty() && !Application::shared().isIgnoringInteractionEvents(); }));
  SBAppPostShareAudioFileView& offer = grid->mainShareView().audioShareView();
  // Saving the video has already reported a share, so playing is checked against this count and
  // not against zero.
  const auto sharesBefore = shares().size();

  ASSERT_TRUE(driver.tap(offer.playButton()));
  // The mix may have to be rendered before it can play, hence the longer limit. The result is kept
  // so that a failure can print the state of the export and the player.
  const bool started = waitFor([&] { return grid->audioPreview().isPlaying(); }, 15);
  ASSERT_TRUE(started) << (shownAlert() ? shownAlert()->message().toStdString() : "no alert") << " rendering "
                       << grid->audioFileExport().isRendering() << " file "
                       << grid->audioFileExport().renderedDocumentAudioFileURL().toString().toStdString() << " player "
                       << (grid->audioPreview().player() != nullptr);
  // Refers to the preview's own player, so it may be used only until Done drops that player.
  SBMusicAudioPlayer& player = *grid->audioPreview().player();
  EXPECT_NEAR(offer.timeSlider().maximumValue(), player.duration(), 1e-9);
  EXPECT_GT(player.duration(), 0.9);
  EXPECT_EQ(offer.playButton().accessibilityLabel(), "Pause audio");
  EXPECT_EQ(shares().size(), sharesBefore) << "listening shares nothing";

  // Half a second holds sample 20000 at rates from 40000 a second upwards, and beginning at 4800
  // leaves out the start of the sound.
  const double rate = platform::audio::AudioSession::defaultSampleRate;
  device->advance(0.5);
  auto played = device->playedOutput();
  ASSERT_FALSE(played.empty());
  EXPECT_NEAR(testsupport::measuredFrequency(played[0], rate, 4800, 20000), 440, 2) << "the take's mix is heard";
  EXPECT_GT(testsupport::rms(played[0], 4800, 20000), 0.05);

  // Paused, nothing more sounds.
  ASSERT_TRUE(driver.tap(offer.playButton()));
  EXPECT_FALSE(grid->audioPreview().isPlaying());
  EXPECT_EQ(offer.playButton().accessibilityLabel(), "Play audio track");
  // Clears what was heard before the pause, so the next reading covers the paused time alone.
  device->clearPlayedOutput();
  device->advance(0.3);
  played = device->playedOutput();
  // A paused player may deliver no samples or silent ones; both count as quiet.
  EXPECT_TRUE(played.empty() || testsupport::rms(played[0]) < 1e-4);

  // The slider moves the position to its whole second, without playing.
  offer.timeSlider().setValue(0.7);
  // Sent by hand, as a person's drag would send it, so that the offer acts on the new value.
  offer.timeSlider().sendActions(ValueChanged);
  // The value is cut to its second and not rounded, which would give 1.
  EXPECT_EQ(player.progressTime(), 0.0) << "0.7 s is still second 0, where it stands";
  EXPECT_FALSE(player.isPlaying());

  // Playing on, the end stops it, rewinds it and shows the whole length left.
  ASSERT_TRUE(driver.tap(offer.playButton()));
  // The whole length reaches the end from whatever position playback resumed at.
  device->advance(player.duration());
  // The end is noticed through the run loop, not inside advance(), so it is waited for.
  ASSERT_TRUE(waitFor([&] { return !grid->audioPreview().isPlaying(); }, 10));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.progressTime(), 0.0);
  EXPECT_EQ(offer.playButton().accessibilityLabel(), "Play audio track");
  // The minus sign marks time left, so the rewound player shows its whole length again and not
  // zero.
  EXPECT_TRUE(offer.currentTimeLabel().text().startsWith("-00:0"));

  // Done drops the player and its files.
  grid->didPressDoneButton();
  driver.finishAnimations();
  // The player reference taken earlier is no longer valid from here on.
  EXPECT_EQ(grid->audioPreview().player(), nullptr);
}
