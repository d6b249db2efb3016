// The Activity tab's counts: pushes, the service's unseen counts, and what selecting
// a segment sees.
#include "SonbrixKit/activity/SBActivitiesModel.h"
#include "SonbrixKit/activity/SBActivitiesViewModel.h"
#include "SonbrixKit/activity/SBActivityTabModel.h"
#include "SonbrixKit/activity/SBActivityTabViewModel.h"
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/session/SBActivityPushModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

// Checks the unseen count of each segment, their sum as the badge and the icon names, over a real
// tab view model and the recording provider. Counts reach the tab by three routes: a push parsed
// while the tab exists, the service's answer to the collaborations request, and a push left in the
// session cache. The tests put the sign-in, the answers and the cached push in place before
// makeTab(), whose run() lets the tab take them in.
class SBActivityTabTest : public SocialModelTest {
 protected:
  std::shared_ptr<SBActivityTabViewModel> makeTab() {
    auto tab = std::make_shared<SBActivityTabViewModel>(std::make_shared<SBActivityTabModel>(sessionModel), nullptr);
    // The lists go in as following, me, collab, the same order in which unseen() reads them back.
    tab->setActivities(list(SBActivitiesModel::following(sessionModel)), list(SBActivitiesModel::me(sessionModel)),
                       list(SBActivitiesModel::collab(sessionModel)));
    run();
    return tab;
  }
  std::shared_ptr<SBActivitiesViewModel> list(std::shared_ptr<SBActivitiesModel> model) {
    return std::make_shared<SBActivitiesViewModel>(std::move(model), nullptr);
  }
  // Answers {following, me, collab}, so {0, 1, 2} means one unseen entry under me and two under
  // collab.
  static std::vector<qint64> unseen(const SBActivityTabViewModel& tab) {
    return {tab.followinActivities()->unseenActivityCount(), tab.meActivities()->unseenActivityCount(),
            tab.collabActivities()->unseenActivityCount()};
  }
  // No tab is passed in: the parsed push has to find its way to an existing tab by itself.
  static void push(const QString& action) {
    SBActivityPushModel::parseUserInfo({{"action", action}, {"userId", "u2"}});
  }
};

TEST_F(SBActivityTabTest, PushesReadByTheirListAndTheTabTurnsNewUntilTheScreenAppears) {
  signIn("me");
  // An answer without counts, so the numbers below come from the pushes alone.
  provider->answer("GET", "notifications/me/collaborations", ProviderAnswer::json("{}"));
  const auto tab = makeTab();
  EXPECT_EQ(tab->tabItemIconName(), "TabBarActivity");

  push("comment");
  push("request_collaboration");
  push("request_collaboration");
  EXPECT_EQ(unseen(*tab), (std::vector<qint64>{0, 1, 2}));
  // The badge is the sum over the segments: 0 + 1 + 2.
  EXPECT_EQ(tab->tabModel()->badgeCount(), 3);
  EXPECT_EQ(tab->tabItemIconName(), "TabBarActivityNew");
  EXPECT_EQ(tab->tabItemSelectedIconName(), "TabBarActivityNewSelected");

  // Appearing is enough to reset the icon and drop the held push; no segment is selected here.
  tab->viewDidAppear();
  EXPECT_EQ(tab->tabItemIconName(), "TabBarActivity");
  EXPECT_FALSE(tab->tabModel()->pushModel());
}

TEST_F(SBActivityTabTest, TheServicesCountsFallOneSegmentAtATimeAsTheyAreSelected) {
  signIn("me");
  // The 9 under "collaborations" is a decoy: the third list takes its 2 from "meCollaborations".
  provider->answer("GET", "notifications/me/collaborations",
                   ProviderAnswer::json(R"({"following": 3, "me": 0, "meCollaborations": 2, "collaborations": 9})"));
  const auto tab = makeTab();
  EXPECT_EQ(unseen(*tab), (std::vector<qint64>{3, 0, 2}));
  EXPECT_EQ(tab->tabItemIconName(), "TabBarActivityNew");

  // Recording subscribes to the selections, and this is what marks the starting segment as seen:
  // its 3 stood until here.
  const auto selections = record(tab->selectActivity());
  EXPECT_EQ(unseen(*tab), (std::vector<qint64>{0, 0, 2})) << "Following is selected at first";
  tab->setSelectedActivity(SBActivityTabViewModel::collabSegment);
  run();
  EXPECT_EQ(unseen(*tab), (std::vector<qint64>{0, 0, 0}));
  EXPECT_EQ(tab->tabItemIconName(), "TabBarActivity");
  EXPECT_EQ(selections.values(), (QVariantList{qint64(0), qint64(2)}));
}

TEST_F(SBActivityTabTest, APushThatStartedTheProgramOpensTheTabOnItsSegment) {
  signIn("me");
  // Cached before makeTab(), which is expected to take the push out and select its segment.
  cache->cacheItem(QVariant::fromValue(SBActivityPushModel::fromPayload({{"action", "request_collaboration"}})),
                   SBSessionCache::pushKey);
  const auto tab = makeTab();
  EXPECT_EQ(tab->selectedActivity(), SBActivityTabViewModel::collabSegment);
  EXPECT_EQ(tab->tabModel()->badgeCount(), 1);
  EXPECT_FALSE(cache->getItemForKey(SBSessionCache::pushKey).isValid()) << "taken once";
  EXPECT_EQ(tab->tabItemIconName(), "TabBarActivityNew");
}

TEST_F(SBActivityTabTest, PushActionsNameTheirList) {
  struct Case {
    const char* action;
    bool me;
    bool collaboration;
  };
  for (const Case& c : {Case{"comment", true, false}, Case{"follow", true, false},
                        Case{"request_collaboration", false, true}, Case{"collaboration_accepted", false, true}}) {
    // The payload holds the action and nothing else, so the action alone decides the list.
    const auto model = SBActivityPushModel::fromPayload({{"action", c.action}});
    ASSERT_TRUE(model) << c.action;
    EXPECT_EQ(model->mePush(), c.me) << c.action;
    EXPECT_EQ(model->collaborationPush(), c.collaboration) << c.action;
    EXPECT_FALSE(model->followingPush()) << c.action;
  }
}

}  // namespace
}  // namespace sonbrixtest
