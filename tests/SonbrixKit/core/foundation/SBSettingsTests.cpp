/*
 * Exercises the settings object over the stored defaults of a temporary home: what it returns when
 * nothing is stored, how it reads values of the wrong type, and what survives a simulated restart.
 * Tests either go through the setters or write to the store directly, then build a fresh settings
 * object and read it back. The push token is checked separately, for its change signal and for
 * reads from a second thread.
 */
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryHome.h"

#include <QStringList>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

using platform::foundation::UserDefaults;

class SBSettingsTest : public testsupport::TemporaryHomeTest {
 protected:
  // The settings as the next launch reads them from the stored defaults.
  std::unique_ptr<SBSettings> relaunched() {
    home.simulateRestart();
    return std::make_unique<SBSettings>(UserDefaults::standard());
  }
};

TEST_F(SBSettingsTest, FirstLaunchDefaults) {
  SBSettings settings(UserDefaults::standard());

  EXPECT_TRUE(settings.featureToSonbrix());
  for (bool flag : {settings.activityPushShowSonbrix(), settings.songAccessRequested(), settings.didShowStreamOnboard(),
                    settings.didShowStreamPlaylistOnboard(), settings.didShowStreamPlaylistViewOnboard(),
                    settings.didShowStreamPlaylistBarItemOnboard(), settings.didShowStreamListenInfoOnboard(),
                    settings.profileDeleteUseEmail(), settings.supportsCollaboration(), settings.skipRendering(),
                    settings.hideMusicOptions(), settings.hideFeatureToSonbrixOption(), settings.canImport()}) {
    EXPECT_FALSE(flag);
  }
  EXPECT_TRUE(settings.musicTopSongList().isEmpty());
  EXPECT_TRUE(settings.lastPlayedPlayLists().isEmpty());
  EXPECT_EQ(settings.radioPlayerRepeatMode(), 0);
  EXPECT_EQ(settings.lastPlayedPlaylistIndex(), 0);
  EXPECT_TRUE(settings.lastPlayedPlaylistID().isNull());
  EXPECT_EQ(settings.defaultFeedCategory(), 0);
  // Starts at -1, unlike the feed category above, whose starting value is 0.
  EXPECT_EQ(settings.shareOnlyToCategory(), -1);
  EXPECT_EQ(settings.numberOfPostsToFeature(), 2);
  EXPECT_TRUE(settings.displayStreaming());
  EXPECT_TRUE(settings.sonbrixAppSchema().isNull());
  EXPECT_TRUE(settings.pushToken().isNull());
}

TEST_F(SBSettingsTest, StoredValuesOfUnexpectedTypesReadAsTheLibraryAlwaysReadThem) {
  auto& store = UserDefaults::standard();
  // Writing to the store directly plants types that do not fit the getters. Text in a flag reads
  // as true, text in a number as 0, a number in a text as null, and text in a list as empty.
  store.setObject("yes please", SBSettings::featureToSonbrixKey);
  // This flag is false when nothing is stored, so reading true later can only come from the text.
  store.setObject("shown", SBSettings::activityPushShowSonbrixKey);
  store.setObject("loop", SBSettings::radioPlayerRepeatModeKey);
  store.setObject(12, SBSettings::lastPlayedPlaylistIDKey);
  store.setObject("not a list", SBSettings::musicTopSongListKey);
  // Numbers work as flags too: 0 reads as false and 1 as true.
  store.setObject(0, SBSettings::didShowStreamOnboardKey);
  store.setObject(1, SBSettings::songAccessRequestedKey);
  const auto settings = relaunched();

  EXPECT_TRUE(settings->featureToSonbrix());
  EXPECT_TRUE(settings->activityPushShowSonbrix());
  EXPECT_EQ(settings->radioPlayerRepeatMode(), 0);
  EXPECT_TRUE(settings->lastPlayedPlaylistID().isNull());
  EXPECT_TRUE(settings->musicTopSongList().isEmpty());
  EXPECT_FALSE(settings->didShowStreamOnboard());
  EXPECT_TRUE(settings->songAccessRequested());
}

