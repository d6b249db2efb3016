/*
 * Checks the header of a profile page: how tall its host has to make it, which rows it shows, and
 * what its listen button stores and announces. Pages are built through the ProfileTest fixture,
 * and the static height functions are asked about them directly or through headerShowing(), which
 * sizes a header by the same sum and then binds the page to it. ListenButtonTest adds a signed-in
 * viewer, a counter of radio notifications and a look into the stored play list.
 */
#include "SonbrixKit/people/SBProfileInfoHeaderView.h"

#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKService.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/people/SBLinkedServices.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/people/ProfileTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class SBProfileInfoHeaderViewTest : public ProfileTest {
 protected:
  std::shared_ptr<SBProfileInfoHeaderView> headerShowing(const std::shared_ptr<SBProfileViewModel>& page) {
    auto header = std::make_shared<SBProfileInfoHeaderView>();
    header->setFrame({0, 0, 320, SBProfileInfoHeaderView::profileHeightInFrame(frame, *page)});
    header->setProfileViewModel(page);
    run();
    return header;
  }
  const QRectF frame{0, 0, 320, 568};
};

// A fetched profile with nothing to show is 156 high, 44 more than the 112 before the fetch. The
// other cases add to that: 45 with posts to play (201), 49 for instruments (205), 79 for an
// Instagram handle (235) and 207 for the own tab's prompts (363). Hidden instruments, an empty
// handle and a redirect handle add nothing.
TEST_F(SBProfileInfoHeaderViewTest, TheHeightCountsOnlyTheRowsAProfileHas) {
  struct Case {
    const char* name;
    QJsonObject fields;
    bool ownTab;
    bool hideMusic;
    double height;
  };
  const Case cases[] = {
      {"nothing to show", {{"username", "x"}}, false, false, 156},
      {"nothing, with posts to play", {{"username", "x"}, {"postsCount", 2}}, false, false, 201},
      {"own tab: three prompts", {{"username", "x"}}, true, false, 363},
      {"instruments", {{"instruments", QJsonArray{"Cello"}}}, false, false, 205},
      {"instruments hidden by the host", {{"instruments", QJsonArray{"Cello"}}}, false, true, 156},
      {"an Instagram handle", {{"services", services({{"instagramlink", "bea"}})}}, false, false, 235},
      {"an empty Instagram handle", {{"services", services({{"instagramlink", ""}})}}, false, false, 156},
      {"only a redirect YouTube handle", {{"services", services({{"youtube", "x/redirect?u=y"}})}}, false, false, 156},
  };
  for (const Case& each : cases) {
    settings->setHideMusicOptions(each.hideMusic);
    // The account has to be there before its own page is fetched; the logout below ends that
    // session before the next case builds its page.
    if (each.ownTab) signInRegistered();
    const auto page = fetched(each.ownTab ? "me" : "bea", each.fields, each.ownTab);
    EXPECT_EQ(SBProfileInfoHeaderView::profileHeightInFrame(frame, *page), each.height) << each.name;
    if (each.ownTab) {
      session->logout();
      run();
    }
  }
  settings->setHideMusicOptions(false);
  const auto unfetched = SBProfileViewModel::create(
      SBProfileModel::forUser(std::make_shared<SBUserModel>(sessionModel, "x", false), sessionModel), manager);
  EXPECT_EQ(SBProfileInfoHeaderView::profileHeightInFrame(frame, *unfetched), 112) << "before the fetch";
}

