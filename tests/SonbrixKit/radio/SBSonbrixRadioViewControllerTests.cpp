// The radio screens as a person reaches them: the social root opens the radio for the
// display request the feed posts, over a playlist whose posts' sound is served as HLS
// over HTTPS on 127.0.0.1 and heard on a null device on a virtual clock.
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/radio/SBRadioFeature.h"
#include "SonbrixKit/radio/SBSonbrixRadioActionHeaderCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioBarView.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayListCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "SonbrixKit/radio/SBSonbrixRadioView.h"
#include "SonbrixKit/radio/SBSonbrixRadioViewController.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/radio/RadioStreamTest.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"
#include "tests/support/RunLoop.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using platform::ui::NavigationController;
using sonbrixtest::ProviderAnswer;
using sonbrixtest::RadioPost;

namespace {

// The same name goes into the environment and into publishPosts(), so the radio asks for the
// streams under the path where they are served.
constexpr auto screenStreamingBucket = "radio-media";

// Puts the social root into a window for a signed-in user. A test sets the settings and the
// playlist's answer first, opens the radio with openRadio(), then taps through the driver and lets
// playUntil() move the models, the sound and the screen's timers together. Settings, player and
// screen table belong to the process, so they are reset around a test.
class SBSonbrixRadioScreenTest : public sonbrixtest::SocialModelTest, public sonbrixtest::RadioStage {
 protected:
  SBSonbrixRadioScreenTest() {
    // The environment is in place before the settings and the player are reset, so their
    // successors start with this server, bucket and official account.
    qputenv("VOCALYNE_SONBRIX_STREAMINGHOST", QStringLiteral("127.0.0.1:%1").arg(server.url("/").port()).toUtf8());
    qputenv("VOCALYNE_SONBRIX_STREAMINGBUCKET", screenStreamingBucket);
    qputenv("VOCALYNE_SONBRIX_OFFICIALACCOUNTPROFILEID", "official");
    SBSettings::resetSharedInstance();
    SBRadioFeature::resetRadioPlayer();
    signIn("me");
    window->makeKeyAndVisible();
    root = SBSonbrixTabBarController::create(sessionModel);
    window->setRootViewController(root);
  }
  ~SBSonbrixRadioScreenTest() override {
    // The screens go before the player and the environment: taking the root off the window and
    // dropping it lets go of the radio screen while the player it uses still exists.
    window->setRootViewController(nullptr);
    root.reset();
    SBRadioFeature::resetRadioPlayer();
    SBScreenTable::shared().reset();
    for (const char* name : {"VOCALYNE_SONBRIX_STREAMINGHOST", "VOCALYNE_SONBRIX_STREAMINGBUCKET",
                             "VOCALYNE_SONBRIX_OFFICIALACCOUNTPROFILEID"}) {
      qunsetenv(name);
    }
  }

