// The feed screen over a whole session against the service's HTTPS stand-in: pages
// of posts, a like, an inline video and a repost to Instagram, as a person on the
// Feed tab meets them.
#include "SonbrixKit/comments/SBCommentsFeature.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/feed/SBFeedFeature.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/share/SBInstagramActivity.h"
#include "SonbrixKit/share/SBInstagramShareActivityViewController.h"
#include "SonbrixKit/share/SBShareConnect.h"
#include "SonbrixKit/share/SBShareFeature.h"
#include "SonbrixKit/social/models/SBRequestFeedModel.h"
#include "SonbrixKit/social/viewmodels/SBDataSource.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBCircularProgressView.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioOutput.h"
#include "platform/photos/FetchResult.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/core/api/RecordedEvents.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

// The device output and the generated tone share this rate, so six seconds of sound is exactly
// 288000 sample frames.
constexpr double sampleRate = 48000;
// Each picture stays up for half a second, so moving the clock on by one second passes two of
// them.
constexpr int framesPerSecond = 2;
constexpr int videoSeconds = 6;

class FeedStandInTest : public ShareStandInTest {
 protected:
  // The null device becomes the default output before any screen exists, so the feed's players
  // find it when they are made. The base class and the members below are complete by the time this
  // body runs, which lets videoBytes() write into the temporary home and lets the server take the
  // result.
  FeedStandInTest() {
    SBFeedFeature::install();
    SBCommentsFeature::install();
    device->setLatencies(0.002, 0.005);
    platform::media::AudioOutput::setDefaultOutput(output);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    server.serve(QStringLiteral("/videos/post.mov"), videoBytes());
  }
  // Whatever is still presented is dismissed first, while the stack and its window exist. The
  // default output is cleared after that, so no later test plays through this fixture's device,
  // and the shared screen table is emptied because it outlives the fixture.
  ~FeedStandInTest() override {
    manager->dismissAll();
    root.reset();
    window.reset();
    platform::media::AudioOutput::setDefaultOutput(nullptr);
    SBScreenTable::shared().reset();
  }

