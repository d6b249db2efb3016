#include "SonbrixKit/share/SBShareSonbrixModel.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "SonbrixKit/share/SBSharedResult.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

namespace {

class SBShareSonbrixViewModelTest : public sonbrixtest::ShareStandInTest {
 protected:
  // The subscription has no handlers because the outcome is read from categoryViewModels(), which
  // stays empty until the fetch is answered. EXPECT is used since ASSERT cannot appear in a
  // function that returns a value.
  std::shared_ptr<SBShareSonbrixViewModel> composer(std::shared_ptr<SBContent> content) {
    auto model = std::make_shared<SBShareSonbrixModel>(sessionModel, std::move(content));
    auto viewModel = std::make_shared<SBShareSonbrixViewModel>(model, nullptr);
    viewModel->getLatestCategories().subscribe({});
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return viewModel->categoryViewModels().has_value(); }));
    return viewModel;
  }
  // A missing title records a failure but still returns a blank row, so a caller's chained
  // select() has an object to work on.
  static std::shared_ptr<SBPostCellViewModel> row(const SBShareSonbrixViewModel::Rows& rows, const QString& title) {
    for (const auto& row : rows) {
      if (row->title() == title) return row;
    }
    ADD_FAILURE() << "no row " << title.toStdString();
    return std::make_shared<SBPostCellViewModel>(QString());
  }
  static QStringList checked(const SBShareSonbrixViewModel::Rows& rows) {
    QStringList titles;
    for (const auto& row : rows) {
      if (row->checked()) titles << row->title();
    }
    return titles;
  }
};

}  // namespace

TEST_F(SBShareSonbrixViewModelTest, ThePostTheStandInReceivesCarriesWhatTheComposerChose) {
  signIn();
  servePostCreation();
  settings->setShareOnlyToCategory(-1);
  const auto content = videoContent();
  const auto viewModel = composer(content);
  ASSERT_FALSE(viewModel->shouldHideCategories());
  const auto& categories = *viewModel->categoryViewModels();
  EXPECT_EQ(categories.size(), 2) << "the category users may not post to is left out";
  EXPECT_EQ(row(categories, "Covers")->detailText(), "Sing It Again");

  viewModel->setCaptionString("duet with @u2 ");
  row(viewModel->privacyViewModels(), "Private")->select();
  row(categories, "Covers")->select();
  const auto share = run(viewModel->shareCommand().execute());

  ASSERT_TRUE(share.completed()) << share.error()->description().toStdString();
  const auto result = share.values().first().value<std::shared_ptr<SBSharedResult>>();
  EXPECT_EQ(result->pageUrl, QUrl("https://sonbrix.test/p/v77"));
  EXPECT_EQ(result->postId, "v77");
  const QVariantMap posted = postCreationBody();
  EXPECT_EQ(posted.value("caption"), "duet with @u2 ");
  EXPECT_EQ(posted.value("categoryID").toLongLong(), 5);
  EXPECT_EQ(posted.value("featured").toBool(), false);
  EXPECT_EQ(posted.value("collaborative").toBool(), false);
  // Progress and analytics may arrive from the upload's and the tracker's threads.
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return viewModel->progress() == 1.0; }));
  EXPECT_EQ(viewModel->progressLabel(), "Uploading...");
  // Stops the test unless the event is there, because first() below needs a non-empty list.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return analytics->events("SHAREDPROJECT").size() == 1; }));
  EXPECT_EQ(analytics->events("SHAREDPROJECT").first(),
            (QVariantMap{{"Destination", "SONBRIX"}, {"ShareType", "video"}}));
}

