// Screenshots of the feed screen in a real window, built by the program's own feed
// wiring: three posts (one collaborative, one promoted) and a post playing its video
// streamed from an HTTPS stand-in. Not a test: run it through scripts/shots.
#include "SonbrixKit/comments/SBCommentsFeature.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/core/records/SBMediaPostMusic.h"
#include "SonbrixKit/feed/SBFeedFeature.h"
#include "SonbrixKit/feed/SBFeedIntroTopUsersController.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedUserRow.h"
#include "SonbrixKit/feed/SBFeedUsersViewController.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/people/SBPeopleFeature.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewController.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBFeedUsersModel.h"
#include "SonbrixKit/social/viewmodels/SBDataSource.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/shots/ShotFile.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/EncodedPictures.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"
#include "tests/support/VideoFixtures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Used for both the encoded sound and the output's format, so that the two agree.
constexpr double sampleRate = 48000;

// A feed whose one page is given.
class ShownPosts : public SBFeedModel {
 public:
  explicit ShownPosts(QVariantList page) : SBFeedModel(nullptr, QStringLiteral("Feed")), page_(std::move(page)) {}
  platform::reactive::Signal next() override { return platform::reactive::Signal::value(page_); }
  // next gives the same page each time, so true here would let the list ask again and grow past
  // the row counts the tests wait for.
  bool hasMore() const override { return false; }

 private:
  QVariantList page_;
};