  // A video of distinct colours, two a second, over a tone.
  QByteArray videoBytes() {
    testsupport::VideoSpec spec;
    spec.size = QSize(32, 32);
    spec.framesPerSecond = framesPerSecond;
    spec.keyFrameInterval = 2;
    // One colour per frame, 6 × 2 = 12 in all, so any two frames can be told apart by a single
    // pixel.
    spec.frameColours = testsupport::distinctColours(videoSeconds * framesPerSecond);
    const QString picture = home.path() + "/feed-picture.mov";
    testsupport::writeVideoFile(picture, spec);
    const QString sound = home.path() + "/feed-sound.m4a";
    // The tone is as long as the picture: 6 s × 48000 gives 288000 frames, in stereo AAC.
    testsupport::writeSineFile(sound,
                               {platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, sampleRate, 2},
                               std::llround(videoSeconds * sampleRate));
    const QString both = home.path() + "/feed-post.mov";
    // The checks here are EXPECT and not ASSERT because gtest's ASSERT macros return without a
    // value, which a function returning bytes cannot do.
    EXPECT_TRUE(testsupport::muxTracks({picture, sound}, both, "mov"));
    QFile file(both);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  // The id also goes into the caption and the page address, so a test can find one post on screen
  // by its text, as in "Duet take p1". Tests that need another kind of post change or add single
  // keys on the object this returns.
  static QJsonObject videoPost(const QString& id, const QUrl& videoUrl) {
    return QJsonObject{{"videoID", id},
                       {"profileID", "ben"},
                       {"username", "ben"},
                       {"postType", "video"},
                       {"description", "Duet take " + id},
                       {"featured", true},
                       {"pageUrl", "https://sonbrix.test/p/" + id},
                       {"videoUrl", videoUrl.toString()}};
  }
  // A page of video posts by "ben", followed by another when `after` is given.
  QByteArray page(const QStringList& ids, std::optional<int> after) const {
    QJsonArray posts;
    // All the posts of a page point at the same video, so one served file is enough for any number
    // of them.
    for (const QString& id : ids) posts.append(videoPost(id, server.url("/videos/post.mov")));
    return pageOf(posts, after);
  }
  static QByteArray pageOf(const QJsonArray& posts, std::optional<int> after = std::nullopt) {
    QJsonObject body{{"data", posts}};
    // The pagination object is left out altogether when no cursor is given; that marks the last
    // page. With `after` 3 the body gains {"cursors":{"after":3}} under "pagination".
    if (after) body.insert("pagination", QJsonObject{{"cursors", QJsonObject{{"after", *after}}}});
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
  }

  // Pushes a popular-posts feed and waits for it to land on the stack. The stack must hold only
  // its empty first controller beforehand: with an older feed still there the count is already 2
  // and the wait could end on the wrong screen. If the push never happens, the last controller is
  // that plain one and the cast returns null, which callers check.
  std::shared_ptr<SBFeedViewController> openFeed() {
    auto popular = std::make_shared<SBRequestFeedModel>(
        sessionModel, QStringLiteral("Feed"),
        [](const SBSonbrixManager& service) { return service.popularPosts(std::nullopt, false); });
    manager->pushViewModel(SBFeedViewModel::create(popular, manager, QStringLiteral("Feed")));
    testsupport::runLoopUntil([&] { return root->viewControllers().size() == 2; });
    return std::dynamic_pointer_cast<SBFeedViewController>(root->viewControllers().back());
  }
  // The rows the table shows, not those its data source holds: the table reloads a
  // turn of the main loop after a page arrives, and only then has cells for it.
  static int rows(SBFeedViewController& screen) {
    screen.tableView().layoutIfNeeded();
    return screen.tableView().numberOfRows(0);
  }
  // Goes from the row to the data source's item and from there to the cell the adapter shows for
  // it. The result is null when that cell is not a feed post cell, and a cell should be looked up
  // again after scrolling, since table cells are reused.
  static SBFeedPostTableViewCell* cellAt(SBFeedViewController& screen, int row) {
    const auto& dataSource = screen.adapter().configuration()->dataSource();
    return dynamic_cast<SBFeedPostTableViewCell*>(
        screen.adapter().cellForModelToDisplay(dataSource->itemAtIndexPath({0, row})));
  }
  void advance(double seconds) {
    // The clock moves in 10 ms steps, 480 frames at this rate. The small margin absorbs rounding
    // in the running sum: a total that falls a hair short of the target would otherwise cost one
    // step too many.
    for (double done = 0; done < seconds - 1e-9; done += 0.01) device->advance(0.01);
  }
  // Draws the player into an image and samples one pixel of it, at (60, 75) for a 100 by 100
  // image. Multiplying before the integer division keeps the point in proportion, and both
  // fractions are below one, so it lies inside any image that is not empty.
  static QColor shownColour(SBPlayer& player) {
    const QImage image = platform::ui::Renderer::image(player);
    return image.pixelColor(image.width() * 3 / 5, image.height() * 3 / 4);
  }

  // What is presented over the feed's stack; null when nothing is.
  platform::ui::ViewController* presented() const {
    // With nothing presented the window answers with its root controller, so that case is turned
    // into null here.
    auto* top = window->topPresentedViewController();
    return top == root.get() ? nullptr : top;
  }
  // Opens the feed on `posts` and the share sheet of its first post.
  platform::ui::ActivityViewController* shareSheetOfFirstPost(const QJsonArray& posts) {
    server.serve(QStringLiteral("/api/config"), R"({"id":"app-1"})");
    server.serve(QStringLiteral("/api/posts/popular"), pageOf(posts));
    // Kept in a member so the screen stays alive while the test works with the sheet over it. A
    // second call in the same test replaces it, and needs the earlier feed popped first.
    feed = openFeed();
    EXPECT_TRUE(feed && testsupport::runLoopUntil([&] { return rows(*feed) == posts.size(); }));
    if (!feed || rows(*feed) == 0) return nullptr;
    window->layoutIfNeeded();
    // The option is chosen on the cell directly, without a tap, so the result does not depend on
    // where the cell's share button is.
    cellAt(*feed, 0)->shareOptionSelected(SBFeedPostTableViewCell::moreShareOption);
    platform::ui::ActivityViewController* sheet = nullptr;
    // The condition stores what it finds on each poll, so after a successful wait `sheet` is the
    // presented share sheet, and after a failed one it is null.
    EXPECT_TRUE(testsupport::runLoopUntil(
        [&] { return (sheet = dynamic_cast<platform::ui::ActivityViewController*>(presented())) != nullptr; }));
    // The sheet is brought to rest before a caller looks for its entries and taps them.
    driver.finishAnimations();
    return sheet;
  }
  static QList<platform::photos::PhotoAsset> savedItems() {
    // The library is shared by the whole process, so it is reloaded before it is read and an item
    // saved a moment ago is counted.
    platform::photos::PhotoLibrary::shared().reload();
    const auto assets = platform::photos::PhotoLibrary::shared().fetchAssets();
    QList<platform::photos::PhotoAsset> items;
    for (int index = 0; index < assets->count(); ++index) items << *assets->objectAtIndex(index);
    return items;
  }
  // The repost's working file has a fixed name in the share directory and only the extension
  // differs. The tests ask for mp4 after a video and png after a photo, to see that nothing stays
  // there.
  static QString repostFile(const char* extension) {
    return SBShareConnect::URLForDocumentDirectoryForShare().toLocalFile() + "/SonbrixInstagramRepost." + extension;
  }

  std::shared_ptr<SBFeedViewController> feed;
  // Members are built in the order written here, and the later ones need the earlier: the output
  // takes the device, the manager takes the root, and the driver refers to the window.
  std::shared_ptr<platform::audio::NullAudioDevice> device = std::make_shared<platform::audio::NullAudioDevice>();
  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, platform::media::AudioOutputFormat{sampleRate, 2, 480});
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  // The stack starts with one empty controller, so a size of 1 means no feed is open and 2 means
  // one is.
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  platform::ui::TestDriver driver{*window};
};

