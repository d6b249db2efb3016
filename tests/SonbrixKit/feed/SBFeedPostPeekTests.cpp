/*
 * Checks the peek of a video post in two ways: by a secondary click on a post in a grid, and by
 * asking the view manager for a preview controller and calling its appearance methods by hand.
 * Both start from the same fixture, which builds a post with chosen collaborators and wraps it in
 * a view model. Pushes and taps are followed by settle before the screens they lead to are read.
 */
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/feed/SBFeedCollectionViewCell.h"
#include "SonbrixKit/feed/SBFeedCollectionViewController.h"
#include "SonbrixKit/feed/SBFeedPostViewController.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/widgets/SBScrollMarqueeLabel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/feed/InlinePlayerTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class PostPeekTest : public InlinePlayerTest {
 protected:
  // Takes the inherited view out of the view tree, so that the grid or peek under test does not
  // share the window with it.
  PostPeekTest() { first->removeFromSuperview(); }
  ~PostPeekTest() override {
    // A failed assertion can end a test with the menu still up, so the menu is closed here rather
    // than at the end of a test.
    if (auto* menu = shownMenu()) menu->dismiss();
  }

  // A video post of "owner" with the named collaborators; "owner" among them is the owner.
  std::shared_ptr<SBFeedPostViewModel> postWith(const QStringList& collaborators) {
    auto record = post(QStringLiteral("p1"), QStringLiteral("owner"));
    record->setUsername(QStringLiteral("olga"));
    record->postType = QStringLiteral("video");
    record->videoUrl = server.url(QStringLiteral("/videos/post.mov"));
    record->thumbnailUrl = server.url(QStringLiteral("/thumbs/post.png"));
    for (const QString& name : collaborators) {
      // The owner keeps the bare id that the record was made with, while "Ann" becomes "id-Ann".
      // That match of ids is what lets the owner be left out of the line of names.
      auto collaborator = SBCollaborator::withProfileID(name == "owner" ? name : "id-" + name);
      collaborator->username = name == "owner" ? QStringLiteral("olga") : name;
      record->collaborators << collaborator;
    }
    return SBFeedPostViewModel::create(modelOf(record), manager, false, true);
  }

  // Returns null when the screen on top is of another class, so a caller has to assert the result
  // before using it.
  SBFeedCollectionViewController* openGridOf(const std::shared_ptr<SBFeedPostViewModel>& viewModel) {
    const QVariantList page{QVariant::fromValue(std::shared_ptr<SBBaseModel>(viewModel->postModel()))};
    const auto feed =
        SBFeedViewModel::create(std::make_shared<OnePageFeed>(sessionModel, "Peeks", page), manager, "Peeks");
    // Set before the push, so that the flag is in place by the time a screen is made for the feed.
    feed->setPresentAsCollectionView(true);
    manager->pushViewModel(feed);
    settle();
    window->layoutIfNeeded();
    return dynamic_cast<SBFeedCollectionViewController*>(root->topViewController());
  }

  // Null both when no menu is up and when the menu previews something other than a post.
  SBFeedPostViewController* shownPeek() const {
    auto* menu = shownMenu();
    return menu ? dynamic_cast<SBFeedPostViewController*>(menu->previewController()) : nullptr;
  }
};

TEST_F(PostPeekTest, PressingAGridPostPeeksAtItAndViewOpensItAsATapWould) {
  auto* grid = openGridOf(postWith({"owner", "Ann"}));
  ASSERT_TRUE(grid);
  auto& items = grid->collectionView();
  // Converting to a null view gives window coordinates, which the driver clicks in.
  const QPointF centre = items.convertPoint(items.frameForItem({0, 0}).center(), nullptr);

  ASSERT_TRUE(driver.secondaryClickAt(centre));
  window->layoutIfNeeded();
  auto* peek = shownPeek();
  ASSERT_TRUE(peek) << "the program's table previews a post as its peek";
  EXPECT_EQ(peek->usernameLabel().text(), "olga");
  EXPECT_EQ(peek->marqueeScrollLabel().attributedString().string(), "with Ann");
  const double media = SBFeedPostViewController::mediaSize(*peek->viewModel(), peek->view().frame());
  // The header takes the top 48 points. A media height of 300 would give a preferred height of
  // 348, with the player starting at y 48.
  EXPECT_DOUBLE_EQ(peek->preferredContentSize().height(), media + 48) << "room for the header and the video";
  EXPECT_EQ(peek->player().frame(), QRectF(0, 48, peek->view().bounds().width(), media));

  ASSERT_EQ(shownMenu()->actionButtons().size(), 1u);
  ASSERT_TRUE(driver.tap(*shownMenu()->actionButtons()[0]));
  settle();
  auto* opened = dynamic_cast<SBFeedViewController*>(root->topViewController());
  ASSERT_TRUE(opened) << "View opens the post alone, as the post's own selection does";
  EXPECT_TRUE(std::dynamic_pointer_cast<SBSinglePostModel>(opened->viewModel()->model()));
}