  void ownPlaylistOf(const std::vector<RadioPost>& posts) {
    // The answer is chosen by method and path, not by profile, so the same posts come back
    // whichever user's playlist is asked for.
    provider->answer("GET", "playlist/posts", ProviderAnswer::json(publishPosts(posts, screenStreamingBucket)));
  }
  // As the home feed's radio button asks for the radio.
  SBSonbrixRadioViewController* openRadio() {
    // The sender is just the address of a local, valid while post() runs. The screen is looked up
    // right after, so the radio has to be presented within that call; otherwise the result is null
    // and the test's ASSERT stops it.
    int feedScreen = 0;
    platform::foundation::NotificationCenter::defaultCenter().post(SBFeedViewController::displayPlayRadioNotification,
                                                                   &feedScreen);
    return radioScreen();
  }
  // The radio is the first controller of a presented navigation stack. Null means that nothing, or
  // something other than the radio, is presented.
  SBSonbrixRadioViewController* radioScreen() const {
    auto* stack = dynamic_cast<NavigationController*>(root->presentedViewController());
    return stack ? dynamic_cast<SBSonbrixRadioViewController*>(stack->viewControllers().front().get()) : nullptr;
  }
  // Runs the models' clocks and plays on the device's clock until `done` holds,
  // within one bound of wall time.
  bool playUntil(const std::function<bool()>& done, double seconds = 8) {
    // A step runs the models, asks done(), then plays 0.1 s of sound and lets 0.05 s of wall time
    // pass. The default 8 s are thus about 4 s for the screen's timers. It gives up early when the
    // sound cannot move on by the deadline, and asks once more after the last step.
    const QDeadlineTimer deadline = testsupport::patientDeadline();
    for (double played = 0; played < seconds; played += 0.1) {
      run();
      if (done()) return true;
      if (!RadioStage::playFor(0.1, *SBSonbrixRadioViewController::radioPlayer(), deadline)) return false;
      // The wall clock moves at half the device's pace, for the screen's timers.
      testsupport::runLoopUntil([] { return false; }, 0.05);
    }
    run();
    return done();
  }
  QString playingId() const {
    const auto& playing = SBSonbrixRadioViewController::radioPlayer()->modelPlaying();
    return playing ? playing->postModel()->mediaPost()->id : QString();
  }
  // The post ids of each playlist the user saved, in order.
  QList<QStringList> savedLists() const {
    QList<QStringList> saved;
    for (const auto& request : provider->requests()) {
      if (request.method == "POST" && request.path == "playlist/posts") {
        saved.append(request.body.value_or(QVariantMap()).value("postIds").toStringList());
      }
    }
    return saved;
  }
  void saveShot(const QString& name) const {
    // Pictures are written just when the variable names a folder; otherwise this does nothing.
    const QByteArray folder = qgetenv("VOCALYNE_RADIO_SHOTS");
    if (!folder.isEmpty()) driver.saveScreenshot(QString::fromUtf8(folder) + u'/' + name + ".png");
  }