TEST_F(FeedStandInTest, PagesALikeAndAnInlineVideo) {
  signIn();
  // The two answers are given in order. The first carries a cursor and the second none, so the
  // list grows from three rows to five and then has no further page to ask for.
  server.serveInTurn(QStringLiteral("/api/posts/popular"),
                     {{200, page({"p1", "p2", "p3"}, 3)}, {200, page({"p4", "p5"}, std::nullopt)}});
  server.serve(QStringLiteral("/api/posts/p1/likes"), R"({"likesCount":1})");
  server.serve(QStringLiteral("/api/config"), R"({"id":"app-1"})");

  const auto screen = openFeed();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return rows(*screen) == 3; })) << "the first page appears";
  window->layoutIfNeeded();
  ASSERT_NE(driver.find(QStringLiteral("ben Duet take p1")), nullptr) << "the caption, after its owner";

  ASSERT_TRUE(driver.scroll(screen->tableView(), {0, 20000}));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return rows(*screen) == 5; })) << "scrolling to the end loads more";
  // The cursor was a number in the first page's JSON and comes back as the text of a query
  // parameter.
  EXPECT_EQ(server.lastParameter(QStringLiteral("/api/posts/popular"), QStringLiteral("after")), "3");

  // Back at the top and laid out, the first row has a cell again; the cell is fetched only now
  // because scrolling away may have given it to another post.
  screen->tableView().setContentOffset({0, 0});
  window->layoutIfNeeded();
  auto* first = cellAt(*screen, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(driver.tap(first->likeButton()));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return first->likeButton().isSelected(); })) << "the like is shown";
  // The button may change before the request arrives, so the server's count gets a wait of its
  // own. Exactly one request is expected for one tap.
  EXPECT_TRUE(testsupport::runLoopUntil([&] {
    return server.requestCount(QStringLiteral("/api/posts/p1/likes")) == 1;
  })) << "and reached the service";
  // One like takes the singular; the served count is 1.
  EXPECT_EQ(first->likesLabel().attributedText().string(), "1 Like");

  first->player().startToPlay();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return first->player().isPlaying(); })) << "the video plays inline";
  // The colour is read before the clock moves. One second later the video is two frames further
  // on, and as no two frames share a colour the sample has to differ.
  const QColor before = shownColour(first->player());
  advance(1.0);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return shownColour(first->player()) != before; }))
      << "its picture advances with the sound device's clock";
  EXPECT_TRUE(first->mediaOptionsView().isHidden()) << "the share overlay stays away while playing";
}