TEST_F(SBShareSonbrixViewModelTest, PrivacyRowsAreExclusiveAndCollaborationTurnsSaveIntoSend) {
  const auto content = videoContent();
  const auto viewModel = composer(content);
  const auto& privacy = viewModel->privacyViewModels();
  EXPECT_EQ(checked(privacy), QStringList{"Public"});
  EXPECT_TRUE(content->isPublic);
  EXPECT_EQ(viewModel->postButtonTitle, "SAVE");

  // The composer writes to the same content object the test holds, so each selection shows
  // directly in its flags.
  row(privacy, "Collaboration")->select();
  EXPECT_EQ(checked(privacy), QStringList{"Collaboration"});
  EXPECT_FALSE(content->isPublic);
  EXPECT_TRUE(content->collaborative);
  EXPECT_EQ(viewModel->postButtonTitle, "SEND");

  row(privacy, "Private")->select();
  EXPECT_EQ(checked(privacy), QStringList{"Private"});
  EXPECT_FALSE(content->isPublic);
  EXPECT_FALSE(content->collaborative);

  // This row is in the list but is no choice: selecting it leaves "Private" checked.
  row(privacy, "SELECT")->select();
  EXPECT_EQ(checked(privacy), QStringList{"Private"});
}

TEST_F(SBShareSonbrixViewModelTest, AFixedCategoryHidesTheCategoriesWhateverThePostToFeedSwitchSays) {
  struct Case {
    qint64 fixedCategory;
    bool switchShown;
    bool switchOn;
    bool hidden;
  };
  // A fixed category of 8 hides the list in both switch positions. With -1 no category is fixed
  // and the switch decides, but only while it is shown: shown and off hides the list, while off
  // and not shown leaves it visible.
  for (const Case& c : {Case{8, false, false, true}, Case{8, true, true, true}, Case{-1, true, false, true},
                        Case{-1, true, true, false}, Case{-1, false, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.fixedCategory << c.switchShown << c.switchOn);
    settings->setShareOnlyToCategory(c.fixedCategory);
    const auto viewModel = composer(videoContent());
    viewModel->shouldShowPostToSonbrixOption = c.switchShown;
    viewModel->setShouldPostToSonbrix(c.switchOn);
    EXPECT_EQ(viewModel->shouldHideCategories(), c.hidden);
    EXPECT_FALSE(viewModel->shouldShowSonbrixFooter());
    EXPECT_EQ(settings->featureToSonbrix(), c.switchOn);
  }
}

TEST_F(SBShareSonbrixViewModelTest, AFailedPostLeavesTheEditedCaptionShowingNames) {
  const auto viewModel = composer(videoContent());
  // "@anna" and "@ben" are marked; "@carl" was edited into "@karl" after it was marked.
  viewModel->commentAttributedString.text = "hi @anna! and @ben @karl";
  viewModel->commentAttributedString.mentions = {
      {3, 5, "anna", "U1", {}}, {14, 4, "ben", "U2", {}}, {19, 5, "carl", "U3", {}}};
  // Each mention gives start, length, name and id. "@anna" at 3 becomes "@U1" plus a space,
  // because "!" follows directly; "@ben" at 14 already has a space after it. The text at 19 no
  // longer matches "carl", so it stays as typed.
  EXPECT_EQ(viewModel->getFormattedCaptionString(), "hi @U1 ! and @U2 @karl");
  // A mention that ends the text gets no space added, and formatting leaves the edited text itself
  // unchanged.
  viewModel->commentAttributedString.text = "@ben";
  viewModel->commentAttributedString.mentions = {{0, 4, "ben", "U2", {}}};
  EXPECT_EQ(viewModel->getFormattedCaptionString(), "@U2");
  EXPECT_EQ(viewModel->commentAttributedString.text, "@ben");
  viewModel->commentAttributedString = {};
  EXPECT_FALSE(viewModel->getFormattedCaptionString());

  viewModel->setCaptionString(*SBMentionedCaption{"@ben", {{0, 4, "ben", "U2", {}}}}.formattedForService());
  // This test neither signs in nor serves a post creation, so the share ends in an error and no
  // share event may be tracked.
  const auto refused = run(viewModel->shareCommand().execute());
  ASSERT_TRUE(refused.error());
  EXPECT_TRUE(analytics->events("SHAREDPROJECT").isEmpty());
}