// Until the profile is fetched (the service away, or still answering) its host gives the
// header the top block alone: nothing of the header shows below it, where the host puts
// its notices; once fetched, the own tab's prompts show.
TEST_F(SBProfileInfoHeaderViewTest, NoRowShowsBelowTheRoomTheHostGivesTheHeader) {
  signInRegistered();
  // Takes the bottom edge of the header's direct subviews and skips hidden ones, so a row with a
  // frame that is hidden does not count. With nothing shown the answer is 0.
  const auto lowestShown = [](const SBProfileInfoHeaderView& header) {
    double lowest = 0;
    for (const auto& row : header.subviews()) {
      if (!row->isHidden()) lowest = std::max(lowest, row->frame().bottom());
    }
    return lowest;
  };
  auto page = ownPage();
  page->setIsProfilePageDisplay(true);
  auto header = headerShowing(page);
  header->layoutIfNeeded();
  EXPECT_LE(lowestShown(*header), SBProfileInfoHeaderView::topBlockHeight) << "before the fetch";

  // The same measure on a fetched own profile has to reach past the top block; without this half,
  // a header that showed nothing at all would pass.
  page = fetched("me", {{"username", "me"}}, true);
  header = headerShowing(page);
  header->layoutIfNeeded();
  EXPECT_GT(lowestShown(*header), SBProfileInfoHeaderView::topBlockHeight) << "the prompts, once fetched";
}

TEST_F(SBProfileInfoHeaderViewTest, ABioIsMeasuredInTheFrameAndCutAtTheBoxHeight) {
  const auto shortBio = fetched("bea", {{"bio", "Cello and loops"}});
  const double measured = SBProfileInfoHeaderView::bioHeightInFrame(frame, *shortBio);
  // Text height depends on the fonts in use, so the bio is held to a range and the sum below uses
  // the value measured here. A bio of 20 would give 112 + 20 + 33 + 44 = 209.
  EXPECT_GT(measured, 8);
  EXPECT_LT(measured, 40);
  EXPECT_EQ(SBProfileInfoHeaderView::profileHeightInFrame(frame, *shortBio), 112 + measured + 33 + 44);

  const auto longBio = fetched("cleo", {{"bio", QString("Many words ").repeated(2000)}});
  EXPECT_EQ(SBProfileInfoHeaderView::bioHeightInFrame(frame, *longBio), 1024) << "no margin on a cut bio";
}

// A redirect handle sets the flag, leaves the list of links empty and empties the bio, so the
// additional info view starts where the about view does. This has to be worked out again whenever
// a page is set, or a reused header would keep the next profile's bio hidden.
TEST_F(SBProfileInfoHeaderViewTest, ARedirectHandleHidesTheBioOnlyForTheProfileThatHasIt) {
  const auto redirected = fetched("bea", {{"bio", "Cello"}, {"services", services({{"youtube", "a/redirect?x"}})}});
  const auto header = headerShowing(redirected);
  EXPECT_TRUE(header->hadYTRedirectLink());
  EXPECT_TRUE(header->linkedServiceArray().isEmpty());
  EXPECT_EQ(header->additionalInfoViewTop(), header->aboutArtistViewTop()) << "the bio takes no room";
  EXPECT_TRUE(header->bioLabel().text().isEmpty());

  // The same header, reused for another profile, shows that profile's bio.
  header->setProfileViewModel(fetched("carl", {{"bio", "Drums"}, {"services", services({{"youtube", "carldrums"}})}}));
  run();
  EXPECT_FALSE(header->hadYTRedirectLink());
  EXPECT_EQ(header->bioLabel().text(), "Drums");
  EXPECT_GT(header->additionalInfoViewTop(), header->aboutArtistViewTop());
}

TEST_F(SBProfileInfoHeaderViewTest, TheLinksKeepTheLastOfEachKindWithAHandleYouTubeFirst) {
  // The last entry of a kind is picked before its handle is looked at. For YouTube that is entry
  // 4, which has none, and entry 2 does not come back in its place; for Instagram entry 3 replaces
  // entry 1. VineV2 is not shown either, which leaves one link.
  const auto filtered = SBLinkedServices::filter(
      {QXKService::serviceWithId("1", "instagramlink", "old", {}), QXKService::serviceWithId("2", "youtube", "a", {}),
       QXKService::serviceWithId("3", "instagramlink", "new", {}), QXKService::serviceWithId("4", "youtube", "", {}),
       QXKService::serviceWithId("5", "VineV2", "v", {})});
  ASSERT_EQ(filtered.shown.size(), 1) << "the last YouTube entry has no handle";
  EXPECT_EQ(filtered.shown.front()->username, "new");
}

