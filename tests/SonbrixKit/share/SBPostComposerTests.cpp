/*
 * Puts the composer in a window for a signed-in user, taps and types in it through a TestDriver,
 * and checks both what is on screen and what the view model holds. Each test calls show(), which
 * builds model, view model and screen and returns once the categories have arrived and rows are
 * visible. The lookup helpers search the view tree afresh on every call, so they still work after
 * the table reloads. What arrives through the main queue or the server is awaited with
 * runLoopUntil.
 */
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/share/SBCollaborationIntroTableViewHeaderFooterView.h"
#include "SonbrixKit/share/SBPostLabelProgressView.h"
#include "SonbrixKit/share/SBShareSonbrixModel.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "SonbrixKit/share/SBSonbrixPostViewController.h"
#include "SonbrixKit/social/lists/SBBasePostTableViewCell.h"
#include "SonbrixKit/social/viewmodels/SBPostCellViewModel.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/RunLoop.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// The service's composer for a signed-in user, shown in a window against the stand-in.
class PostComposerTest : public sonbrixtest::ShareStandInTest {
 protected:
  // Sign-in comes first, so the session already has its user when show() builds a view model from
  // it.
  PostComposerTest() {
    signIn();
    settings->setShareOnlyToCategory(-1);
  }

  // Returns nothing because gtest's ASSERT macros need a void function; the results are left in
  // viewModel and screen. A failed ASSERT here leaves show() only, and the calling test carries
  // on.
  void show(std::shared_ptr<SBVideoContent> content, bool offerPostToFeed = false) {
    viewModel = std::make_shared<SBShareSonbrixViewModel>(
        std::make_shared<SBShareSonbrixModel>(sessionModel, std::move(content)), nullptr);
    // Set before the screen is created, so the table's first build already knows whether to offer
    // the switch.
    viewModel->shouldShowPostToSonbrixOption = offerPostToFeed;
    screen = SBSonbrixPostViewController::create(viewModel);
    window->setRootViewController(std::make_shared<NavigationController>(screen));
    window->makeKeyAndVisible();
    // Waits for the optional to be filled, not for a non-empty list: zero categories would end the
    // wait too.
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return viewModel->categoryViewModels().has_value(); }));
    // The table takes its rows, and the rows their view models, on the main queue.
    ASSERT_TRUE(testsupport::runLoopUntil([&] {
      // Layout runs inside the polling condition, so every pass gives the table a chance to build
      // cells for rows that have just arrived.
      window->layoutIfNeeded();
      return screen->postTableView().numberOfSections() > 0 && !rowsTitled({}).empty();
    }));
  }

  // The cast is unchecked, so call this only while the view labelled Caption is on screen.
  TextView& caption() const { return *static_cast<TextView*>(driver.findByLabel(QStringLiteral("Caption"))); }
  // Read from the navigation item each time, because the right button's title changes with
  // editing, privacy and sharing.
  QString rightButton() const { return screen->navigationItem().rightBarButtonItem()->title(); }
  // The rows on screen that show a view model, all of them for an empty title.
  std::vector<View*> rowsTitled(const QString& title) const {
    // Cells without a view model yet are passed over, and so are cells the driver doesn't count as
    // visible.
    return driver.findAll([&](const View& view) {
      auto* row = dynamic_cast<const SBBasePostTableViewCell*>(&view);
      return row && row->viewModel() && (title.isEmpty() || row->viewModel()->title() == title) &&
             driver.isVisible(view);
    });
  }
  // False also when no row, or more than one, has the title. An EXPECT_FALSE on it therefore says
  // little unless the test has shown by other means that the row is there.
  bool checkmarked(const QString& title) const {
    const auto rows = rowsTitled(title);
    return rows.size() == 1 && static_cast<SBBasePostTableViewCell*>(rows[0])->isCheckmarkShown();
  }
  // Tells the thumbnail from other images by its frame's origin, (12, 8) in its parent, so moving
  // it in the cell's layout means changing this too. Null when none or several match.
  ImageView* thumbnail() const {
    const auto found = driver.findAll([](const View& view) {
      auto* image = dynamic_cast<const ImageView*>(&view);
      return image && image->frame().topLeft() == QPointF(12, 8);
    });
    return found.size() == 1 ? static_cast<ImageView*>(found[0]) : nullptr;
  }
  // Null when nothing is presented or the top screen is not an alert, so it can serve as a wait
  // condition.
  AlertController* alert() const { return dynamic_cast<AlertController*>(window->topPresentedViewController()); }

  // Tall enough to show every row at once.
  std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(0, 0, 320, 900));
  // Made from *window, so it must stay declared after it: members are initialised in the order of
  // declaration.
  TestDriver driver{*window};
  std::shared_ptr<SBShareSonbrixViewModel> viewModel;
  std::shared_ptr<SBSonbrixPostViewController> screen;
};