// The program's share wiring with the photo library open to it, Instagram installed,
// and outside addresses recorded instead of opened.
class FeedRepostTest : public FeedStandInTest {
 protected:
  // The permission is written before the shared library is reset, so the library made afterwards
  // starts out authorized. The clipboard gets a known text, which lets a test tell a copied
  // caption from an untouched clipboard.
  FeedRepostTest() {
    SBShareFeature::install();
    platform::foundation::UserDefaults::standard().setInteger(
        static_cast<int>(platform::photos::AuthorizationStatus::Authorized),
        platform::photos::PhotoLibrary::authorizationStatusKey);
    platform::photos::PhotoLibrary::resetShared();
    auto& application = platform::ui::Application::shared();
    application.setOpenableSchemes({QStringLiteral("instagram")});
    // The opener holds a pointer to this fixture and reports success for each address, so the code
    // under test carries on as if Instagram had opened.
    application.setURLOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    signIn();
  }
  // The application is reset here, before `opened` is destroyed, because its opener still appends
  // to that list. Resetting the library drops the permission state it was built with.
  ~FeedRepostTest() override {
    platform::photos::PhotoLibrary::resetShared();
    platform::ui::Application::resetShared();
  }

  // Looks only at what the root presents itself, so the card is still found while an alert lies
  // over it; presented() would return the alert then.
  SBInstagramShareActivityViewController* repostCard() const {
    return dynamic_cast<SBInstagramShareActivityViewController*>(root->presentedViewController());
  }
  platform::ui::AlertController* alertOverCard() const {
    auto* card = repostCard();
    return card ? dynamic_cast<platform::ui::AlertController*>(card->presentedViewController()) : nullptr;
  }

  // Addresses the application was asked to open, in the order they came.
  QList<QUrl> opened;
};

TEST_F(FeedRepostTest, TheShareSheetsInstagramEntryDownloadsSavesConfirmsAndOpensInstagramWithTheCaption) {
  auto* sheet = shareSheetOfFirstPost({videoPost("p1", server.url("/videos/post.mov"))});
  ASSERT_TRUE(sheet);
  ASSERT_NE(driver.find(QStringLiteral("Instagram")), nullptr) << "the sheet offers the repost";
  ASSERT_TRUE(driver.tap(QStringLiteral("Instagram")));
  // The alert comes last in the chain of download and save, so once it shows, the progress, the
  // library and the working file can be checked without further waiting.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return alertOverCard() != nullptr; })) << "the confirmation shows";
  EXPECT_EQ(repostCard()->progressView().progress(), 1) << "the download's progress reached the ring";
  EXPECT_EQ(alertOverCard()->title(), "Instagram Video");
  EXPECT_TRUE(alertOverCard()->message().startsWith("Your repost video has been saved to the camera roll."));
  const auto saved = savedItems();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved.first().mediaType, platform::photos::AssetMediaType::Video);
  EXPECT_FALSE(QFile::exists(repostFile("mp4"))) << "the download is removed once saved";
  EXPECT_EQ(eventsOnceThere(*analytics, "FEEDREPOST"), (QList<QVariantMap>{{{"Destination", "INSTAGRAMREPOST"}}}));
  EXPECT_EQ(eventsOnceThere(*analytics, "[SB]Shared post"),
            (QList<QVariantMap>{{{"Destination", SBInstagramActivity::postToInstagramType}, {"#Collaborators", 0}}}));
  EXPECT_TRUE(opened.isEmpty()) << "Instagram waits for the confirmation";

  ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
  // Both conditions are waited for together, as the address may be opened before the card has
  // finished leaving.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !opened.isEmpty() && !presented(); }))
      << "Instagram opens and the card goes";
  // The saved item's identifier travels as a query value, so its reserved characters are
  // percent-encoded: a "/" becomes "%2F". Strict parsing takes the string as it is, without Qt's
  // tolerant repairs.
  EXPECT_EQ(opened, QList<QUrl>{QUrl("instagram://library?AssetPath=" +
                                         QString::fromLatin1(QUrl::toPercentEncoding(saved.first().localIdentifier)),
                                     QUrl::StrictMode)});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "#repost");
}