// SetUp serves the video, the song's art and the posters; post builds records that point at them,
// and showFeed pushes three of those and returns the screen. Members are built in the order
// declared: the server takes the identity's address, the output takes the device, the manager
// takes root and the driver takes the window.
class FeedScreenShots : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    // Comes before any request: the server answers over HTTPS with this identity, and a client
    // that did not trust its authority would refuse the connection.
    identity.trustAuthority();
    server.serve(QStringLiteral("/videos/duet.mov"), videoBytes());
    server.serve(QStringLiteral("/art/song.png"), testsupport::encodedPicture({64, 64}, "PNG", QColor(220, 170, 40)));
    // The addresses have to match the ids given to post: index 0 is served as /thumbs/p1.png, and
    // the post "p1" asks for just that. A post with an id beyond p3 needs another colour here.
    const QList<QColor> posters{QColor(70, 110, 160), QColor(150, 90, 60), QColor(90, 140, 90)};
    for (int index = 0; index < posters.size(); ++index) {
      server.serve(QStringLiteral("/thumbs/p%1.png").arg(index + 1),
                   testsupport::encodedPicture({64, 64}, "PNG", posters[index]));
    }
    platform::media::AudioOutput::setDefaultOutput(output);
    SBFeedFeature::install();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    showOnDisplay(host, window);
  }
  void TearDown() override {
    manager->dismissAll();
    // Lets the dismissal run while the host is still there. The default output and the screen
    // table are shared by the whole process, so they are cleared for the next test.
    testsupport::runLoopFor(0.2);
    host.reset();
    platform::media::AudioOutput::setDefaultOutput(nullptr);
    SBScreenTable::shared().reset();
  }
  void shoot(const QString& name) { saveSettledShot(driver, *window, *host, name); }
  // Writes picture and sound as separate files, joins them into one and returns its bytes, so the
  // server needs no file afterwards. The checks are EXPECT because GoogleTest's ASSERT cannot be
  // used in a function that returns a value.
  QByteArray videoBytes() {
    testsupport::VideoSpec spec;
    spec.size = QSize(64, 64);
    spec.framesPerSecond = 2;
    spec.keyFrameInterval = 2;
    // Twelve frames at two a second last six seconds, the same as the sound written below: 6 times
    // 48000 is 288000 sample frames.
    spec.frameColours = testsupport::distinctColours(12);
    const QString picture = home.path() + "/duet-picture.mov";
    testsupport::writeVideoFile(picture, spec);
    const QString sound = home.path() + "/duet-sound.m4a";
    testsupport::writeSineFile(sound,
                               {platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, sampleRate, 2},
                               std::llround(6 * sampleRate));
    const QString both = home.path() + "/duet.mov";
    EXPECT_TRUE(testsupport::muxTracks({picture, sound}, both, "mov"));
    QFile file(both);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  // owner serves as both the profile's id and its username. The video is the same for each post
  // and only the poster depends on id, so the id has to be one that SetUp serves a poster for.
  std::shared_ptr<SBMediaPost> post(const QString& id, const QString& owner, const QString& caption) const {
    auto record = std::make_shared<SBMediaPost>();
    record->id = id;
    record->profileID = owner;
    record->setUsername(owner);
    record->postType = QStringLiteral("video");
    record->featured = true;
    record->aspectRatio = 1;
    record->setCaption(caption);
    record->setLikesCount(12);
    record->viewsCount = 340;
    record->videoUrl = server.url(QStringLiteral("/videos/duet.mov"));
    record->thumbnailUrl = server.url(QStringLiteral("/thumbs/%1.png").arg(id));
    return record;
  }
  // Builds three posts that each show another part of the cell: the first has collaborators and a
  // song, the second a promoting user, the third a mention, hashtags and a comment count. Returns
  // null when the feed's screen does not appear, which the caller has to check.
  std::shared_ptr<SBFeedViewController> showFeed() {
    auto collaborative = post("p1", "anna", "Our four-part harmony, recorded in four kitchens");
    collaborative->collaborative = true;
    for (const char* name : {"anna", "ben", "chloe", "dev"}) {
      auto collaborator = SBCollaborator::withProfileID(QString::fromLatin1(name));
      collaborator->username = QString::fromLatin1(name);
      collaborative->collaborators << collaborator;
    }
    auto song = std::make_shared<SBMediaPostMusic>();
    song->trackId = QStringLiteral("t1");
    song->artistName = QStringLiteral("The Kitchen Four");
    song->trackName = QStringLiteral("Harmony in Four");
    song->artworkUrl100 = server.url(QStringLiteral("/art/song.png"));
    collaborative->setMusic(song);
    auto promoted = post("p2", "marco", "Bass line for the weekend jam");
    promoted->promoted = true;
    promoted->promotingUser = std::make_shared<SBMediaPostCommentMention>();
    promoted->promotingUser->setUsername(QStringLiteral("lena"));
    const auto plain = post("p3", "sofia", {});
    // The text names the user by id, @u9, and the mention added below pairs that id with a
    // username.
    plain->descriptionMentions = QStringLiteral("First take with @u9, be kind #acoustic #firsttake");
    auto mention = std::make_shared<SBMediaPostCommentMention>();
    mention->setUserID(QStringLiteral("u9"));
    mention->setUsername(QStringLiteral("lena"));
    plain->mentions << mention;
    plain->totalComments = 12;
    QVariantList page;
    for (const auto& record : {collaborative, promoted, plain}) {
      page << QVariant::fromValue<std::shared_ptr<SBBaseModel>>(
          std::make_shared<SBFeedPostModel>(record, nullptr, false));
    }
    manager->pushViewModel(SBFeedViewModel::create(std::make_shared<ShownPosts>(page), manager));
    // Two controllers are the blank first one and the feed. A wait that runs out is not fatal
    // here: back() is then still the blank controller, the cast gives null, the next wait cannot
    // succeed and the caller gets null.
    testsupport::runLoopUntil([&] { return root->viewControllers().size() == 2; });
    auto screen = std::dynamic_pointer_cast<SBFeedViewController>(root->viewControllers().back());
    testsupport::runLoopUntil(
        [&] { return screen && screen->tableView().dataSource()->numberOfRows(screen->tableView(), 0) == 3; });
    return screen;
  }

  testsupport::TestTlsIdentity identity;
  testsupport::LocalHttpServer server{&identity};
  std::shared_ptr<platform::audio::NullAudioDevice> device = std::make_shared<platform::audio::NullAudioDevice>();
  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, platform::media::AudioOutputFormat{sampleRate, 2, 480});
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  platform::ui::TestDriver driver{*window};
  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(FeedScreenShots, ThreePostsAndOnePlaying) {
  const auto screen = showFeed();
  ASSERT_TRUE(screen);
  shoot(QStringLiteral("feed-three-posts"));
  screen->tableView().setContentOffset({0, 560});
  shoot(QStringLiteral("feed-promoted-post"));

  const QRectF third = screen->tableView().rectForRow({0, 2});
  // Puts the third row's bottom edge on the table's bottom edge: with a row ending at 1700 and a
  // table 600 high, the offset would be 1100, which shows 1100 to 1700.
  screen->tableView().setContentOffset({0, third.bottom() - screen->tableView().bounds().height()});
  shoot(QStringLiteral("feed-caption-and-comments"));

  screen->tableView().setContentOffset({0, 0});
  // The first row may have scrolled out of sight, so layout is run to have its cell in place
  // before the adapter is asked for it.
  window->layoutIfNeeded();
  const auto& dataSource = screen->adapter().configuration()->dataSource();
  auto* cell = dynamic_cast<SBFeedPostTableViewCell*>(
      screen->adapter().cellForModelToDisplay(dataSource->itemAtIndexPath({0, 0})));
  ASSERT_NE(cell, nullptr);
  // Starts playback without a tap; the same call made again further down pauses it.
  cell->player().startToPlay();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return cell->player().isPlaying(); }));
  // 250 steps of 0.01 s come to 2.5 s, where the sixth half-second colour begins. The run loop
  // then turns for 0.3 s of real time, so that the picture can catch up with the clock.
  for (int step = 0; step < 250; ++step) device->advance(0.01);
  testsupport::runLoopFor(0.3);
  shoot(QStringLiteral("feed-post-playing"));
  cell->player().startToPlay();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !cell->player().isPlaying(); }));
  shoot(QStringLiteral("feed-post-paused-share-overlay"));
  cell->collabsMarqueePressed();
  shoot(QStringLiteral("feed-collaborators-overlay"));
}

