/*
 * Checks the profile info view: its height for a given profile, the bar that marks the chosen
 * feed, and the centring of its icon rows. Heights and insets come from static functions that need
 * no view, while the segment test binds a fetched page to a real view and reads both sides after a
 * change of feed.
 */
#include "SonbrixKit/people/SBProfileInfoView.h"

#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/people/ProfileTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class SBProfileInfoViewTest : public ProfileTest {
 protected:
  // Hides the base class's fetched() by name, so the call inside has to be qualified or it would
  // find this one.
  std::shared_ptr<SBProfileViewModel> fetched(const QJsonObject& fields) {
    return ProfileTest::fetched(QStringLiteral("bea"), fields);
  }

  const QRectF frame{0, 0, 320, 568};
};

// The fixed part is 24 + 285 = 309. Instruments add 50 (359) although the music options are
// hidden, and an Instagram entry adds 42 (351) although its handle is empty; a redirect YouTube
// handle adds nothing.
TEST_F(SBProfileInfoViewTest, TheHeightCountsInstrumentsEvenHiddenAndAnyInstagramEntry) {
  settings->setHideMusicOptions(true);
  struct Case {
    const char* name;
    QJsonObject fields;
    double height;
  };
  const Case cases[] = {
      {"nothing", {}, 24 + 285},
      {"hidden instruments", {{"instruments", QJsonArray{"Cello"}}}, 24 + 285 + 50},
      {"an empty Instagram handle", {{"services", services({{"instagramlink", ""}})}}, 24 + 285 + 42},
      {"only a redirect", {{"services", services({{"youtube", "r/redirect?x"}})}}, 24 + 285},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(SBProfileInfoView::profileHeightInFrame(frame, *fetched(each.fields)), each.height) << each.name;
  }
}

TEST_F(SBProfileInfoViewTest, ThreeFeedsGiveThreeSegmentsAndTheAccentFollowsTheChoice) {
  const auto page = fetched({{"username", "bea"}, {"services", services({{"instagramlink", ""}})}});
  auto view = std::make_shared<SBProfileInfoView>();
  view->setFrame({0, 0, 300, SBProfileInfoView::profileHeightInFrame(frame, *page)});
  // A QVariant is read back by the exact type it holds, so the page is wrapped as a pointer to the
  // base view model.
  view->setViewModel(QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(page));
  run();
  ASSERT_EQ(view->postViewModeControl().numberOfSegments(), 3);
  EXPECT_DOUBLE_EQ(view->accentWidthMultiplier(), 1.0 / 3);
  // The view is 300 wide, so each of the three segments takes 100 and index 2 puts the accent at 2
  // * 100 = 200. The handler is called directly once the index is set, and the page's mode follows
  // it.
  view->postViewModeControl().setSelectedSegmentIndex(2);
  view->postViewModeChanged();
  EXPECT_DOUBLE_EQ(view->accentTrailingConstant(), 200);
  EXPECT_EQ(page->currentMode(), 2);
  EXPECT_EQ(view->linkedServiceCollectionView().alpha(), 0) << "an empty handle shows no icon";
}

// Two service icons take 68 and three instruments 116, which leaves insets of 116 and 92 in a
// width of 300. In a width of 60 the two icons do not fit; half the difference would be -4, and
// the inset stops at 0.
TEST_F(SBProfileInfoViewTest, AnIconRowIsCentredByItsItemsWidth) {
  EXPECT_DOUBLE_EQ(SBProfileInfoView::centringInset(300, 2, SBProfileInfoView::linkedServiceItemWidth),
                   (300 - 68) / 2.0);
  EXPECT_DOUBLE_EQ(SBProfileInfoView::centringInset(300, 3, SBProfileInfoView::instrumentItemWidth), (300 - 116) / 2.0);
  EXPECT_DOUBLE_EQ(SBProfileInfoView::centringInset(60, 2, SBProfileInfoView::linkedServiceItemWidth), 0);
}

}  // namespace
}  // namespace sonbrixtest
