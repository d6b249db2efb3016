// The collaboration settings card over the signed-in user's setting: its rows, its
// "Done", and what a choice that is being saved, or that the service refuses, shows.
#include "SonbrixKit/account/SBUserCollaborationSettingsViewModel.h"
#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/activity/SBCollabOptionsSettingsView.h"
#include "SonbrixKit/activity/SBCollabSettingsButtonOptionCell.h"
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/widgets/SBControlButton.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::ui::IndexPath;
using platform::ui::TableView;

// Drives the settings card through its table's data source and delegate, over a view model bound
// to the signed-in user. A choice goes from didSelectRow() to the view model and on to the service
// as a PATCH; the card shows the check at once, is locked while the answer is out, and puts the
// earlier check back on a refusal. run() after each choice lets these steps happen before a check.
// The "Done" row is pressed through its cell, and a counting delegate receives the press.
struct DoneCounter : SBCollabOptionsSettingsViewDelegate {
  void sbCollabOptionsSettingsViewDidPressDone(SBCollabOptionsSettingsView&) override { ++presses; }
  int presses = 0;
};

class SBCollabOptionsSettingsViewTest : public SocialModelTest {
 protected:
  void SetUp() override {
    signIn("me");
    // Built after the sign-in, because it works on the current user's model. The panel does not
    // get it here, so a test can look at the card without choices first.
    choices = std::make_shared<SBUserCollaborationSettingsViewModel>(
        SBUserModel::withCurrentUserSessionModel(sessionModel), nullptr);
    panel->setFrame({0, 0, SBCollabOptionsSettingsView::width, panel->intrinsicContentSize().height()});
    panel->setDoneDelegate(&done);
  }
  // Members are destroyed in reverse order, so the counter goes before the panel; clearing the
  // delegate keeps the panel from pointing at a dead object.
  void TearDown() override { panel->setDoneDelegate(nullptr); }

  TableView& table() const { return panel->collabSettingsView(); }
  QStringList checked() const {
    QStringList titles;
    // Asks the view model and not the cells, so the answer is the same whichever card shows the
    // choices.
    for (const auto& row : choices->selectionOptions().front()) {
      if (row->isSelected()) titles << row->title();
    }
    return titles;
  }
  // Presses the "Done" the card shows now, and answers that button.
  const platform::ui::Button* pressDone() {
    panel->layoutIfNeeded();
    // Section 1 holds the single "Done" row. Without such a cell the result is null and nothing is
    // pressed.
    auto* cell = dynamic_cast<SBCollabSettingsButtonOptionCell*>(table().cellForRow({1, 0}));
    if (!cell) return nullptr;
    cell->optionButton().sendActions(platform::ui::TouchUpInside);
    return &cell->optionButton();
  }

  std::shared_ptr<SBCollabOptionsSettingsView> panel = std::make_shared<SBCollabOptionsSettingsView>();
  std::shared_ptr<SBUserCollaborationSettingsViewModel> choices;
  DoneCounter done;
  SBRequestBuilder builder;
};

TEST_F(SBCollabOptionsSettingsViewTest, ThreeChoicesThenDoneWhoseReusedButtonCallsOncePerPress) {
  EXPECT_EQ(table().dataSource()->numberOfSections(table()), 0) << "no choices without a view model";
  panel->setCollabViewModel(choices);
  ASSERT_EQ(table().dataSource()->numberOfSections(table()), 2);
  EXPECT_EQ(table().dataSource()->numberOfRows(table(), 0), 3);
  EXPECT_EQ(table().dataSource()->numberOfRows(table(), 1), 1);
  EXPECT_EQ(table().delegate()->heightForRow(table(), {0, 2}), 60);
  EXPECT_EQ(table().delegate()->heightForRow(table(), {1, 0}), 54);

  const auto* first = pressDone();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->currentTitle(), "Done");
  // Makes the table set up its cells again. The same button must come back, and the second press
  // must count once: a handler added a second time would bring the total to 3.
  table().reloadData();
  EXPECT_EQ(pressDone(), first) << "the row is reused";
  EXPECT_EQ(done.presses, 2);
}

TEST_F(SBCollabOptionsSettingsViewTest, AChoiceDimsTheCardWhileSavedAndARefusalPutsTheCheckBack) {
  panel->setCollabViewModel(choices);
  ASSERT_TRUE(checked().isEmpty());
  // An answer that does not come keeps the save open, so the busy state can be observed.
  provider->answer("PATCH", pathOf(builder.buildUserPatch(*session->user())), ProviderAnswer::never());

  table().delegate()->didSelectRow(table(), {0, 1});
  run();
  EXPECT_EQ(checked(), QStringList{"Always"}) << "the choice shows at once";
  EXPECT_FALSE(table().isUserInteractionEnabled());
  EXPECT_TRUE(panel->collabActivityIndicatorView().isAnimating());
  // Calling the delegate directly goes past the table's disabled interaction, so it is the code
  // behind the table that has to hold this choice back.
  table().delegate()->didSelectRow(table(), {0, 2});
  run();
  EXPECT_EQ(checked(), QStringList{"Always"}) << "a second choice waits for the first";

  // Takes the place of the open-ended answer on the same path, for saves sent from now on.
  provider->answer("PATCH", pathOf(builder.buildUserPatch(*session->user())),
                   ProviderAnswer::error(platform::foundation::Error::make("com.sonbrix.core.SBErrorDomain", 3, "No")));
  // The first card still waits for its unanswered save and would ignore another choice. A new card
  // over the same view model is not busy, so its choice is sent and refused.
  auto fresh = std::make_shared<SBCollabOptionsSettingsView>();
  fresh->setCollabViewModel(choices);
  fresh->collabSettingsView().delegate()->didSelectRow(fresh->collabSettingsView(), {0, 2});
  run();
  EXPECT_TRUE(fresh->collabSettingsView().isUserInteractionEnabled()) << "a refused choice ends the busy state";
  EXPECT_FALSE(fresh->collabActivityIndicatorView().isAnimating());
  EXPECT_EQ(checked(), QStringList{"Always"}) << "the refused choice gives way to the setting before it";
}

}  // namespace
}  // namespace sonbrixtest
