/*
 * Covers the rows offered when a person is mentioned, from the mention record through the model
 * and view model to the cell. A model gives a user to open only when its record has an id, the
 * view model copies the name once when it is made, and the cell shows that name with a picture.
 * None of it needs a request to be answered.
 */
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/people/SBUserMentionMatchCell.h"
#include "SonbrixKit/people/SBUserMentionModel.h"
#include "SonbrixKit/people/SBUserMentionViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class SBUserMentionTest : public SocialModelTest {
 protected:
  static std::shared_ptr<SBMediaPostCommentMention> mention(const QString& id, const QString& name) {
    auto record = std::make_shared<SBMediaPostCommentMention>();
    record->setUserID(id);
    record->setUsername(name);
    return record;
  }
  std::shared_ptr<SBUserMentionViewModel> candidate(const QString& id, const QString& name) {
    return std::make_shared<SBUserMentionViewModel>(
        std::make_shared<SBUserMentionModel>(mention(id, name), sessionModel), nullptr);
  }
};

TEST_F(SBUserMentionTest, ACandidateOpensItsUserOnlyWithAUserIdAndKeepsItsNameAsMade) {
  const auto known = std::make_shared<SBUserMentionModel>(mention("u1", "anna"), sessionModel);
  ASSERT_TRUE(known->userModel());
  EXPECT_EQ(known->userModel()->profileId(), "u1");
  EXPECT_EQ(known->userModel()->username(), "anna");
  EXPECT_FALSE(std::make_shared<SBUserMentionModel>(mention("", "ghost"), sessionModel)->userModel());

  const auto row = std::make_shared<SBUserMentionViewModel>(known, nullptr);
  // Changes the record after the row was made; a row that read the name anew each time would now
  // say "renamed".
  known->userMention()->setUsername("renamed");
  EXPECT_EQ(row->userDisplayName(), "anna") << "taken once";
}

TEST_F(SBUserMentionTest, TheRowShowsNameAndTheStandInPictureAndGoesBlankWithoutAViewModel) {
  SBUserMentionMatchCell cell(SBUserMentionMatchCell::reuseIdentifier());
  // The height is asked for with a 1000 by 1000 frame and still comes out as 50, so it does not
  // depend on the space offered.
  cell.setFrame({0, 0, 320, SBUserMentionMatchCell::heightInFrame({0, 0, 1000, 1000}, {})});
  // Wrapped explicitly as a pointer to the base class, since a QVariant remembers the exact type
  // it was given and the derived pointer would be stored as another type.
  cell.setViewModel(QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(candidate("", "ghost")));
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.usernameLabel().text(), "ghost");
  EXPECT_FALSE(cell.profileImageView().image().isNull()) << "no picture URL shows FeedProfile.png";
  EXPECT_EQ(cell.frame().height(), 50);
  EXPECT_EQ(SBUserMentionMatchCell::reuseIdentifier(), "SBUserMentionMatchCellID");

  cell.setViewModel({});
  EXPECT_TRUE(cell.usernameLabel().text().isEmpty());
  EXPECT_TRUE(cell.profileImageView().image().isNull());
}

}  // namespace
}  // namespace sonbrixtest