TEST_F(PostPeekTest, TheCollaboratorsLineNamesOnlyOthersAndMovesTheNameUpForIt) {
  struct Case {
    QStringList collaborators;
    QString line;
    double alpha;
    double nameOffset;
  };
  // Four collaborators with the owner among them leave three names, joined by commas with "and"
  // before the last. The owner alone reads the same as nobody: empty text, alpha 0 and the name
  // centred.
  const std::vector<Case> cases = {
      {{"owner"}, "", 0, SBFeedPostViewController::nameCentredOffset},
      {{}, "", 0, SBFeedPostViewController::nameCentredOffset},
      {{"owner", "Ann", "Bob", "Cid"}, "with Ann, Bob, and Cid", 1, SBFeedPostViewController::nameRaisedOffset},
      {{"", "Bob"}, "with and Bob", 1, SBFeedPostViewController::nameRaisedOffset},
  };
  for (const Case& c : cases) {
    const auto peek = std::dynamic_pointer_cast<SBFeedPostViewController>(manager->preview(postWith(c.collaborators)));
    ASSERT_TRUE(peek);
    // This preview is never put in a window, so the test gives it a size and sets up the label
    // itself.
    peek->view().setFrame({0, 0, 343, 400});
    peek->setupMarqueeLabel();
    const std::string label = c.collaborators.join(",").toStdString();
    EXPECT_EQ(peek->marqueeScrollLabel().attributedString().string(), c.line) << label;
    EXPECT_DOUBLE_EQ(peek->marqueeScrollLabel().alpha(), c.alpha) << label;
    EXPECT_DOUBLE_EQ(peek->userNameCenterY(), c.nameOffset) << label;
  }
}

TEST_F(PostPeekTest, ThePeekPlaysOnItsFirstAppearanceOnlyAndTheLineScrollsWhileItPlays) {
  int willPlay = 0;
  // Registered before the peek exists, so that its very first start is counted.
  const auto counted = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBPlayer::willPlayVideoItemNotification, nullptr, nullptr, [&](const auto&) { ++willPlay; });
  // With the owner left out, five long names remain, too wide for the 320 points given below.
  const QStringList many{"owner", "Annabelle", "Bartholomew", "Cornelius", "Desdemona", "Evangeline"};
  const auto peek = std::dynamic_pointer_cast<SBFeedPostViewController>(manager->preview(postWith(many)));
  ASSERT_TRUE(peek);
  window->addSubview(peek->viewPointer());
  peek->view().setFrame({0, 0, 320, 400});
  peek->viewWillAppear(false);
  peek->viewDidAppear(false);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return peek->player().isPlaying(); }));
  settle();
  EXPECT_EQ(willPlay, 1);
  EXPECT_TRUE(peek->marqueeScrollLabel().isScrolling()) << "a line too long for the peek scrolls while the video plays";
  EXPECT_TRUE(testsupport::closeTo(shownColour(peek->player()), colours[0], 12));
  // Comparing the colour before and after this step proves that new frames arrive, which isPlaying
  // alone would not.
  advance(2.1);
  EXPECT_TRUE(testsupport::closeTo(shownColour(peek->player()), colours[4], 12)) << "the picture advances";

  // Playback and scrolling both have to stop at this call, as viewDidDisappear is not called here.
  peek->viewWillDisappear(false);
  settle();
  EXPECT_FALSE(peek->player().isPlaying());
  EXPECT_FALSE(peek->marqueeScrollLabel().isScrolling());

  peek->viewWillAppear(false);
  peek->viewDidAppear(false);
  // Nothing is expected to start, so there is no condition to wait for; the test settles and then
  // checks that the count is still 1.
  settle();
  EXPECT_EQ(willPlay, 1) << "a second appearance does not start the video again";
  EXPECT_FALSE(peek->player().isPlaying());
  peek->view().removeFromSuperview();
}

}  // namespace
}  // namespace sonbrixtest
