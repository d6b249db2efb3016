#include "SonbrixKit/comments/SBFeedPostEditController.h"
#include "SonbrixKit/comments/SBFeedPostEditViewModel.h"
#include "SonbrixKit/core/records/SBMediaPostMusic.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "tests/SonbrixKit/comments/CommentsTest.h"

#include <QDir>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class PostEditTest : public CommentsTest {
 protected:
  // Opens the editor as the post's options do ("Edit Caption").
  SBFeedPostEditController& edit(const std::shared_ptr<SBMediaPost>& stored) {
    post_ = modelOf(stored);
    manager->presentViewModel(
        SBPostNeighbourViewModels::make(SBPostNeighbourViewModels::Kind::EditCaption, post_, manager));
    settle();
    auto* stack = dynamic_cast<platform::ui::NavigationController*>(presented());
    auto* editor = stack ? dynamic_cast<SBFeedPostEditController*>(stack->topViewController()) : nullptr;
    EXPECT_TRUE(editor) << "the editor is presented";
    return *editor;
  }
  void shoot(const QString& name) {
    const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR");
    driver.finishAnimations();
    window->layoutIfNeeded();
    if (!folder.isEmpty()) driver.screenshot().save(QDir(folder).filePath(name + ".png"));
  }
  std::shared_ptr<SBFeedPostModel> post_;
};

QVariantMap song(const QString& track) {
  return {{"artistId", "9"},    {"trackId", track},           {"artistName", "Bea"},
          {"trackName", "Low"}, {"trackCensoredName", "Low"}, {"trackTimeMillis", 1000}};
}

TEST_F(PostEditTest, ACaptionWithAChosenMentionIsSavedByIdAndTheEditorCloses) {
  signIn("owner");
  auto stored = postWith({}, 0);
  stored->setCaption(QStringLiteral("our duet"));
  provider->answer("GET", "users/autocomplete", ProviderAnswer::json(R"({"data":[{"userID":"u2","username":"jon"}]})"));
  provider->answer("POST", "/posts/description/p1", ProviderAnswer::json("{}"));
  QList<QVariantMap> announced;
  const auto watching = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBFeedViewController::feedPostUpdatedNotification, nullptr, nullptr,
      [&](const platform::foundation::Notification& notice) { announced << notice.userInfo; });
  auto& editor = edit(stored);
  ASSERT_EQ(editor.commentTextView().text(), "our duet");
  ASSERT_TRUE(editor.commentTextView().isEditing());
  shoot("post-edit-opened");

  driver.type(" with @jo");
  settle();
  ASSERT_TRUE(driver.waitFor([&] { return !editor.mentionTableView().isHidden(); }));
  ASSERT_TRUE(driver.tap("jon"));
  settle();
  EXPECT_EQ(editor.commentTextView().text(), "our duet with @jon ");
  shoot("post-edit-mention");

  ASSERT_TRUE(driver.tap(*driver.findByText("Save")));
  settle();
  EXPECT_EQ(provider->lastRequest().body->value("description").toString(), "our duet with @u2 ");
  EXPECT_EQ(stored->caption(), "our duet with @u2 ");
  EXPECT_FALSE(presented()) << "a saved caption closes the editor";
  ASSERT_FALSE(announced.isEmpty());
  EXPECT_EQ(announced.back().value(SBFeedViewController::feedPostNewCaptionKey).toString(), "YES");
}

TEST_F(PostEditTest, AFailedSaveSaysSoAndKeepsTheEditorOpen) {
  signIn("owner");
  provider->answer("POST", "/posts/description/p1",
                   ProviderAnswer::error(platform::foundation::Error::make("net", 1, "offline")));
  auto& editor = edit(postWith({}, 0));
  driver.type("new words");
  ASSERT_TRUE(driver.tap(*driver.findByText("Save")));
  settle();
  EXPECT_TRUE(dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController()))
      << "the failure is told";
  EXPECT_EQ(editor.commentTextView().text(), "new words");
}

TEST_F(PostEditTest, AMusicTagTheServiceRefusesIsTakenBackAndARemovedOneShowsTagMusicAgain) {
  signIn("owner");
  auto stored = postWith({}, 0);
  auto& editor = edit(stored);
  EXPECT_FALSE(editor.tagMusicButton().isHidden());
  provider->answerOthers(ProviderAnswer::error(platform::foundation::Error::make("net", 1, "no")));
  editor.updateMusicWithDictionary(song("77"));
  settle();
  EXPECT_FALSE(stored->hasMusic()) << "the post keeps what the service keeps";
  EXPECT_FALSE(editor.tagMusicButton().isHidden());

  provider->answerOthers(ProviderAnswer::json("{}"));
  editor.updateMusicWithDictionary(song("77"));
  settle();
  ASSERT_TRUE(stored->hasMusic());
  EXPECT_TRUE(editor.tagMusicButton().isHidden());
  EXPECT_FALSE(editor.musicInfoView().isHidden());
  shoot("post-edit-music");
  editor.didSelectDeleteMusicTag();
  settle();
  provider->clearRequests();
  ASSERT_TRUE(driver.tap("Delete"));
  settle();
  EXPECT_EQ(provider->requestCount(), 1) << "the removal is sent";
  EXPECT_FALSE(stored->hasMusic());
  EXPECT_FALSE(editor.tagMusicButton().isHidden());
}

}  // namespace
}  // namespace sonbrixtest
