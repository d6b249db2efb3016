/*
 * Runs the music finding screen against a local HTTP server that serves the popular list, searches
 * and previews, and checks what the screen plays, posts and returns. Selecting a song plays its
 * preview, and the action button then either posts the song with its downloaded file or, in tag
 * mode, hands back a description through a block or a notice. Network state comes from a shared
 * flag that the tests change and then poll through Reachability. Sound needs the null device to be
 * advanced, while transfers and banners need the run loop to turn. The last test checks time texts
 * without a screen.
 */
#include "platform/media/MediaTime.h"
#include "platform/photos/MusicLibrary.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBMusicLabelProgressView.h"
#include "studio/songs/SBMusicTopSongView.h"
#include "tests/studio/songs/SongScreenTestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

using songstest::NoticeRecorder;
namespace Keys = SBMusicSongKeys;

namespace {

class SBMusicTopSongViewControllerTest : public songstest::SongScreenTest {};

QStringList sortedKeys(const QVariantMap& dictionary) {
  QStringList keys = dictionary.keys();
  keys.sort();
  return keys;
}

}  // namespace

TEST_F(SBMusicTopSongViewControllerTest, ThePopularListLoadsOnceAndASelectedSongPlaysItsPreview) {
  present();
  EXPECT_EQ(server.requestCount("/static/featurediMusic.json"), 1);
  EXPECT_EQ(screen->title(), "FIND MUSIC");

  select("first");
  EXPECT_TRUE(visible("Stream"));
  EXPECT_FALSE(visible("Music timeline") == nullptr);
  device->advance(0.5);
  const auto played = device->playedOutput();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_NEAR(testsupport::measuredFrequency(played[0], 48000, 2400, 21600), 440, 3);
  EXPECT_EQ(server.requestCount("/previews/first.m4a"), 1);

  // The second song replaces the first; coming back to the first plays it from the cache.
  select("second");
  select("first");
  EXPECT_EQ(server.requestCount("/previews/first.m4a"), 1) << "a cached preview needs no transfer";
  EXPECT_EQ(server.requestCount("/previews/second.m4a"), 1);
  device->advance(0.3);
  const std::vector<float> again = device->playedOutput()[0];
  // The played output still starts with sound from the earlier selections, so only its tail is
  // measured. Advancing 0.3 s adds 14400 samples at 48000 Hz, and the last 12000 lie within them.
  EXPECT_NEAR(testsupport::measuredFrequency(again, 48000, int(again.size()) - 12000, int(again.size())), 440, 3);
}

TEST_F(SBMusicTopSongViewControllerTest, UsePostsTheSongWithItsDownloadedPreviewAndArtwork) {
  NoticeRecorder uses(SBMusicDidRequestUseNotification);
  // Recording both notices shows that a Use does not go out as a tag as well.
  NoticeRecorder tags(SBMusicDidRequestTagNotification);
  present();
  select("first");
  ASSERT_TRUE(tap("Stream"));
  ASSERT_TRUE(driver.waitFor([&] { return !uses.posted.isEmpty(); }));
  settle();
  ASSERT_EQ(uses.posted.size(), 1);
  EXPECT_TRUE(tags.posted.isEmpty());
  const QVariantMap song = uses.posted[0];
  EXPECT_EQ(sortedKeys(song), QStringList({"albumArtworkImage", "assetDate", "fileSize", "fileURL", "iTunesSongID",
                                           "iTunesStreamURL", "infoDictionaryType", "isPreviewTrack", "songAlbum",
                                           "songArtist", "songPurchaseInfo", "songTitle", "timeRange"}));
  EXPECT_EQ(song[Keys::infoDictionaryType], "MediaAssetInfo");
  EXPECT_EQ(song[Keys::songTitle], "first");
  EXPECT_EQ(song[Keys::songArtist], "Artist first");
  EXPECT_EQ(song[Keys::isPreviewTrack], true);
  EXPECT_EQ(song[Keys::iTunesSongID], "1005");
  EXPECT_EQ(song[Keys::albumArtworkImage].value<QImage>().size(), QSize(600, 600));
  const QUrl file = song[Keys::fileURL].toUrl();
  EXPECT_EQ(QFileInfo(file.toLocalFile()).fileName(), "QXSongDBDownloaded.m4a");
  QFile downloaded(file.toLocalFile());
  ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
  EXPECT_EQ(downloaded.readAll(), previews["first"]);
  const auto range = song[Keys::timeRange].value<platform::media::MediaTimeRange>();
  // MediaTime takes a value and a timescale: 30000000000 units of 1/1000000000 s are 30 s.
  EXPECT_EQ(range.duration, platform::media::MediaTime(30000000000LL, 1000000000));
  EXPECT_EQ(screen->banner(), nullptr) << "the banner goes once the song is posted";

  // A second Use comes from the Use cache: only the artwork is fetched again.
  const int before = server.requestCount("/previews/first.m4a");
  ASSERT_TRUE(tap("Stream"));
  ASSERT_TRUE(driver.waitFor([&] { return uses.posted.size() == 2; }));
  // The count is compared with the one taken before the tap, because playing the preview and the
  // first Use may already have made requests of their own.
  EXPECT_EQ(server.requestCount("/previews/first.m4a"), before);
}