TEST_F(FeedScreenShots, TheHomeFeedWithItsRadioButton) {
  auto& settings = SBSettings::sharedInstance();
  // The settings are one shared object that outlives the test, so the switch is set before the
  // screen is made and turned off again at the end.
  settings.setDisplayStreaming(true);
  auto home = SBFeedViewController::create(SBFeedViewModel::create(
      std::make_shared<ShownPosts>(QVariantList{QVariant::fromValue<std::shared_ptr<SBBaseModel>>(
          std::make_shared<SBFeedPostModel>(post("p3", "sofia", "First take"), nullptr, false))}),
      manager));
  home->setIsMainUserFeed(true);
  root->setViewControllers({home}, false);
  testsupport::runLoopUntil([&] { return home->tableView().dataSource()->numberOfRows(home->tableView(), 0) == 1; });
  shoot(QStringLiteral("feed-home-radio-button"));
  settings.setDisplayStreaming(false);
}

// A first page of artists, there at once.
class ShownArtists : public SBAsyncModel {
 public:
  explicit ShownArtists(QVariantList page) : page_(std::move(page)) {}
  platform::reactive::Signal next() override { return platform::reactive::Signal::value(page_); }

 private:
  QVariantList page_;
};

TEST_F(FeedScreenShots, TheTopUsersIntro) {
  QVariantList artists;
  const QList<QColor> pictures{QColor(200, 90, 80),   QColor(80, 140, 200), QColor(230, 190, 70), QColor(90, 170, 120),
                               QColor(150, 100, 190), QColor(60, 60, 70),   QColor(220, 130, 170)};
  // Eight artists but seven pictures: the last, a7, gets no address and shows how the screen looks
  // without one.
  for (int index = 0; index < 8; ++index) {
    auto artist = SBCollaborator::withProfileID(QStringLiteral("a%1").arg(index));
    if (index < pictures.size()) {
      const QString path = QStringLiteral("/artists/a%1.png").arg(index);
      server.serve(path, testsupport::encodedPicture({64, 64}, "PNG", pictures[index]));
      artist->profileImageUrl = server.url(path);
    }
    artists << QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(
        std::make_shared<SBUserViewModel>(SBUserModel::fromCollaborator(*artist, nullptr), manager));
  }
  root->present(SBFeedIntroTopUsersController::create(std::make_shared<ShownArtists>(artists)), false);
  // No condition is waited for here: half a second of run loop gives the presentation and the
  // pictures time to arrive.
  testsupport::runLoopFor(0.5);
  shoot(QStringLiteral("feed-top-users-intro"));
}

// A post's likers: user rows with picture, name and follow button, and one user's card.
TEST_F(FeedScreenShots, ThePostsLikersAndAUsersCard) {
  SBPeopleFeature::install();
  SBCommentsFeature::install();
  struct Liker {
    const char* name;
    QColor picture;
    bool followed;
  };
  QVariantList users;
  int index = 0;
  // Three cases: a picture and followed, a picture and not followed, and neither. The invalid
  // QColor() stands for having no picture, and isValid catches it.
  for (const Liker& liker : {Liker{"bea", QColor(61, 122, 184), true}, Liker{"carl", QColor(242, 177, 52), false},
                             Liker{"dora", QColor(), false}}) {
    // index goes up first and is used again for the picture's path, so the ids run from u1 to u3
    // and u2's picture is /likers/2.png.
    auto user = std::make_shared<SBUserModel>(nullptr, QStringLiteral("u%1").arg(++index), liker.followed);
    user->setUsername(QString::fromLatin1(liker.name));
    if (liker.picture.isValid()) {
      const QString path = QStringLiteral("/likers/%1.png").arg(index);
      server.serve(path, testsupport::encodedPicture({64, 64}, "PNG", liker.picture));
      user->setProfileImageUrl(server.url(path));
    }
    users << QVariant::fromValue<std::shared_ptr<SBBaseModel>>(user);
  }
  const auto likers = std::make_shared<SBFeedUsersViewModel>(SBFeedUsersModel::withUsers(users, nullptr), manager,
                                                             QStringLiteral("Likes"));
  // Created directly and not pushed through the manager, so the test holds the screen and can wait
  // for its three rows.
  const auto list = SBFeedUsersViewController::create(likers);
  root->setViewControllers({list}, false);
  testsupport::runLoopUntil([&] { return list->tableView().numberOfRows(0) == 3; });
  testsupport::runLoopFor(0.5);
  shoot(QStringLiteral("people-likers"));

  // Has to be read as the base type it was stored under and then cast down. The card gets the same
  // user object as the list, not a copy.
  const auto bea = std::dynamic_pointer_cast<SBUserModel>(users.front().value<std::shared_ptr<SBBaseModel>>());
  root->present(
      SBUserViewController::create(SBProfileViewModel::create(SBProfileModel::forUser(bea, nullptr), manager)), false);
  testsupport::runLoopFor(0.5);
  shoot(QStringLiteral("people-user-card"));
}

}  // namespace
