// Screenshots of the studio's post screen, signed in against the service's stand-in:
// a mention being typed with its suggestions, a tagged song, the caption edited with
// the keyboard up, the collaboration help footer, and the category picker. Not a test:
// run it through scripts/shots ($VOCALYNE_SHOTS_DIR is the folder to write to).
#include "SonbrixKit/share/SBPostTextViewTableCell.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/post/SBAppPostShareController.h"
#include "studio/post/SBAppPostShareView.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/shots/ShotFile.h"
#include "tests/support/RunLoop.h"

#include <QGuiApplication>
#include <QPainter>

namespace {

using namespace platform::ui;

// Puts the post screen on a navigation stack in a shown window, signed in against a local server,
// and brings it into one state per test before saving a picture. SetUp builds a screen with
// collaboration off, and the tests reach its table, caption cell and view model directly instead
// of tapping through the interface. Where a state depends on the server, a test first runs the
// event loop until the screen reports it. Two tests rebuild part of this setup: one shows the
// window again at a smaller height, the other pushes a new screen after changing the settings.
class PostScreenShots : public sonbrixtest::ShareStandInTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    settings->setSupportsCollaboration(false);
    // Both names begin with "be", the letters typed after the @ in the mention test.
    server.serve("/api/users/autocomplete",
                 R"({"data":[{"userID":"u2","username":"bea.sings"},{"userID":"u3","username":"benji"}]})");
    // Signing in comes before the post screen is created from the session.
    signIn();
    auto stack = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    // The studio's black bar, as over the editor.
    NavigationBar& bar = stack->navigationBar();
    bar.style().kind = BarStyle::Kind::Black;
    bar.style().barTintColor = Qt::black;
    bar.style().tintColor = Qt::white;
    bar.style().translucent = false;
    // The style fields are only values until they are applied, so this follows the last of them.
    bar.applyStyle();
    bar.setTitleTextAttributes(Font::boldSystemFont(17), Qt::white);
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    screen = SBAppPostShareController::create(session);
    screen->setThumbnailURL(splitScreenPoster(home.path()));
    stack->pushViewController(screen, false);
    showOnDisplay(host, window);
    window->layoutIfNeeded();
  }
  void TearDown() override { host.reset(); }
  void shoot(const QString& name) {
    window->layoutIfNeeded();
    testsupport::runLoopFor(0.5);
    saveShot(*host, name);
  }
  // Gives the caption the keyboard and types `text` into it.
  void typeCaption(const QString& text) {
    TableView& table = screen->mainShareView().postTableView();
    // Cells exist only after a layout pass; without it the lookup below could find no caption
    // cell.
    table.layoutIfNeeded();
    auto* caption = dynamic_cast<SBPostTextViewTableCell*>(table.cellForRow({0, 0}));
    // A failed assertion in this helper returns from the helper alone, not from the test that
    // called it.
    ASSERT_TRUE(caption);
    // Focus comes first, so the text is entered as it would be while someone is typing.
    ASSERT_TRUE(caption->textView().becomeFirstResponder());
    caption->textView().insertText(text);
  }

  std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(QPointF(), Window::phoneSize));
  std::shared_ptr<SBAppPostShareController> screen;
  // Declared last and so destroyed first, before the window it displays.
  std::unique_ptr<WindowHost> host;
};

TEST_F(PostScreenShots, APostWithAMentionBeingTyped) {
  typeCaption("Late night duet with @be");
  // The suggestions come from the server, so the list appears some time after the text is typed.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return screen->mainShareView().isMentionListShown(); }));
  shoot(QStringLiteral("post-screen-mention"));
}

TEST_F(PostScreenShots, ATaggedSong) {
  // Points the popular songs at the local server, whose empty list keeps the picker off the
  // network.
  SBVocalyneSettings::sharedSettings().setMusicPopularSongsURL(server.url("/static"));
  server.serve("/static/featurediMusic.json", R"({"resultCount":0,"results":[]})");
  TableView& table = screen->mainShareView().postTableView();
  // Calls the delegate directly, which has the effect of a tap on the row without needing its
  // position on screen.
  table.delegate()->didSelectRow(table, {0, 1});
  auto* picker = dynamic_cast<NavigationController*>(window->topPresentedViewController());
  ASSERT_TRUE(picker);
  const TestDriver driver(*window);
  driver.finishAnimations();
  // Posts the notification a chosen song would cause, with the picker's top controller as its
  // sender, so no song has to be found or played.
  SBMusicSongDictionary::post(
      SBMusicDidRequestTagNotification, picker->topViewController(),
      {{"songTitle", "Moon River"},
       {"songArtist", "The Choir"},
       {"songPurchaseInfo", QVariantMap{{"trackCensoredName", "Moon River"}, {"artistName", "The Choir"}}},
       {"isPreviewTrack", true}});
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !screen->musicDictionary().isEmpty(); }));
  // Ends any transition started by the choice, so the shot shows the post screen with its tag.
  driver.finishAnimations();
  shoot(QStringLiteral("post-screen-tagged-song"));
}

TEST_F(PostScreenShots, TheCaptionEditedWithTheKeyboardUp) {
  // A window short enough for the keyboard to reach over the post table.
  host.reset();
  window->setFrame({0, 0, Window::phoneSize.width(), 480});
  showOnDisplay(host, window);
  typeCaption("Sunday practice, take two");
  // The room under the table lets its last row be scrolled clear of the keyboard.
  TableView& table = screen->mainShareView().postTableView();
  // Scrolls without animation so the row is in its final place when the shot is taken.
  table.scrollToRow({2, 0}, TableView::ScrollPosition::Bottom, false);
  shoot(QStringLiteral("post-screen-keyboard"));
}

TEST_F(PostScreenShots, TheCollaborationFooter) {
  // The stack is fetched while the screen is still on it, since it is needed again after the pop.
  auto* stack = screen->navigationController();
  stack->popViewController(false);
  settings->setSupportsCollaboration(true);
  settings->setCollaborationVideoURL(QUrl("https://sonbrix.test/collab.mp4"));
  // The new screen is created after the settings change, so it is built with collaboration on; the
  // one from SetUp was built with it off.
  screen = SBAppPostShareController::create(session);
  stack->pushViewController(screen, false);
  window->layoutIfNeeded();
  TableView& table = screen->mainShareView().postTableView();
  const auto footer = table.delegate()->viewForFooter(table, 1);
  ASSERT_TRUE(footer);
  // Leaves the end of the footer 60 points above the table's lower edge. With a footer ending at
  // 700 and a table 500 high, the offset is 700 - 500 + 60 = 260, which puts that end at 440.
  table.setContentOffset({0, footer->frame().bottom() - table.bounds().height() + 60});
  shoot(QStringLiteral("post-screen-collaboration-footer"));
}

TEST_F(PostScreenShots, TheCategoryPicker) {
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    const auto& categories = screen->viewModel()->categoryViewModels();
    // The list may be null or empty until the categories have loaded, and both keep the wait
    // going.
    return categories && !categories->isEmpty();
  }));
  // The picker is opened only now, so that it has categories to show.
  screen->performSegue(SBAppPostShareController::categorySelectSegue);
  shoot(QStringLiteral("post-category-picker"));
}

}  // namespace