TEST_F(SBSettingsTest, RememberedValuesOutliveTheLaunchAndNoneRemovesTheKey) {
  {
    // The inner scope destroys this object before the restart, so the values checked below must
    // come from the store.
    SBSettings settings(UserDefaults::standard());
    settings.setFeatureToSonbrix(false);
    settings.setMusicTopSongList({"a", "b"});
    settings.setRadioPlayerRepeatMode(2);
    settings.setLastPlayedPlaylistID("p-7");
    settings.setDidShowStreamListenInfoOnboard(true);
    settings.setLastPlayedPlayLists({QVariantMap{{"id", "x"}}});
    // An empty list after a filled one must remove the key, not store an empty list; the check on
    // the raw key below tells the two apart.
    settings.setLastPlayedPlayLists({});
  }
  const auto settings = relaunched();

  EXPECT_FALSE(settings->featureToSonbrix());
  EXPECT_EQ(settings->musicTopSongList(), QVariantList({"a", "b"}));
  EXPECT_EQ(settings->radioPlayerRepeatMode(), 2);
  EXPECT_EQ(settings->lastPlayedPlaylistID(), "p-7");
  EXPECT_TRUE(settings->didShowStreamListenInfoOnboard());
  EXPECT_FALSE(UserDefaults::standard().objectForKey(SBSettings::lastPlayedPlayListsKey).isValid());

  settings->setMusicTopSongList({});
  EXPECT_FALSE(UserDefaults::standard().objectForKey(SBSettings::musicTopSongListKey).isValid());
}

TEST_F(SBSettingsTest, DefaultFeedCategoryBelowOneReadsAsZero) {
  SBSettings settings(UserDefaults::standard());
  // A value of -5 comes back as 0, while 8 comes back unchanged.
  settings.setDefaultFeedCategory(-5);
  EXPECT_EQ(settings.defaultFeedCategory(), 0);
  settings.setDefaultFeedCategory(8);
  EXPECT_EQ(settings.defaultFeedCategory(), 8);
}

TEST_F(SBSettingsTest, EveryPushTokenAssignmentNotifiesAlsoOfAnEqualValue) {
  SBSettings settings(UserDefaults::standard());
  QStringList seen;
  // Subscribing delivers the current value at once. No token is stored yet, so the first entry is
  // an empty string, followed by one entry for each of the two assignments, equal or not.
  settings.pushTokenSignal().subscribeNext([&](const QVariant& token) { seen.append(token.toString()); });

  settings.setPushToken("endpoint-1");
  settings.setPushToken("endpoint-1");

  EXPECT_EQ(seen, QStringList({QString(), "endpoint-1", "endpoint-1"}));
}

TEST_F(SBSettingsTest, PushTokenReadOffTheMainThreadIsAlwaysAWholeValue) {
  SBSettings settings(UserDefaults::standard());
  // The two tokens differ in both letter and length, so a mixture of them would equal neither.
  const QString first(200, 'a');
  const QString second(300, 'b');
  std::atomic<bool> done = false;
  std::atomic<int> torn = 0;
  std::thread reader([&] {
    while (!done) {
      const QString token = settings.pushToken();
      // Null is accepted because the reader may run before the first assignment.
      if (!token.isNull() && token != first && token != second) ++torn;
    }
  });
  // Even rounds store the 300-letter token and odd rounds the 200-letter one, so the value changes
  // on each assignment.
  for (int i = 0; i < 20000; ++i) settings.setPushToken(i % 2 ? first : second);
  // The reader loops until this is set, so it has to come before the join, which would otherwise
  // wait forever.
  done = true;
  reader.join();

  EXPECT_EQ(torn, 0);
}

}  // namespace