TEST_F(SBProfileInfoHeaderViewTest, AHandleStaysOneSegmentOfTheConfiguredHost) {
  // The handle is percent-encoded before it joins the host. Its slashes become %2F, so the dots
  // between them cannot climb a level, and the question mark and hash become %3F and %23, so they
  // cannot start a query or a fragment.
  const auto address = SBLinkedServices::webAddress("https://www.youtube.com/", "a/../b?x=1#top");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->host(), "www.youtube.com");
  EXPECT_EQ(address->toString(QUrl::FullyEncoded), "https://www.youtube.com/a%2F..%2Fb%3Fx%3D1%23top");
  EXPECT_FALSE(SBLinkedServices::webAddress("https://www.youtube.com/", ""));
  // Encoded as %26, the ampersand stays inside the username value and cannot open a second query
  // item.
  EXPECT_EQ(SBLinkedServices::instagramAppAddress("x&admin=1").toString(QUrl::FullyEncoded),
            "instagram://user?username=x%26admin%3D1");
}

class ListenButtonTest : public SBProfileInfoHeaderViewTest {
 protected:
  ListenButtonTest() {
    signInRegistered();
    observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
        SBFeedViewController::displayPlayRadioNotification, nullptr, nullptr,
        [this](const platform::foundation::Notification&) { ++radioRequests; });
  }
  QStringList storedIds() const {
    QStringList ids;
    for (const QVariant& entry : settings->lastPlayedPlayLists())
      ids << entry.toMap().value("userProfileID").toString();
    return ids;
  }
  static QVariantMap entry(const QString& id) {
    return {{"userProfileID", id}, {"userPlaylistName", id}, {"userProfileURL", "https://p.example/" + id}};
  }

  // Declared before the observation whose callback increments it: members are destroyed in reverse
  // order, so the counter outlives the observation.
  int radioRequests = 0;
  platform::foundation::Observation observation;
};

TEST_F(ListenButtonTest, AKnownProfileMovesToTheFrontAndANewOneDropsTheOldestOfTen) {
  QVariantList ten;
  // The front is the newest entry, so p0 is the latest and p9 the oldest. Playing p4 moves it to
  // the front and the size stays 10; playing bea adds an entry in front and pushes p9 off the end,
  // which makes 10 again.
  for (int i = 0; i < 10; ++i) ten << entry(QString("p%1").arg(i));
  settings->setLastPlayedPlayLists(ten);
  headerShowing(fetched("p4", {{"username", "p4"}}))->didSelectListenButton();
  EXPECT_EQ(storedIds().size(), 10);
  EXPECT_EQ(storedIds().front(), "p4");

  headerShowing(fetched("bea", {{"username", "bea"}, {"profileImageUrl", "https://p.example/bea.png"}}))
      ->didSelectListenButton();
  ASSERT_EQ(storedIds().size(), 10);
  EXPECT_EQ(storedIds().front(), "bea");
  EXPECT_FALSE(storedIds().contains("p9")) << "the oldest entry goes";
  EXPECT_EQ(
      settings->lastPlayedPlayLists().front().toMap(),
      (QVariantMap{
          {"userProfileID", "bea"}, {"userPlaylistName", "bea"}, {"userProfileURL", "https://p.example/bea.png"}}));
  EXPECT_EQ(radioRequests, 2);
}

TEST_F(ListenButtonTest, AProfileWithoutNameOrPictureIsStoredWithWhatItHasAndTheOwnIsNotStored) {
  // With no fields in the answer, the name and picture keys are left out of the entry rather than
  // stored with empty values.
  headerShowing(fetched("nameless", {}))->didSelectListenButton();
  EXPECT_EQ(settings->lastPlayedPlayLists().front().toMap(), (QVariantMap{{"userProfileID", "nameless"}}));

  headerShowing(fetched("me", {{"username", "me"}}, true))->didSelectListenButton();
  EXPECT_EQ(storedIds(), QStringList{"nameless"}) << "the own profile is played but not stored";
  EXPECT_EQ(radioRequests, 2);
}

}  // namespace
}  // namespace sonbrixtest