  // What the radio reads and keeps: the library's own settings.
  SBSettings& shared = SBSettings::sharedInstance();
  // Declared before the driver, whose initializer already dereferences it; members are initialized
  // in this order.
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  platform::ui::TestDriver driver{*window};
  std::shared_ptr<SBSonbrixTabBarController> root;
};

TEST_F(SBSonbrixRadioScreenTest, TheFeedsRadioButtonPlaysTheUsersPlaylistAndClosingStopsItKeepingThePlayer) {
  // With these flags set the radio opens straight on the user's own playlist, without the first
  // run that puts the official one in place.
  shared.setDidShowStreamOnboard(true);
  shared.setDidShowStreamPlaylistOnboard(true);
  ownPlaylistOf({{"a", {{2, 440}, {2, 440}}, 0}, {"b", {{2, 660}, {1, 660}}, 0}});
  // A counted reference is kept to compare with the process's player after the screen has closed.
  const auto player = SBSonbrixRadioViewController::radioPlayer();
  SBSonbrixRadioViewController* radio = openRadio();
  ASSERT_TRUE(radio);
  SBSonbrixRadioView& view = radio->radioView();
  ASSERT_TRUE(playUntil([&] { return player->isPlayingItem(); })) << "the first post never started";
  EXPECT_EQ(playingId(), "a");
  EXPECT_EQ(radio->title(), "Now Playing");
  EXPECT_EQ(view.headerPlayListLabel().attributedText().string(), "Playlist: My Playlist");
  // Posts are in section 1; section 0 holds the action row.
  EXPECT_EQ(view.playlistTableView().numberOfRows(1), 2);
  EXPECT_TRUE(radio->navigationItem().rightBarButtonItem()) << "the own playlist offers editing";
  const double start = sound->now();
  // The time labels follow a timer of the wall clock, once a second.
  ASSERT_TRUE(playUntil([&] { return view.currentTimeLabel().text() != "00:00"; }, 3.5)) << "the time stood still";
  // The label is read once and the copy reused, since it may move on. From 00:02, mid(3) takes 02
  // and the slider has to say 00 Minutes, 02 Seconds.
  const QString shown = view.currentTimeLabel().text();
  EXPECT_TRUE(shown == "00:01" || shown == "00:02" || shown == "00:03") << shown.toStdString();
  EXPECT_NE(view.remainingTimeLabel().text(), "-00:00");
  EXPECT_TRUE(view.coverArt().layer().hasAnimation(SBSonbrixRadioView::rotationAnimationKey)) << "the disc stands";
  EXPECT_NEAR(sound->frequencyOver(start + 0.3, start + 1.5), 440, 1);
  EXPECT_EQ(view.timeSlider().accessibilityValue(), QStringLiteral("00 Minutes, %1 Seconds").arg(shown.mid(3)));
  EXPECT_EQ(view.nowPlayingBarView().titleLabel().text(), "Not tagged");
  EXPECT_EQ(view.nowPlayingBarView().artistLabel().text(), "@singer");
  EXPECT_GT(view.nowPlayingBarView().frame().y(), view.bounds().height() - 51) << "the bar shows at the foot";
  saveShot("radio-folded-playing");
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return analytics->events("[SB]Played Radio Song").size() == 1; }));
  const QVariantMap played = analytics->events("[SB]Played Radio Song").first();
  EXPECT_EQ(played.value("postId").toString(), "a");
  EXPECT_EQ(played.value("[SB]SongPlaylistID").toString(), "me");
  EXPECT_EQ(played.value("[SB]Custom Playlist Count").toULongLong(), 2u);

  // Tapping the bar slides the panel open; the animation has to finish before its top can be at 0.
  ASSERT_TRUE(driver.tap(view.nowPlayingBarView()));
  driver.finishAnimations();
  EXPECT_TRUE(radio->nowPlayingShows());
  EXPECT_DOUBLE_EQ(view.nowPlayingView().frame().y(), 0);
  saveShot("radio-open-playing");

  ASSERT_TRUE(driver.tap(view.nextButton()));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return analytics->events("[SB]Duration Radio Song").size() == 1; }));
  // The played time varies with how long the waits above took, so anything from 0.99 to 3.01 s
  // passes.
  EXPECT_NEAR(analytics->events("[SB]Duration Radio Song").first().value("[SB]Time Duration").toDouble(), 2, 1.01);
  // The id changes as soon as next is tapped, before the stream is ready, so the wait asks for
  // playing as well.
  ASSERT_TRUE(playUntil([&] { return playingId() == "b" && player->isPlayingItem(); }));
  const double second = sound->now();
  // A condition that is never true turns playUntil() into one second of plain playing.
  playUntil([] { return false; }, 1);
  EXPECT_NEAR(sound->frequencyOver(second + 0.2, second + 0.9), 660, 1);

  // The same bar position holds two items in turn: with the panel open it folds the panel, and
  // then it closes the radio. It is fetched anew for each press.
  radio->navigationItem().leftBarButtonItem()->trigger();  // "RadioNowPlayingClose" folds the panel
  driver.finishAnimations();
  EXPECT_FALSE(radio->nowPlayingShows());
  radio->navigationItem().leftBarButtonItem()->trigger();  // the close item
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return root->presentedViewController() == nullptr; }));
  EXPECT_FALSE(player->isPlayingItem());
  EXPECT_FALSE(player->modelPlaying());
  EXPECT_EQ(SBSonbrixRadioViewController::radioPlayer(), player) << "the player of the process lives on";
}

