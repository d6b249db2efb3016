/*
 * Takes the discover banners from record to screen: texts and picture, the effect on the settings,
 * the text over the picture, and what a selection opens and reports. Most tests make a record
 * through one helper, wrap it in a model and, where needed, a view model; the last one feeds the
 * bucket's JSON through the carousel's list instead. Making a model already has effects, since a
 * featured posts banner can raise a count in the shared settings and an unknown type logs a
 * warning.
 */
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/lists/SBBanner.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/discover/SBBannerModel.h"
#include "SonbrixKit/discover/SBBannerViewModel.h"
#include "SonbrixKit/discover/SBDiscoverBannerModel.h"
#include "SonbrixKit/discover/SBDiscoverBannerViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "platform/ui/views/DeviceScreen.h"
#include "tests/SonbrixKit/discover/DiscoverTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class SBBannerTest : public DiscoverTest {
 protected:
  // The main screen is shared by the whole process, so the default is put back even when a test
  // stops early at a narrow one.
  ~SBBannerTest() override { platform::ui::DeviceScreen::setMain({}); }

  std::shared_ptr<SBBannerModel> banner(const QString& type, const QString& image = {}, qint64 featureCount = 0) {
    SBBanner record;
    record.type = type;
    // Every type gets these texts, yet in the first test only promotedPosts shows them; this
    // proves that the other types do not take theirs from the record's title and subtitle.
    record.title = "Autumn Sessions";
    record.subtitle = "This week's picks";
    record.iphoneImageUrl = QUrl(image);
    record.featureCount = featureCount;
    // Only a profile banner carries a user. Its subtitle "bea", its remote picture and the user id
    // in its event come from here.
    if (type == "profile") {
      record.user = std::make_shared<QXKUser>();
      record.user->userId = "u2";
      record.user->username = "bea";
      record.user->profileImageUrl = QUrl("https://pictures.example/bea.png");
    }
    return std::make_shared<SBBannerModel>(sessionModel, record);
  }
};

// The bucket's list is outside input: only a web address replaces the type's own
// picture, so no other string ever names a file of the library.
TEST_F(SBBannerTest, EachTypeHasItsTextsAndPictureAndOnlyWebAddressesReplaceIt) {
  struct Case {
    QString type;
    QString image;
    QString title;
    QString subtitle;
    QString shownImage;
  };
  // A path or file address leaves the type's own picture in place, so profile with
  // "../../etc/passwd" still shows FeaturedArtist.png. promotedPosts has no picture of its own, so
  // a bare file name leaves it empty, and an unknown type shows nothing even with a web address.
  const QList<Case> cases{
      {"featuredPosts", "", "Featured Posts", "Editors choice", "VocalyneFeatured.png"},
      {"collabs", "https://cdn.example/c.png", "Featured Collaborators", "", "https://cdn.example/c.png"},
      {"profile", "../../etc/passwd", "Featured Profile", "bea", "FeaturedArtist.png"},
      {"promotedPosts", "BannerPlay.png", "Autumn Sessions", "This week's picks", ""},
      {"apps", "file:///etc/hosts", "Discover Apps on Sonbrix", "", "AppsOnSonbrix.png"},
      {"mystery", "https://cdn.example/m.png", "", "", ""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.type.toStdString());
    const auto model = banner(each.type, each.image);
    EXPECT_EQ(model->type(), each.type == "mystery" ? "unknown" : each.type);
    EXPECT_EQ(model->title(), each.title);
    EXPECT_EQ(model->subtitle(), each.subtitle);
    EXPECT_EQ(model->image(), each.shownImage);
  }
  // The user's picture is kept apart from image(), which names the type's own picture for a
  // profile banner.
  EXPECT_EQ(banner("profile")->remoteImageURL(), QUrl("https://pictures.example/bea.png"));
  // One model of the unknown type was made, so one warning is expected; reading its texts and
  // picture afterwards must not log more.
  EXPECT_EQ(log->lines.filter("WARN [SB]: Unknown banner type mystery").size(), 1);
}

TEST_F(SBBannerTest, FeaturedBannersOnlyRaiseTheFeaturedCountAndNeverPastOnePage) {
  EXPECT_EQ(settings->numberOfPostsToFeature(), 2);
  // The settings carry over from row to row: 1 leaves the default 2, 5 raises it to 5, 3 leaves it
  // there, and 1000000 stops at 10.
  for (const auto& [count, expected] : {std::pair{1, 2}, {5, 5}, {3, 5}, {1000000, 10}}) {
    // The model is thrown away at once; making it is what changes the setting.
    banner("featuredPosts", {}, count);
    EXPECT_EQ(settings->numberOfPostsToFeature(), expected) << count;
  }
}