// The placeholder is the text view's own text in light grey, so the test reads captionString()
// separately to show that it stays out of the post.
TEST_F(PostComposerTest, AnEmptyCaptionShowsItsPlaceholderWhichNeverReachesThePost) {
  show(videoContent());
  EXPECT_EQ(caption().text(), "Enter caption");
  EXPECT_EQ(caption().textColor(), QColor(Qt::lightGray));

  ASSERT_TRUE(driver.tap(caption()));
  EXPECT_EQ(caption().text(), "");
  EXPECT_EQ(rightButton(), "OK");
  ASSERT_TRUE(driver.type(QStringLiteral("duet night")));
  EXPECT_EQ(viewModel->captionString(), "duet night");
  ASSERT_TRUE(driver.tap(QStringLiteral("Public")));
  // A title unlike OK makes the two buttons distinguishable: the change must stay hidden during
  // editing and appear once editing ends, in the last check.
  viewModel->postButtonTitle = QStringLiteral("CHANGED");
  EXPECT_EQ(rightButton(), "OK") << "the OK button stays while the caption is edited";

  // The field is made first responder again so that resigning is a real end of editing. View and
  // view model are both emptied by hand, so the two agree that there is no caption.
  caption().becomeFirstResponder();
  caption().setText({});
  viewModel->setCaptionString({});
  caption().resignFirstResponder();
  EXPECT_EQ(caption().text(), "Enter caption");
  EXPECT_EQ(viewModel->captionString(), "");
  EXPECT_EQ(rightButton(), "CHANGED");
}

TEST_F(PostComposerTest, TheCollaborationVideoFooterShowsOnlyWhileAVideoIsConfiguredAndOpensIt) {
  show(videoContent());
  EXPECT_FALSE(driver.find(QStringLiteral("Learn how to collaborate")));

  QList<QUrl> opened;
  // Catches the URL in a local list held by reference, which is why resetShared() drops the opener
  // before the test returns.
  Application::shared().setURLOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  const QUrl video("https://sonbrix.example/how-to-collaborate");
  session->settings().setCollaborationVideoURL(video);
  // The URL was set after the table had been built, so the footer turns up only after a reload and
  // a layout pass.
  screen->postTableView().reloadData();
  window->layoutIfNeeded();
  auto* learn = driver.find(QStringLiteral("Learn how to collaborate"));
  ASSERT_TRUE(learn);
  // Climbs from the label to the footer that contains it; ends at null if the label sits outside
  // such a footer.
  View* footer = learn;
  while (footer && !dynamic_cast<SBCollaborationIntroTableViewHeaderFooterView*>(footer)) footer = footer->superview();
  ASSERT_TRUE(footer);
  // This rectangle and the one for Private are both converted with a null target, which puts them
  // in one coordinate space although the views have different parents.
  const QRectF shown = footer->convertRect(footer->bounds(), nullptr);
  EXPECT_EQ(shown.height(), 36);
  EXPECT_GT(shown.top(), driver.find(QStringLiteral("Private"))->convertRect({}, nullptr).top())
      << "under the privacy choices";
  ASSERT_TRUE(driver.tap(*learn));
  EXPECT_EQ(opened, QList<QUrl>{video});
  Application::resetShared();
}

TEST_F(PostComposerTest, ChoicesAreSingleWithinTheirGroupAndTheHeadingCannotBeChosen) {
  show(videoContent());
  // Public is the choice before any tap. The checkmark is awaited because rows are updated on the
  // main queue.
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return checkmarked("Public"); }));
  ASSERT_TRUE(driver.tap(QStringLiteral("Private")));
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return checkmarked("Private"); }));
  EXPECT_FALSE(checkmarked("Public"));
  EXPECT_EQ(rightButton(), "SAVE") << "the post button follows the privacy chosen";

  // Two taps in the same group: Vocalyne must take the checkmark from Covers, while Private, in
  // the privacy group, keeps its own.
  ASSERT_TRUE(driver.tap(QStringLiteral("Covers")));
  ASSERT_TRUE(driver.tap(QStringLiteral("Vocalyne")));
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return checkmarked("Vocalyne"); }));
  EXPECT_FALSE(checkmarked("Covers"));
  EXPECT_TRUE(checkmarked("Private")) << "another group's choice stays";

  // The tap has to succeed, which proves the heading is on screen; only then does the missing
  // checkmark mean that it cannot be chosen.
  ASSERT_TRUE(driver.tap(QStringLiteral("SELECT")));
  EXPECT_FALSE(checkmarked("SELECT"));
  EXPECT_TRUE(checkmarked("Private"));
}