TEST_F(SBSonbrixRadioScreenTest, TimesAreWrittenAndSpokenInMinutesAndSeconds) {
  // Seconds are cut, not rounded (59.9 gives 00:59), minutes run past an hour without an hours
  // part (7507 = 125 x 60 + 7 gives 125:07), and a negative time shows as zero.
  const struct {
    double seconds;
    const char* shown;
  } times[] = {{0, "00:00"}, {59.9, "00:59"}, {60, "01:00"}, {3600, "60:00"}, {7507, "125:07"}, {-3, "00:00"}};
  for (const auto& time : times) {
    EXPECT_EQ(SBSonbrixRadioViewController::convertTimeInterval(time.seconds), time.shown) << time.seconds;
  }
  EXPECT_EQ(SBSonbrixRadioViewController::accessibilityLabelForTimeString("03:07"), "03 Minutes, 07 Seconds");
  // A text with more than two parts comes back as it is.
  EXPECT_EQ(SBSonbrixRadioViewController::accessibilityLabelForTimeString("1:02:03"), "1:02:03");
}

TEST_F(SBSonbrixRadioScreenTest, RepeatCyclesNoneAllOneAndIsKept) {
  shared.setDidShowStreamOnboard(true);
  ownPlaylistOf({});
  SBSonbrixRadioViewController* radio = openRadio();
  ASSERT_TRUE(radio);
  radio->didSelectNowPlayingBar();
  driver.finishAnimations();
  platform::ui::Button& repeat = radio->radioView().repeatButton();
  EXPECT_EQ(repeat.accessibilityValue(), "None");
  QStringList heard;
  // Three presses go once round and end at None again, which is stored as 0.
  for (int press = 0; press < 3; ++press) {
    ASSERT_TRUE(driver.tap(repeat));
    heard << repeat.accessibilityValue();
  }
  EXPECT_EQ(heard, QStringList({"All", "One", "None"}));
  EXPECT_EQ(shared.radioPlayerRepeatMode(), 0);
}

TEST_F(SBSonbrixRadioScreenTest, AListWhosePostsAllFailSaysSoAndKeepsNextAndTheListAtHand) {
  shared.setDidShowStreamOnboard(true);
  shared.setDidShowStreamPlaylistOnboard(true);
  // The false makes the streams of both posts unreadable, so skipping forward finds nothing that
  // plays.
  ownPlaylistOf({{"a", {{1, 440}}, 0, false}, {"b", {{1, 660}}, 0, false}});
  SBSonbrixRadioViewController* radio = openRadio();
  ASSERT_TRUE(radio);
  SBSonbrixRadioView& view = radio->radioView();
  // No post gets to play: the models' clocks run, not the sound device's.
  const auto told = [&] {
    // Each look runs the models first, so polling this is what carries the radio past both posts
    // to the alert; null means no alert yet.
    run();
    return dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController());
  };
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return told(); })) << "the radio stopped without a word";
  EXPECT_EQ(told()->message(), "The posts of this playlist cannot be played");
  driver.finishAnimations();
  saveShot("radio-nothing-plays");
  ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
  driver.finishAnimations();
  // The top has to lie less than 51 above the view's bottom edge: the bar is visible but folded.
  const double barTop = view.nowPlayingBarView().frame().y();
  EXPECT_TRUE(barTop < view.bounds().height() && barTop > view.bounds().height() - 51) << "the bar hid: " << barTop;

  // After the failure next still has to change the post, and as the new round fails too, the alert
  // has to come again.
  const QString stoppedOn = playingId();
  ASSERT_TRUE(driver.tap(view.nowPlayingBarView()));
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap(view.nextButton()));
  EXPECT_NE(playingId(), stoppedOn) << "next did not move";
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return told(); })) << "the list was tried again without a word";
  ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
  driver.finishAnimations();
  radio->navigationItem().leftBarButtonItem()->trigger();  // folds the panel over the list again
  driver.finishAnimations();
  platform::ui::TableView& rows = view.playlistTableView();
  rows.layoutIfNeeded();
  ASSERT_EQ(rows.numberOfRows(1), 2);
  // Picks the row whose post is not the current one, so the tap has to change something: with a
  // set up it is row 1, b; otherwise row 0, a.
  const int other = playingId() == "a" ? 1 : 0;
  ASSERT_TRUE(driver.tap(*rows.cellForRow({1, other})));
  EXPECT_EQ(playingId(), other == 0 ? "a" : "b") << "a row of the list did not set its post up";
}

