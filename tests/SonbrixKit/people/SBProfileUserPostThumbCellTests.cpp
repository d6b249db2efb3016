/*
 * Checks what a post's thumbnail cell shows and speaks for different kinds of post. Each case
 * describes a post as a Shape; cellShowing() turns it into a record, wraps that in a feed post
 * model and a row view model, and binds the row to a fresh cell. The tests then read the cell's
 * labels, image alphas and spoken label.
 */
#include "SonbrixKit/people/SBProfileUserPostThumbCell.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostMusic.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class ThumbCellTest : public SocialModelTest {
 protected:
  // A derived destructor's body runs before the members are destroyed, so the manager is still
  // there to dismiss what it shows.
  ~ThumbCellTest() override { manager->dismissAll(); }

  struct Shape {
    bool promoted;
    bool music;
    QString caption;
    qint64 likes;
    bool featured;
  };
  std::shared_ptr<SBProfileUserPostThumbCell> cellShowing(const Shape& shape) {
    auto record = post("p1", "owner");
    // The owner's name is what a promoted post's text starts with, hence the "bea" in the expected
    // strings.
    record->setUsername(QStringLiteral("bea"));
    record->promoted = shape.promoted;
    record->featured = shape.featured;
    record->legacyDescriptions = shape.caption;
    record->setLikesCount(shape.likes);
    if (shape.music) {
      auto song = std::make_shared<SBMediaPostMusic>();
      song->trackId = QStringLiteral("t1");
      song->trackName = QStringLiteral("Swan");
      song->artistName = QStringLiteral("Saint-Saens");
      record->setMusic(song);
    }
    auto row = SBFeedPostViewModel::create(std::make_shared<SBFeedPostModel>(record, sessionModel, false), manager,
                                           false, false);
    auto cell = std::make_shared<SBProfileUserPostThumbCell>();
    cell->setFrame({0, 0, 150, 210});
    cell->setViewModel(QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(row));
    run();
    return cell;
  }

  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>()), false);
};

// The promoter is followed by a colon when there is something after it, so "bea" stands alone but
// becomes "bea: Hi" with a caption. Track, artist and caption are joined by a comma and a space,
// which gives "bea: Swan, Saint-Saens, Hi" when all the parts are there.
TEST_F(ThumbCellTest, TheTextJoinsPromoterSongAndCaptionWithTheirSeparators) {
  struct Case {
    const char* name;
    Shape shape;
    const char* text;
  };
  const Case cases[] = {
      {"promoted alone", {true, false, "", 0, true}, "bea"},
      {"promoted with a caption", {true, false, "Hi", 0, true}, "bea: Hi"},
      {"promoted with both", {true, true, "Hi", 0, true}, "bea: Swan, Saint-Saens, Hi"},
      {"music alone", {false, true, "", 0, true}, "Swan, Saint-Saens"},
      {"a caption alone", {false, false, "Hi", 0, true}, "Hi"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(cellShowing(each.shape)->infoLabel().attributedText().string(), each.text) << each.name;
  }
}

// Heart and count exclude each other through their alphas: at 0 likes the heart is at 1 and the
// label at 0, and at 3 likes they swap.
TEST_F(ThumbCellTest, APostWithoutLikesShowsTheHeartAndOneWithLikesTheCount) {
  const auto unliked = cellShowing({false, false, "", 0, true});
  EXPECT_EQ(unliked->heartImageView().alpha(), 1);
  EXPECT_EQ(unliked->likeLabel().alpha(), 0);
  const auto liked = cellShowing({false, false, "", 3, true});
  EXPECT_EQ(liked->heartImageView().alpha(), 0);
  EXPECT_EQ(liked->likeLabel().alpha(), 1);
  EXPECT_FALSE(liked->likeLabel().text().isEmpty());
}

// Each piece ends with a comma, the last one too, and a piece with nothing to say is left out, so
// the promoted post without a caption has no "Caption" in it. The first two checks compare just
// the start, since more may follow; featured set to false is what makes the post "Private".
TEST_F(ThumbCellTest, TheSpokenLabelNamesTheKindOfPostFirst) {
  EXPECT_TRUE(cellShowing({false, false, "Hi", 0, true})->accessibilityLabel().startsWith("Post,Caption,Hi,"));
  EXPECT_TRUE(cellShowing({false, false, "", 0, false})->accessibilityLabel().startsWith("Private Post,"));
  EXPECT_EQ(cellShowing({true, true, "", 0, true})->accessibilityLabel(),
            "Promoted,Post by,bea,Song played,Swan,Saint-Saens,");
}

}  // namespace
}  // namespace sonbrixtest
