/*
 * Covers the card on which an owner makes a post public or private. It is opened through the more
 * sheet, as a person would, and the choice is sent when OK is tapped and differs from the post's
 * present state. The post's featured flag stands for public; it changes once the service has
 * agreed and stays as it was after an error. Record and model are shared by repeated openings, so
 * a reopened card shows what the last one left behind.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/feed/SBMediaPostPrivacyController.h"
#include "SonbrixKit/feed/SBMoreViewModel.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/views/ImageView.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::foundation::Error;

class PrivacyCardTest : public FeedTest {
 protected:
  // The flag is set before the model is made, so the model starts from a public post.
  void SetUp() override {
    signIn("me");
    record_->featured = true;
    postModel = modelOf(record_);
  }

  // The card as the owner opens it: the post's more sheet, then "Privacy".
  SBMediaPostPrivacyController* openCard() {
    record(manager->action(std::make_shared<SBMoreViewModel>(postModel, manager), {}));
    settle();
    if (!driver.tap("Privacy")) return nullptr;
    settle();
    return dynamic_cast<SBMediaPostPrivacyController*>(presented());
  }
  void tap(const QString& title) {
    ASSERT_TRUE(driver.tap(title)) << title.toStdString();
    settle();
  }
  // Builds the same change the card would send, to find the method and path to answer. It has to
  // be called before OK is tapped.
  void answerVisibility(bool makePublic, const ProviderAnswer& answer) {
    const auto request = SBRequestBuilder().buildPostVisibilityChange(*record_, makePublic);
    provider->answer(request->HTTPMethod(), pathOf(request), answer);
  }

  // Made with the fixture object, after the FeedTest part and before SetUp() runs, so SetUp() can
  // already write to it.
  std::shared_ptr<SBMediaPost> record_ = appPost("p1", "me");
  std::shared_ptr<SBFeedPostModel> postModel;
};

TEST_F(PrivacyCardTest, UnchangedChoicesSendNothingAndReopeningShowsThePost) {
  const std::vector<QStringList> taps = {
      {"OK"},                       // nothing changed
      {"Private", "Public", "OK"},  // changed back
      {"Private", "Cancel"},        // changed, then cancelled
  };
  for (const QStringList& sequence : taps) {
    auto* card = openCard();
    ASSERT_TRUE(card) << sequence.join(",").toStdString();
    EXPECT_TRUE(card->mediaPostToDisplayPublic()) << "a public post opens with Public ticked";
    // Counts image views that really hold a picture, so a choice whose image failed to load is
    // noticed although its view exists.
    const auto pictures = driver.findAll([](const platform::ui::View& view) {
      const auto* image = dynamic_cast<const platform::ui::ImageView*>(&view);
      return image && !image->image().isNull();
    });
    EXPECT_EQ(pictures.size(), 2u) << "each choice shows its picture";
    for (const QString& title : sequence) tap(title);
    EXPECT_EQ(presented(), nullptr) << sequence.join(",").toStdString();
  }
  // Checked after all three sequences, so a request from one of them would be caught here.
  EXPECT_TRUE(provider->requests().isEmpty());
  EXPECT_TRUE(record_->featured);
}

TEST_F(PrivacyCardTest, ChangingToPrivateClosesOnceThePostChanged) {
  answerVisibility(false, ProviderAnswer::json("{}"));
  ASSERT_TRUE(openCard());
  tap("Private");
  tap("OK");
  EXPECT_EQ(provider->requests().size(), 1);
  EXPECT_FALSE(record_->featured);
  EXPECT_EQ(presented(), nullptr);
  // Opened again on the same model, to show that the new state reached the post and not just the
  // closed card.
  auto* reopened = openCard();
  ASSERT_TRUE(reopened);
  EXPECT_FALSE(reopened->mediaPostToDisplayPublic());
}

TEST_F(PrivacyCardTest, AFailedChangeShowsItsErrorAndLeavesTheCardUsable) {
  answerVisibility(false, ProviderAnswer::error(Error::make("com.sonbrix.core.SBErrorDomain", 3, "No connection")));
  auto* card = openCard();
  ASSERT_TRUE(card);
  tap("Private");
  tap("OK");
  ASSERT_TRUE(dynamic_cast<platform::ui::AlertController*>(presented()));
  EXPECT_TRUE(driver.find("No connection"));
  tap("OK");
  // Compares pointers: the alert's OK has to uncover the very card that was open before, not a new
  // one.
  EXPECT_EQ(presented(), card);
  EXPECT_FALSE(card->isWorking());
  EXPECT_TRUE(record_->featured);
  tap("Cancel");
  EXPECT_EQ(presented(), nullptr);
}

}  // namespace
}  // namespace sonbrixtest