// The row the user asked to remove is found again by its post when the service
// answers, so a post added in the meantime does not make another post go.
TEST_F(SBSonbrixRadioScreenTest, RemovingAPostFromTheRowSheetRemovesThatPostEvenWhenTheListMovedMeanwhile) {
  shared.setDidShowStreamOnboard(true);
  shared.setDidShowStreamPlaylistOnboard(true);
  ownPlaylistOf({{"a", {{4, 440}}, 0}, {"b", {{4, 660}}, 0}});
  provider->answer("POST", "playlist/posts", ProviderAnswer::json("{}"));
  SBSonbrixRadioViewController* radio = openRadio();
  ASSERT_TRUE(radio);
  ASSERT_TRUE(playUntil([&] {
    radio->radioView().playlistTableView().layoutIfNeeded();
    return radio->radioView().playlistTableView().numberOfRows(1) == 2;
  }));
  platform::ui::TableView& rows = radio->radioView().playlistTableView();
  rows.layoutIfNeeded();
  auto* row = dynamic_cast<SBSonbrixRadioPlayListCell*>(rows.cellForRow({1, 1}));
  ASSERT_TRUE(row);
  ASSERT_TRUE(driver.tap(row->moreButton()));
  auto* sheet = dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController());
  ASSERT_TRUE(sheet);
  QStringList entries;
  for (const auto& action : sheet->actions()) entries << action->title();
  EXPECT_EQ(entries, QStringList({"Remove from Playlist", "Follow", "Collab", "Promote Post on Feed", "Share",
                                  "View Post", "Report issue", "Cancel"}));
  // Another screen adds a post at the top while the sheet shows.
  platform::foundation::NotificationCenter::defaultCenter().post(
      {SBSonbrixRadioViewController::didAddPlaylistItemNotification,
       nullptr,
       QVariant::fromValue(std::make_shared<SBFeedPostModel>(post("z", "owner"), sessionModel, false)),
       {}});
  // The rows are now z, a, b, so b has moved from index 1 to 2. Removing by the old index would
  // take a and leave b.
  rows.layoutIfNeeded();
  EXPECT_EQ(rows.numberOfRows(1), 3);
  ASSERT_TRUE(driver.tap(QStringLiteral("Remove from Playlist")));
  // Waits for the request and for the row to go, because the table follows just after the service
  // has answered.
  ASSERT_TRUE(playUntil([&] {
    rows.layoutIfNeeded();
    return !savedLists().isEmpty() && rows.numberOfRows(1) == 2;
  }));
  EXPECT_EQ(savedLists().last(), QStringList({"a"})) << "the service was told to drop another post";
  QStringList shown;
  for (int at = 0; at < rows.numberOfRows(1); ++at) {
    rows.layoutIfNeeded();
    rows.scrollToRow({1, at}, platform::ui::TableView::ScrollPosition::None, false);
    rows.layoutIfNeeded();
    shown << dynamic_cast<SBSonbrixRadioPlayListCell*>(rows.cellForRow({1, at}))
                 ->playListModel()
                 ->postModel()
                 ->mediaPost()
                 ->id;
  }
  EXPECT_EQ(shown, QStringList({"z", "a"}));
}