TEST_F(PostComposerTest, ThePostToFeedSwitchShowsAndHidesTheCategories) {
  viewModel.reset();
  // Set before show(), so the screen opens with the switch off. The section count then goes 2, 3,
  // 2 as the category section comes and goes.
  settings->setFeatureToSonbrix(false);
  show(videoContent(), true);
  EXPECT_EQ(screen->postTableView().numberOfSections(), 2);
  EXPECT_FALSE(driver.find(QStringLiteral("Please pick a category")));

  // Found by type, since a switch has no title to search for. The same pointer is tapped twice, so
  // the switch has to survive the insertion of the category section.
  auto* toggle = driver.findAll([](const View& view) { return dynamic_cast<const Switch*>(&view) != nullptr; }).at(0);
  ASSERT_TRUE(driver.tap(*toggle));
  window->layoutIfNeeded();
  EXPECT_TRUE(viewModel->shouldPostToSonbrix());
  EXPECT_EQ(screen->postTableView().numberOfSections(), 3);
  EXPECT_TRUE(driver.find(QStringLiteral("Please pick a category")));
  EXPECT_TRUE(driver.find(QStringLiteral("Covers")));

  ASSERT_TRUE(driver.tap(*toggle));
  window->layoutIfNeeded();
  EXPECT_EQ(screen->postTableView().numberOfSections(), 2);
}

TEST_F(PostComposerTest, TheThumbnailIsReadOnlyFromALocalFile) {
  auto content = videoContent();
  const QString poster = home.path() + "/poster.png";
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(Qt::magenta);
  // The file must exist before show() builds the row that reads it. PNG is lossless, so the colour
  // can be compared exactly later on.
  picture.save(poster);
  content->thumbnailUrl = QUrl::fromLocalFile(poster);
  show(content);
  ASSERT_TRUE(thumbnail());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !thumbnail()->image().isNull(); }));
  EXPECT_EQ(thumbnail()->image().pixelColor(20, 20), QColor(Qt::magenta));

  // The body is no image, so an empty thumbnail alone would not prove that nothing was fetched;
  // the request count at the end does.
  server.serve("/remote-poster.png", QByteArray("not fetched"));
  viewModel->thumbnailURL = server.url("/remote-poster.png");
  screen->postTableView().reloadData();
  window->layoutIfNeeded();
  // An absent request can't be awaited by a condition, so the loop runs for a fixed time in which
  // one would have gone out.
  testsupport::runLoopFor(0.2);
  ASSERT_TRUE(thumbnail());
  EXPECT_TRUE(thumbnail()->image().isNull());
  EXPECT_EQ(server.requestCount("/remote-poster.png"), 0);
}

TEST_F(PostComposerTest, AFailedShareSaysSoAndLeavesTheScreenReadyToPostAgain) {
  server.serve("/api/profiles/u1", testsupport::LocalHttpServer::Response{500, "{}", {}, 0.5});
  show(videoContent());
  // The run loop does not turn between this call and the progress checks, so they see the screen
  // exactly as the press left it, before any reply is handled.
  screen->didPressPostButton();
  EXPECT_EQ(screen->navigationItem().leftBarButtonItem(), nullptr);
  EXPECT_EQ(rightButton(), "CANCEL");
  ASSERT_TRUE(screen->progressView());
  EXPECT_EQ(screen->progressView()->titleLabel().text(), "Sharing...");

  ASSERT_TRUE(testsupport::runLoopUntil([&] { return alert() != nullptr; }, 10));
  EXPECT_EQ(alert()->title(), "Share Error");
  EXPECT_FALSE(screen->isSharing());
  EXPECT_TRUE(screen->navigationItem().leftBarButtonItem());
  // Compared with the view model's title, not a literal, because the post button's title depends
  // on the privacy chosen.
  EXPECT_EQ(rightButton(), viewModel->postButtonTitle);
}

TEST_F(PostComposerTest, OnlyOkInTheAccountRowsQuestionSignsOut) {
  show(videoContent());
  bool cancelled = false;
  // Only the error handler is filled in: signing out ends the result signal with a cancel error,
  // not with a value.
  const auto result = screen->resultSignal().subscribe(
      {{}, [&](const platform::foundation::Error& error) { cancelled = SBErrorDomain::wasCanceled(error); }, {}});
  // Cancel has to come first. It leaves the user signed in, so the account row can be tapped
  // again; OK then ends the session. The expected registration is true after Cancel and false
  // after OK.
  for (const char* answer : {"Cancel", "OK"}) {
    ASSERT_TRUE(driver.tap(QStringLiteral("anna")));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "Are you sure you want to sign out?");
    ASSERT_TRUE(driver.tap(QString::fromUtf8(answer)));
    driver.finishAnimations();
    EXPECT_EQ(session->userIsRegisterd(), QString(answer) == "Cancel") << answer;
  }
  EXPECT_TRUE(cancelled) << "signing out ends the screen as cancelled";
}

}  // namespace