TEST_F(FeedRepostTest, APhotoPostIsSavedAsAPicture) {
  QImage picture(40, 30, QImage::Format_RGB32);
  // One colour fills the picture and PNG loses nothing, so the saved file can be compared exactly
  // at any pixel.
  picture.fill(QColor(20, 160, 90));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  server.serve(QStringLiteral("/photos/post.png"), png);
  // The photo's address stays under "videoUrl", where the helper puts it; only the post type tells
  // the two kinds apart.
  QJsonObject photo = videoPost("p2", server.url("/photos/post.png"));
  photo.insert("postType", "photo");

  ASSERT_TRUE(shareSheetOfFirstPost({photo}));
  ASSERT_TRUE(driver.tap(QStringLiteral("Instagram")));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return alertOverCard() != nullptr; }));
  EXPECT_EQ(alertOverCard()->title(), "Instagram Video") << "the one confirmation text, for photos too";
  const auto saved = savedItems();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved.first().mediaType, platform::photos::AssetMediaType::Image);
  EXPECT_EQ(QImage(saved.first().filePath).pixelColor(5, 5), QColor(20, 160, 90));
  EXPECT_FALSE(QFile::exists(repostFile("png")));
}

TEST_F(FeedRepostTest, ACollaborationOffersNoRepostAndRefusedPhotosOrCancelLeaveNothingBehind) {
  QJsonObject collaboration = videoPost("p3", server.url("/videos/post.mov"));
  // This flag is the only difference from the ordinary video post whose sheet does offer
  // Instagram.
  collaboration.insert("collaborative", true);
  auto* sheet = shareSheetOfFirstPost({collaboration});
  ASSERT_TRUE(sheet);
  EXPECT_EQ(driver.find(QStringLiteral("Instagram")), nullptr);
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !presented(); }));
  // The first feed has to leave the stack before the next one opens, because openFeed() takes a
  // size of two as the sign that its own screen has arrived.
  manager->pop();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return root->viewControllers().size() == 1; }));

  // The fixture started out authorized, so the refusal is written over that and the library reset
  // again to take it up.
  platform::foundation::UserDefaults::standard().setInteger(
      static_cast<int>(platform::photos::AuthorizationStatus::Denied),
      platform::photos::PhotoLibrary::authorizationStatusKey);
  platform::photos::PhotoLibrary::resetShared();
  ASSERT_TRUE(shareSheetOfFirstPost({videoPost("p1", server.url("/videos/post.mov"))}));
  ASSERT_TRUE(driver.tap(QStringLiteral("Instagram")));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return alertOverCard() != nullptr; }));
  EXPECT_EQ(alertOverCard()->title(), "Photos");
  EXPECT_EQ(server.requestCount(QStringLiteral("/videos/post.mov")), 0) << "nothing is downloaded";
  ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
  // Closing the alert must not close the card below it, so the alert's absence is waited for first
  // and the card looked for after.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return alertOverCard() == nullptr; }));
  ASSERT_NE(repostCard(), nullptr) << "the card stays until Cancel";
  ASSERT_TRUE(driver.tap(repostCard()->cancelButton()));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !presented(); }));
  EXPECT_TRUE(savedItems().isEmpty());
  EXPECT_TRUE(opened.isEmpty());
  // Still the text set by the fixture, so no caption was copied on the refused path.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  EXPECT_TRUE(analytics->events("FEEDREPOST").isEmpty());
}

}  // namespace
}  // namespace sonbrixtest