TEST_F(SBSonbrixRadioScreenTest, EditingTheOwnPlaylistOffersAddItemsAndRemovesAConfirmedRow) {
  shared.setDidShowStreamOnboard(true);
  shared.setDidShowStreamPlaylistOnboard(true);
  ownPlaylistOf({{"a", {{4, 440}}, 0}, {"b", {{4, 660}}, 0}});
  provider->answer("POST", "playlist/posts", ProviderAnswer::json("{}"));
  SBSonbrixRadioViewController* radio = openRadio();
  ASSERT_TRUE(radio);
  platform::ui::TableView& rows = radio->radioView().playlistTableView();
  // The edit item belongs to the own playlist, so both it and the rows are awaited before it is
  // triggered.
  ASSERT_TRUE(playUntil([&] {
    rows.layoutIfNeeded();
    return rows.numberOfRows(1) == 2 && radio->navigationItem().rightBarButtonItem();
  }));
  EXPECT_EQ(radio->navigationItem().rightBarButtonItem()->title(), "EDIT");
  radio->navigationItem().rightBarButtonItem()->trigger();
  rows.layoutIfNeeded();
  EXPECT_TRUE(rows.isEditing());
  EXPECT_EQ(radio->navigationItem().rightBarButtonItem()->title(), "DONE");
  auto* action = dynamic_cast<SBSonbrixRadioActionHeaderCell*>(rows.cellForRow({0, 0}));
  ASSERT_TRUE(action);
  EXPECT_EQ(action->actionButton().currentTitle(), "Add Items");
  EXPECT_FALSE(rows.dataSource()->canEditRow(rows, {0, 0})) << "the action row is not a post";

  // Calls the data source as the table would when a delete is confirmed. That just opens a sheet;
  // the post a in row 0 goes once the sheet's entry is tapped, leaving b to be saved.
  rows.dataSource()->commitEditingStyle(rows, platform::ui::TableViewCell::EditingStyle::Delete, {1, 0});
  ASSERT_TRUE(driver.tap(QStringLiteral("Remove from Playlist")));
  ASSERT_TRUE(playUntil([&] { return !savedLists().isEmpty(); }));
  EXPECT_EQ(savedLists().last(), QStringList({"b"}));
}

TEST_F(SBSonbrixRadioScreenTest, TheFirstRunAddsTheOfficialPlaylistLastAndPlaysIt) {
  shared.setDidShowStreamPlaylistOnboard(true);
  // didShowStreamOnboard is left alone so that the first run takes place. One playlist is already
  // remembered, so the official one has to be appended at index 1 and not replace it.
  shared.setLastPlayedPlayLists({QVariantMap{{"userProfileID", "you"}, {"userPlaylistName", "you"}}});
  provider->answer("GET", "profiles/official",
                   ProviderAnswer::json(R"({"profileID":"official","username":"VocalyneApp","playlistPostsCount":2})"));
  ownPlaylistOf({{"o1", {{4, 440}}, 0}, {"o2", {{4, 660}}, 0}});
  SBSonbrixRadioViewController* radio = openRadio();
  ASSERT_TRUE(radio);
  ASSERT_TRUE(playUntil([&] { return playingId() == "o1"; }));
  const QVariantList lastPlayed = shared.lastPlayedPlayLists();
  ASSERT_EQ(lastPlayed.size(), 2);
  EXPECT_EQ(lastPlayed.at(0).toMap().value("userProfileID"), "you");
  EXPECT_EQ(lastPlayed.at(1).toMap().value("userProfileID"), "official");
  EXPECT_EQ(lastPlayed.at(1).toMap().value("userPlaylistName"), "VocalyneApp");
  // The first run sets this flag itself, which the tests of the own playlist set by hand to skip
  // it.
  EXPECT_TRUE(shared.didShowStreamOnboard());
  EXPECT_EQ(shared.lastPlayedPlaylistID(), "official");
  EXPECT_EQ(radio->radioView().headerPlayListLabel().attributedText().string(), "Playlist: @VocalyneApp");
  // The playlist request gets the same answer for any profile, so o1 playing does not prove whose
  // list was loaded. The requests are searched for the official profile's id.
  bool askedForTheOfficialPlaylist = false;
  for (const auto& request : provider->requests()) {
    askedForTheOfficialPlaylist |= request.method == "GET" && request.path == "playlist/posts" &&
                                   request.query.value("profileId").toString() == "official";
  }
  EXPECT_TRUE(askedForTheOfficialPlaylist);
}

}  // namespace