TEST_F(SBMusicTopSongViewControllerTest, TagModeReturnsADescriptionWithoutAFile) {
  NoticeRecorder uses(SBMusicDidRequestUseNotification);
  NoticeRecorder tags(SBMusicDidRequestTagNotification);
  std::vector<std::pair<std::optional<QVariantMap>, bool>> calls;
  screen->setIsInTagMode(true);
  screen->setCompletedTag([&](const auto& tag, bool cancelled) { calls.emplace_back(tag, cancelled); });
  present();
  select("second");
  EXPECT_FALSE(visible("Buy Song"));
  ASSERT_TRUE(tap("Select"));
  // Nothing is waited for between the tap and this check, so the block must have been called by
  // the time tap returns.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].second);
  ASSERT_TRUE(calls[0].first);
  // Compared with a posted Use, the file URL, file size, stream URL, artwork and time range are
  // absent, since a tag only describes the song.
  EXPECT_EQ(sortedKeys(*calls[0].first),
            QStringList({"assetDate", "iTunesSongID", "infoDictionaryType", "isPreviewTrack", "songAlbum", "songArtist",
                         "songPurchaseInfo", "songTitle"}));
  EXPECT_EQ(calls[0].first->value(Keys::songTitle), "second");
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr) << "the picker is dismissed";
  EXPECT_TRUE(uses.posted.isEmpty());

  // Without a block the tag goes out on its own notice, never to the importers.
  calls.clear();
  // A new screen starts without a completion block, and that is what sends the tag to the notice
  // instead.
  screen = std::make_shared<SBMusicTopSongViewController>();
  screen->setIsInTagMode(true);
  present();
  select("first");
  ASSERT_TRUE(tap("Select"));
  EXPECT_EQ(tags.posted.size(), 1);
  EXPECT_TRUE(uses.posted.isEmpty());
  EXPECT_EQ(tags.posted[0].value(Keys::songTitle), "first");
  EXPECT_NE(root->presentedViewController(), nullptr) << "its observer dismisses it";
}

