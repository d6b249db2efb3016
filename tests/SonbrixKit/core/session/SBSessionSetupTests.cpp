/*
 * Checks what a launch takes from outside the program: the service configuration from user
 * defaults and the environment, the access token left by an earlier launch, and the URLs that open
 * the app. The configuration tests load anew after each change and compare the result with what
 * was just set. Settings go into the fixture's temporary home, while environment variables belong
 * to the process and are removed by the fixture itself.
 */
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/records/SBAccessToken.h"
#include "SonbrixKit/core/session/SBApplicationManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

using platform::foundation::UserDefaults;

class SBServiceConfigurationTest : public testsupport::TemporaryHomeTest {
 protected:
  // The temporary home does not cover the environment, so a variable left set would reach later
  // tests in the same process, such as the one expecting no service at all.
  ~SBServiceConfigurationTest() override {
    qunsetenv("VOCALYNE_SONBRIX_APIBASEURL");
    qunsetenv("VOCALYNE_SONBRIX_APPID");
  }
};

TEST_F(SBServiceConfigurationTest, NothingIsConfiguredUnlessSettingsOrTheEnvironmentSayIt) {
  const auto shipped = SBServiceConfiguration::load(UserDefaults::standard());
  EXPECT_FALSE(shipped.hasService());
  EXPECT_TRUE(shipped.clientToken.isEmpty());
  EXPECT_TRUE(shipped.consumerSecret.isEmpty());
  EXPECT_TRUE(shipped.appId.isEmpty());
  EXPECT_TRUE(shipped.webHosts().isEmpty());

  UserDefaults::standard().setObject("https://api.settings.example/v1", "co.sonbrix.config.apiBaseURL");
  UserDefaults::standard().setObject("www.sonbrix.example", "co.sonbrix.config.webHost");
  const auto set = SBServiceConfiguration::load(UserDefaults::standard());
  EXPECT_EQ(set.apiBaseURL, "https://api.settings.example/v1");
  EXPECT_EQ(set.pinnedHostName(), "api.settings.example");
  EXPECT_EQ(set.webHosts(), QStringList{"www.sonbrix.example"});

  // The setting stored above is still there, so this load shows that the environment wins over
  // user defaults.
  qputenv("VOCALYNE_SONBRIX_APIBASEURL", "https://api.env.example");
  EXPECT_EQ(SBServiceConfiguration::load(UserDefaults::standard()).apiBaseURL, "https://api.env.example");
  qputenv("VOCALYNE_SONBRIX_APPID", "Vocalyne-App-Id-22char");
  EXPECT_EQ(SBServiceConfiguration::load(UserDefaults::standard()).appId, "Vocalyne-App-Id-22char");
}

TEST_F(SBServiceConfigurationTest, SingleAppModeIsOffUnlessTheSwitchSaysOn) {
  EXPECT_FALSE(SBServiceConfiguration::load(UserDefaults::standard()).singleAppModeOn());
  // Case and surrounding spaces do not matter, as " TRUE " shows, and a word outside the accepted
  // ones, such as "enabled", reads as off.
  for (const auto& [value, on] : {std::pair{"on", true},
                                  {" TRUE ", true},
                                  {"yes", true},
                                  {"1", true},
                                  {"off", false},
                                  {"0", false},
                                  {"enabled", false}}) {
    UserDefaults::standard().setObject(QString::fromLatin1(value), "co.sonbrix.config.singleAppMode");
    EXPECT_EQ(SBServiceConfiguration::load(UserDefaults::standard()).singleAppModeOn(), on) << value;
  }
}

TEST_F(SBServiceConfigurationTest, TheAccessTokenSurvivesARestartAndAnythingElseStoredIsDropped) {
  {
    // The inner scope destroys this cache before the restart, so the token read below has to come
    // from storage.
    SBCache firstLaunch(false);
    SBAccessToken::cacheToken("tok-1", firstLaunch);
  }
  home.simulateRestart();
  SBCache cache(false);
  EXPECT_EQ(SBAccessToken::fetchAccessToken(cache), "tok-1");

  // An array around the token is a valid property list but not a plain string: the fetch gives
  // null and also removes the entry, so the next launch does not meet it again.
  cache.cacheData(platform::foundation::PropertyList::toXml(QVariantList{"tok-1"}), SBAccessToken::accessTokenKey);
  EXPECT_TRUE(SBAccessToken::fetchAccessToken(cache).isNull());
  EXPECT_FALSE(cache.fetchDataForKey(SBAccessToken::accessTokenKey));
}

TEST(SBApplicationManagerTest, OnlyTheDeclaredSchemeOpensThisApp) {
  const SBApplicationManager manager;
  EXPECT_TRUE(manager.URLWillOpenThisApp(QUrl("vocalynesb://open?id=1")));
  // The scheme's name inside the host does not count, nor does an address with no scheme.
  EXPECT_FALSE(manager.URLWillOpenThisApp(QUrl("https://vocalynesb.example/")));
  EXPECT_FALSE(manager.URLWillOpenThisApp(QUrl("open?id=1")));
}

}  // namespace