TEST_F(SBBannerTest, TheTextIsTitleOverSubtitleSizedByTheScreen) {
  // The font follows the main screen: 12 points at this width of 320, and 16 on the default screen
  // set further down.
  platform::ui::DeviceScreen narrow;
  narrow.bounds = {320, 568};
  platform::ui::DeviceScreen::setMain(narrow);
  const SBBannerViewModel promoted(banner("promotedPosts"), manager);
  EXPECT_EQ(promoted.bannerText().string(), "Autumn Sessions\nThis week's picks");
  EXPECT_EQ(promoted.bannerText().runs().back().font.pointSize(), 12);
  EXPECT_FALSE(promoted.overlayImage());

  platform::ui::DeviceScreen::setMain({});
  SBBanner subtitleOnly;
  subtitleOnly.type = "promotedPosts";
  subtitleOnly.subtitle = "Only this";
  const SBBannerViewModel plain(std::make_shared<SBBannerModel>(sessionModel, subtitleOnly), manager);
  EXPECT_EQ(plain.bannerText().string(), "Only this") << "no leading line break";
  EXPECT_EQ(plain.bannerText().runs().back().font.pointSize(), 16);
}

TEST_F(SBBannerTest, SelectingABannerOpensItsScreenAndReportsIt) {
  struct Case {
    QString type;
    QString image;
    QString screenTitle;
  };
  // The two promotedPosts rows differ only in the image, which decides the campaign title reported
  // at the end.
  for (const Case& each : {Case{"profile", "", ""}, Case{"featuredPosts", "", "Featured Posts"},
                           Case{"channels", "", "Channels"}, Case{"apps", "", "Discover Apps on Sonbrix"},
                           Case{"promotedPosts", "https://cdn.example/campaigns/autumn.jpg", "Autumn Sessions"},
                           Case{"promotedPosts", "", "Autumn Sessions"}}) {
    SCOPED_TRACE((each.type + each.image).toStdString());
    // The test keeps no pointer to the view model, so the work that settle finishes cannot count
    // on the test to keep it alive.
    std::make_shared<SBBannerViewModel>(banner(each.type, each.image), manager)->selectCommand()->execute();
    settle();
    // The profile row gives no title, so for it only the reported event is checked.
    if (!each.screenTitle.isEmpty()) {
      EXPECT_EQ(root->viewControllers().size(), 2u) << "its screen is pushed";
      EXPECT_EQ(root->topViewController()->title(), each.screenTitle);
    }
    // Back to the root without animation, so that each round starts from one screen and a push
    // makes exactly two.
    root->popToRootViewController(false);
    settle();
  }
  // promotedPosts banners are missing here because they are reported as campaigns instead, and
  // only the profile adds a user id.
  EXPECT_EQ(eventsOnceThere(*analytics, "[SB]Banner Viewed", 4),
            (QList<QVariantMap>{{{"BannerType", "profile"}, {"userID", "u2"}},
                                {{"BannerType", "featuredPosts"}},
                                {{"BannerType", "channels"}},
                                {{"BannerType", "apps"}}}));
  // The campaign is named by the last part of its image address, so ".../campaigns/autumn.jpg"
  // gives "autumn.jpg". Without an image a fixed text stands in, not the banner's title.
  EXPECT_EQ(eventsOnceThere(*analytics, "[SB]Campaign Viewed", 2),
            (QList<QVariantMap>{{{"campaignTitle", "autumn.jpg"}}, {{"campaignTitle", "CampaignImageEmpty"}}}));
}

TEST_F(SBBannerTest, TheCarouselListKeepsOnlyTheBannersItCanOpen) {
  // Of these six the list drops channels, apps and the unknown "odd", although a channels or apps
  // banner selected directly does open a screen. The other three keep the order of the file.
  provider->answer("GET", "banners/default.json", ProviderAnswer::json(R"({"data": [
      {"type": "channels"}, {"type": "featuredPosts"}, {"type": "apps"}, {"type": "odd"},
      {"type": "promotedPosts", "title": "Autumn"}, {"type": "collabs"}]})"));
  auto list =
      std::make_shared<SBDiscoverBannerViewModel>(std::make_shared<SBDiscoverBannerModel>(sessionModel), manager);
  const auto page = record(list->next());
  // The banners arrive as one page, a single value holding the list of rows.
  ASSERT_EQ(page.values().size(), 1);
  QStringList types;
  for (const QVariant& row : page.values().first().toList())
    types << std::dynamic_pointer_cast<SBBannerViewModel>(row.value<std::shared_ptr<SBBaseViewModel>>())
                 ->bannerModel()
                 ->type();
  EXPECT_EQ(types, (QStringList{"featuredPosts", "promotedPosts", "collabs"}));
}

}  // namespace
}  // namespace sonbrixtest