TEST_F(SBMusicTopSongViewControllerTest, ClosingWithATagBlockAnswersCancelledOnce) {
  int cancels = 0;
  screen->setIsInTagMode(true);
  screen->setCompletedTag([&](const auto& tag, bool cancelled) {
    EXPECT_FALSE(tag);
    EXPECT_TRUE(cancelled);
    ++cancels;
  });
  present();
  screen->didPressDoneButton();
  // The second press comes before the dismissal has settled, and the block must not be called
  // again for it.
  screen->didPressDoneButton();
  settle();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(SBMusicTopSongViewControllerTest, OfflineTheNoticeShowsAndTheListLoadsWhenTheNetworkReturns) {
  // Set before presenting, so that the screen finds no network when it first looks and asks the
  // server for nothing.
  flags = 0;
  present(false);
  EXPECT_EQ(screen->topSongView().emptySongLabel()->text(), "No Internet Connection");
  EXPECT_FALSE(screen->topSongView().emptySongLabel()->isHidden());
  EXPECT_EQ(server.requestCount("/static/featurediMusic.json"), 0);

  flags = platform::net::Reachability::Reachable;
  platform::net::Reachability::pollScheduled();
  ASSERT_TRUE(driver.waitFor([&] { return screen->popularSongs().size() == 2; }));
  // A second poll with the network still up brings no change, so it must not ask for the list
  // again.
  platform::net::Reachability::pollScheduled();
  settle();
  EXPECT_EQ(server.requestCount("/static/featurediMusic.json"), 1);
  EXPECT_TRUE(screen->topSongView().emptySongLabel()->isHidden());
}

TEST_F(SBMusicTopSongViewControllerTest, AFailedPopularListIsAskedForAgainWhenTheNetworkComesBack) {
  server.serve("/static/featurediMusic.json", {500, "down"});
  present(false);
  ASSERT_TRUE(driver.waitFor([&] { return server.requestCount("/static/featurediMusic.json") == 1; }));
  settle();
  EXPECT_EQ(screen->topSongView().emptySongLabel()->text(), "No items found for your search");

  // Holds one song, so a list of size 1 can only come from this answer and not from the failed
  // one.
  server.serve("/static/featurediMusic.json",
               QJsonDocument(QJsonArray{songstest::storeItem("first", base())}).toJson());
  // The state has to go down and up again, with a poll at each step, because the retry depends on
  // seeing the network come back.
  flags = 0;
  platform::net::Reachability::pollScheduled();
  flags = platform::net::Reachability::Reachable;
  platform::net::Reachability::pollScheduled();
  ASSERT_TRUE(driver.waitFor([&] { return screen->popularSongs().size() == 1; }));
}

TEST_F(SBMusicTopSongViewControllerTest, ACancelledSearchEndsItsLoadingStateAndItsBanner) {
  server.serve("/search", {200, songstest::searchAnswer({songstest::storeItem("found", base())}),
                           testsupport::LocalHttpServer::Length::Announced, 0.4});
  present();
  auto& bar = *screen->topSongView().searchMusicBar();
  ASSERT_TRUE(driver.tap(bar.searchField()));
  settle();
  EXPECT_EQ(screen->title(), "SEARCH");
  // The characters &, =, #, + and the space have meanings of their own in a query string, so they
  // show whether the term is escaped properly. The final newline submits the search.
  driver.type("a&b=c#d+e f\n");
  settle();
  ASSERT_NE(screen->banner(), nullptr);
  EXPECT_EQ(screen->banner()->titleLabel().text(), "Searching for a&b=c#d+e f...");

  screen->didPressDoneButton();  // the results are visible: leaves search mode
  settle();
  // Gives a late answer time to arrive: the results must stay empty even so.
  testsupport::runLoopFor(0.5);
  EXPECT_EQ(screen->banner(), nullptr);
  EXPECT_EQ(screen->title(), "FIND MUSIC");
  EXPECT_TRUE(screen->searchBarShouldBeginEditing(bar)) << "a cancelled search leaves the bar usable";
  EXPECT_TRUE(screen->searchResults().isEmpty());

  ASSERT_TRUE(driver.tap(bar.searchField()));
  EXPECT_EQ(bar.text(), "a&b=c#d+e f") << "the last text comes back";
  driver.type("\n");
  ASSERT_TRUE(driver.waitFor([&] { return screen->searchResults().size() == 1; }));
  EXPECT_EQ(server.lastParameter("/search", "term"), "a&b=c#d+e f");
  EXPECT_EQ(screen->musicSearchQuery(), "a&b=c#d+e f");
}

TEST_F(SBMusicTopSongViewControllerTest, OneBannerAtATime) {
  struct BannerScreen : SBMusicTopSongViewController {
    using SBMusicBaseViewController::hideProgressView;
    using SBMusicBaseViewController::showProgressViewWithMessage;
  };
  auto banners = std::make_shared<BannerScreen>();
  screen = banners;
  present();
  banners->showProgressViewWithMessage("one");
  banners->showProgressViewWithMessage("two");
  ASSERT_NE(banners->banner(), nullptr);
  // A message shown while a banner is up does not replace it, so the first text stays.
  EXPECT_EQ(banners->banner()->titleLabel().text(), "one");
  // Counts banners in the whole view tree, since banner() gives a single one even if a second were
  // left on screen.
  EXPECT_EQ(driver
                .findAll([](const platform::ui::View& view) {
                  return dynamic_cast<const SBMusicLabelProgressView*>(&view) != nullptr;
                })
                .size(),
            1u);
  banners->hideProgressView();
  settle();
  EXPECT_EQ(banners->banner(), nullptr);
  banners->showProgressViewWithMessage("three");
  EXPECT_EQ(banners->banner()->titleLabel().text(), "three");
}

TEST_F(SBMusicTopSongViewControllerTest, BackFromTheStoreTheOneMatchingLibrarySongIsHandedOnOnce) {
  QDir().mkpath(platform::photos::MusicLibrary::folder());
  // Writes a half-second tone with the given title. Artist and album are the same for each file,
  // so the title tags alone tell the songs apart.
  const auto song = [](const QString& file, const QString& title) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=0.5", "-metadata",
                            "title=" + title, "-metadata", "artist=Artist first", "-metadata", "album=Album first",
                            platform::photos::MusicLibrary::folder() + "/" + file});
    ASSERT_TRUE(ffmpeg.waitForFinished(20000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().data();
  };
  song("mine.m4a", "first");
  // This title contains the wanted one, so a match has to compare the whole title and not a part
  // of it.
  song("other.m4a", "another first");
  QList<QUrl> opened;
  platform::ui::Application::shared().setURLOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  NoticeRecorder uses(SBMusicDidRequestUseNotification);
  present();
  select("first");
  ASSERT_TRUE(tap("Buy Song"));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl(base() + "/store/first?uo=4&at=token&app=itunes"));

  // Leaving for the store and coming back is played as a move to Background and then to Active;
  // the run loop then gets 0.3 s in which the library song can be found and posted.
  const auto visitStore = [] {
    platform::ui::Application::shared().setApplicationState(platform::ui::Application::State::Background);
    platform::ui::Application::shared().setApplicationState(platform::ui::Application::State::Active);
    testsupport::runLoopFor(0.3);
  };
  visitStore();
  ASSERT_EQ(uses.posted.size(), 1);
  const QVariantMap picked = uses.posted[0];
  EXPECT_EQ(picked.value(Keys::uiApplePicked), true);
  EXPECT_EQ(QFileInfo(picked.value(Keys::fileURL).toUrl().toLocalFile()).fileName(), "mine.m4a");
  EXPECT_EQ(picked.value(Keys::musicMPItem).value<platform::photos::MusicItem>().albumTitle, "Album first");
  // The picked song is described by its file and library item, not by the title from the store.
  EXPECT_FALSE(picked.contains(Keys::songTitle));

  // No Buy Song tap comes before this return to the app, so nothing more may be posted.
  visitStore();
  EXPECT_EQ(uses.posted.size(), 1) << "one look per visit to the store";
}

TEST(SBMusicBaseViewControllerTimes, TimesAreWrittenAndSpokenAsMinutesAndSeconds) {
  // 75 s is 1 minute and 15 s, each padded to two digits. Minutes are not carried into hours, so
  // 6000 s reads 100:00, and a negative time reads as zero.
  const std::pair<double, QString> cases[] = {
      {75, "01:15"}, {605, "10:05"}, {6000, "100:00"}, {-5, "00:00"}, {0, "00:00"}};
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(SBMusicBaseViewController::convertTimeInterval(seconds), text) << seconds;
  }
  EXPECT_EQ(SBMusicBaseViewController::accessibilityLabelForTimeString("01:15"), "01 Minutes, 15 Seconds");
  // Text in three parts is not minutes and seconds, so it comes back unchanged.
  EXPECT_EQ(SBMusicBaseViewController::accessibilityLabelForTimeString("1:02:03"), "1:02:03");
}
