/*
 * Drives the post screen from caption to finished upload and checks what reaches the screen, the
 * share grid and the server. The tests play both the user, by typing and choosing rows, and the
 * share grid, by calling the screen's callbacks for rendering, upload and cancelling in the grid's
 * place. The caption exists in two forms: the text view and the grid hold user names, while the
 * posted one holds user ids. Replies and animations finish later, so a test settles the window or
 * waits on a condition before it looks. Settings and server answers that the screen reads while it
 * is being built have to be ready before it is created.
 */
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/share/SBPostTextViewTableCell.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "SonbrixKit/share/SBSharedResult.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppPermissionView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBWebBrowserController.h"
#include "studio/post/SBAppPostCategorySelectController.h"
#include "studio/post/SBAppPostShareController.h"
#include "studio/post/SBAppPostShareView.h"
#include "studio/post/SBSharePostMentionTagCell.h"
#include "studio/post/SBSharePostMusicTagCell.h"
#include "studio/shareoptions/SBAppPostOptionsShareController.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBMusicTopSongViewController.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/RunLoop.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

// The post screen pushed over the editor's place on a phone's stack, posting through
// a session signed in at the service's HTTPS stand-in.
class SBAppPostShareControllerTest : public sonbrixtest::ShareStandInTest {
 protected:
  // Turns collaboration off and signs in before the screen is created, so the privacy section
  // starts with three rows. A test that wants collaboration has to switch it on after this call
  // and create another screen.
  void open() {
    settings->setSupportsCollaboration(false);
    signIn();
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    screen = SBAppPostShareController::create(session);
    stack->pushViewController(screen, false);
    settle();
  }
  // Layout comes after the animations, so the frames a test reads are the final ones.
  void settle() {
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // Settles before each check, because a reply handled by the run loop may have started an
  // animation or left the layout stale. The result is false when the time runs out, so callers
  // assert it.
  bool waitFor(const std::function<bool()>& condition) {
    return testsupport::runLoopUntil(
        [&] {
          settle();
          return condition();
        },
        testsupport::patientWaitSeconds);
  }
  // What the grid's render puts into the post.
  void giveRenderedFiles() {
    const auto files = videoContent();
    // A reference to the screen's own content: the four fields are set in place, and others such
    // as isPublic keep what the screen gave them.
    auto& content = *screen->sonbrixVideoContent();
    content.videoUrl = files->videoUrl;
    content.videoContentType = files->videoContentType;
    content.thumbnailUrl = files->thumbnailUrl;
    content.thumbnailContentType = files->thumbnailContentType;
  }
  TableView& postTable() const { return screen->mainShareView().postTableView(); }
  // Calls the delegate directly, so the row need not be visible and no touch is involved.
  void select(TableView& table, const IndexPath& row) { table.delegate()->didSelectRow(table, row); }
  // Lays the table out first, since cellForRow can give a cell only for a row that has been laid
  // out. The text view belongs to the cell in place at the time of the call.
  TextView& captionView() {
    postTable().layoutIfNeeded();
    auto* cell = dynamic_cast<SBPostTextViewTableCell*>(postTable().cellForRow({0, 0}));
    EXPECT_TRUE(cell) << postTable().indexPathsForVisibleRows().size() << " " << postTable().bounds().y();
    return cell->textView();
  }
  // Looks the cell up on each call, because a reload can put another cell in the row; a reference
  // kept from before would then show the old one.
  SBSharePostMusicTagCell& songRow() {
    postTable().layoutIfNeeded();
    auto* cell = dynamic_cast<SBSharePostMusicTagCell*>(postTable().cellForRow({0, 1}));
    EXPECT_TRUE(cell);
    return *cell;
  }
  // The popular-songs picker the song row opened, or null.
  SBMusicTopSongViewController* songPicker() const {
    // The picker is presented inside a navigation controller of its own, so the outer controller
    // is checked first and its top one after that.
    auto* navigation = dynamic_cast<NavigationController*>(window->topPresentedViewController());
    return navigation ? dynamic_cast<SBMusicTopSongViewController*>(navigation->topViewController()) : nullptr;
  }
  // Null when nothing is presented or when the top controller is something other than an alert, so
  // it also serves to check that no alert came up.
  AlertController* shownAlert() const { return dynamic_cast<AlertController*>(window->topPresentedViewController()); }

  std::shared_ptr<Window> window = std::make_shared<Window>();
  // The plain root controller takes the editor's place, which gives the post screen something to
  // go back to.
  std::shared_ptr<NavigationController> stack =
      std::make_shared<NavigationController>(std::make_shared<ViewController>());
  // Members are built in the order they are declared, so the driver has to stay below the window
  // it refers to.
  TestDriver driver{*window};
  std::shared_ptr<SBAppPostShareController> screen;
};

TEST_F(SBAppPostShareControllerTest, ThePrivacyRowsSetTheGridsModeAndTheirTitleRowChoosesNothing) {
  open();
  ASSERT_EQ(postTable().numberOfRows(1), 3) << "title, public and private without collaboration";
  EXPECT_EQ(postTable().numberOfRows(0), 2);
  EXPECT_EQ(postTable().numberOfRows(2), 1);
  // A reference, so the checks below see each change the rows make without fetching the content
  // again.
  const auto& content = *screen->sonbrixVideoContent();
  EXPECT_TRUE(content.isPublic);

  // Row 0 is the section's title, row 1 public and row 2 private. The view models are numbered the
  // same way, so at(1) below is the public choice.
  select(postTable(), {1, 0});
  EXPECT_TRUE(content.isPublic);
  EXPECT_TRUE(screen->viewModel()->privacyViewModels().at(1)->checked());
  select(postTable(), {1, 2});
  EXPECT_FALSE(content.isPublic);
  EXPECT_FALSE(screen->viewModel()->privacyViewModels().at(1)->checked());
  EXPECT_FALSE(screen->sharePostOptionController().inSendMode());
}

TEST_F(SBAppPostShareControllerTest, APostCarriesTheMentionByIdAndTheGridThenCoversTheScreen) {
  server.serve("/api/users/autocomplete", R"({"data":[{"userID":"u2","username":"bea"}]})");
  servePostCreation();
  open();
  TextView& caption = captionView();
  ASSERT_TRUE(caption.becomeFirstResponder());
  caption.insertText("duet with ");
  // Typed apart from the text before it, so the mention starts at the @ and the search gets "be"
  // without the sign.
  caption.insertText("@be");
  ASSERT_TRUE(waitFor([&] { return screen->mainShareView().isMentionListShown(); }));
  EXPECT_EQ(server.lastParameter("/api/users/autocomplete", "prefix"), "be");
  // Takes the first suggestion: "@be" is replaced by "@bea" and a blank, so typing can go on after
  // it.
  screen->handleMentionMatch(0);
  EXPECT_EQ(captionView().text(), QString("duet with @bea "));
  EXPECT_FALSE(screen->mainShareView().isMentionListShown() && screen->captionEditor().isTypingMention());
  EXPECT_EQ(screen->sharePostOptionController().captionPostString(), "duet with @bea ")
      << "the grid has the caption its Instagram hand-off copies";

  // The files go in before the upload starts, as no real render runs here to supply them.
  giveRenderedFiles();
  auto& grid = screen->sharePostOptionController();
  screen->sbAppPostOptionsShareControllerDidBeginRendering(grid);
  EXPECT_FALSE(postTable().isUserInteractionEnabled());
  std::shared_ptr<SBSharedResult> posted;
  double last = 0;
  screen->sbAppPostOptionsShareControllerHandleUploadWithCompletion(
      grid, [&](const QString&, const std::shared_ptr<SBSharedResult>& result, double progress) {
        // The handler can run several times with progress and no result yet, so a null result must
        // not overwrite the post. Both locals are captured by reference and have to live until the
        // upload ends.
        last = progress;
        if (result) posted = result;
      });
  ASSERT_TRUE(waitFor([&] { return posted != nullptr; }));
  EXPECT_EQ(last, 1);
  EXPECT_EQ(posted->postId, "v77");
  // The server gets the user's id where the text view shows the name, so "@bea" is posted as
  // "@u2".
  EXPECT_EQ(postCreationBody().value("caption"), "duet with @u2 ");
  // Waited for separately, because the upload's handler may run before the screen has changed over
  // to the enlarged grid.
  ASSERT_TRUE(waitFor([&] { return screen->title() == "MORE"; }));
  EXPECT_TRUE(screen->mainShareView().isGridEnlarged());
  EXPECT_EQ(screen->mainShareView().shareOptionContainerView().frame(), screen->view().bounds());
  EXPECT_TRUE(screen->navigationItem().leftBarButtonItem()) << "the close button";
  EXPECT_TRUE(postTable().isUserInteractionEnabled());
}

TEST_F(SBAppPostShareControllerTest, TheSongRowShowsTheSongSungToAndRefusesAnotherTag) {
  auto& studio = SBVocalyneSettings::sharedSettings();
  // The row takes its title from trackCensoredName and its detail from artistName. The song counts
  // as the one sung to together with the play-on-record switch set below.
  studio.setMusicAttributes(
      {{"songPurchaseInfo", QVariantMap{{"trackCensoredName", "Moon River"}, {"artistName", "The Choir"}}}});
  studio.setMusicPlayOnRecord(true);
  open();
  postTable().layoutIfNeeded();
  auto* song = dynamic_cast<SBSharePostMusicTagCell*>(postTable().cellForRow({0, 1}));
  ASSERT_TRUE(song);
  EXPECT_EQ(song->songTitleLabel().text(), "Moon River");
  EXPECT_EQ(song->songDetailLabel().text(), "The Choir");
  select(postTable(), {0, 1});
  ASSERT_TRUE(shownAlert());
  EXPECT_EQ(shownAlert()->message(), "Music already has been selected");
  // The settings object is shared and outlives the test, so the switch is put back.
  studio.setMusicPlayOnRecord(false);
}

TEST_F(SBAppPostShareControllerTest, ASongTaggedWithThePickerShowsInItsRowAndGoesToTheGrid) {
  SBVocalyneSettings::sharedSettings().setMusicPopularSongsURL(server.url("/static"));
  server.serve("/static/featurediMusic.json", R"({"resultCount":0,"results":[]})");
  open();
  EXPECT_EQ(songRow().songTitleLabel().text(), "What song did you perform?");
  EXPECT_EQ(songRow().songDetailLabel().text(), "Tag music");
  // The record turns while its row is on screen.
  SBSharePostMusicTagCell* shown = &songRow();
  EXPECT_TRUE(shown->thumbImageView().layer().hasAnimation("rotationAnimation"));
  // The reload gives the row a new cell. The old one must stop turning, or its animation would run
  // on out of sight.
  postTable().reloadData();
  EXPECT_FALSE(shown->thumbImageView().layer().hasAnimation("rotationAnimation"));
  EXPECT_TRUE(songRow().thumbImageView().layer().hasAnimation("rotationAnimation"));

  select(postTable(), {0, 1});
  settle();
  SBMusicTopSongViewController* picker = songPicker();
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->isInTagMode());

  const QVariantMap song{
      {"songTitle", "Moon River"},
      {"songArtist", "The Choir"},
      {"songAlbum", "Rivers"},
      {"songPurchaseInfo", QVariantMap{{"trackCensoredName", "Moon River"}, {"artistName", "The Choir"}}},
      {"isPreviewTrack", true},
      {"iTunesSongID", "77"},
      {"assetDate", QDateTime::currentDateTimeUtc()}};
  // Only the address matters here: it is a sender that is not the picker, and the screen tells the
  // two apart by comparing senders.
  int stranger = 0;
  SBMusicSongDictionary::post(SBMusicDidRequestTagNotification, &stranger, song);
  EXPECT_TRUE(screen->musicDictionary().isEmpty()) << "only the picker this screen opened tags the post";

  SBMusicSongDictionary::post(SBMusicDidRequestTagNotification, picker, song);
  settle();
  // From here on the old picker pointer must not be used, as the controller has been dismissed.
  EXPECT_EQ(songPicker(), nullptr) << "the picker goes once a song is tagged";
  // Of the seven entries sent, iTunesSongID and assetDate are dropped. The order is alphabetical
  // because a QVariantMap keeps its keys sorted.
  EXPECT_EQ(screen->musicDictionary().keys(),
            QStringList({"isPreviewTrack", "songAlbum", "songArtist", "songPurchaseInfo", "songTitle"}));
  EXPECT_EQ(songRow().songTitleLabel().text(), "Moon River");
  EXPECT_EQ(songRow().songDetailLabel().text(), "The Choir");
  const QVariantMap appData = screen->sharePostOptionController().getDictionaryForUpload();
  EXPECT_EQ(appData.value("sonbrixmusic").toMap().value("trackCensoredName"), "Moon River");

  // Done in the picker closes it and keeps the tag.
  select(postTable(), {0, 1});
  settle();
  ASSERT_TRUE(songPicker());
  songPicker()->didPressDoneButton();
  settle();
  EXPECT_EQ(songPicker(), nullptr);
  EXPECT_EQ(songRow().songTitleLabel().text(), "Moon River");
}

TEST_F(SBAppPostShareControllerTest, TheCollaborationFooterShowsOnlyWithAHelpVideoAndOpensTheHelpPage) {
  open();
  EXPECT_EQ(postTable().delegate()->heightForFooter(postTable(), 1), 0) << "no help video configured";
  EXPECT_EQ(postTable().delegate()->viewForFooter(postTable(), 1), nullptr);

  // open() has switched collaboration off and built a screen with it, so the old screen is popped
  // and a new one made under the new settings.
  stack->popViewController(false);
  settings->setSupportsCollaboration(true);
  settings->setCollaborationVideoURL(QUrl("https://sonbrix.test/collab.mp4"));
  screen = SBAppPostShareController::create(session);
  stack->pushViewController(screen, false);
  settle();
  EXPECT_EQ(postTable().numberOfRows(1), 4) << "the collaboration choice joins public and private";
  EXPECT_EQ(postTable().delegate()->heightForFooter(postTable(), 1), 36);
  EXPECT_EQ(postTable().delegate()->heightForFooter(postTable(), 0), 0);
  const auto footer = postTable().delegate()->viewForFooter(postTable(), 1);
  ASSERT_TRUE(footer);
  // Scrolls until the footer's lower edge meets the table's, since the tap needs the link on
  // screen. A footer ending at 700 in a table 600 high would need an offset of 100.
  postTable().setContentOffset({0, footer->frame().bottom() - postTable().bounds().height()});
  settle();
  ASSERT_TRUE(driver.tap("Learn how to collaborate"));
  settle();
  auto* help = dynamic_cast<NavigationController*>(window->topPresentedViewController());
  ASSERT_TRUE(help);
  auto* page = dynamic_cast<SBWebBrowserController*>(help->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), "HELP CENTER");
  EXPECT_EQ(page->urlString(), SBVocalyneSettings::sharedSettings().collaborationHelpURL().toString());
}

TEST_F(SBAppPostShareControllerTest, TheKeyboardLeavesRoomUnderBothTablesUntilItGoes) {
  // A short window, where the keyboard reaches over the post table.
  window->setFrame({0, 0, 375, 420});
  open();
  TextView& caption = captionView();
  ASSERT_TRUE(caption.becomeFirstResponder());
  settle();
  // Converting to nullptr gives window coordinates, the ones the keyboard's top edge is worked out
  // in below.
  const QRectF table = postTable().convertRect(postTable().bounds(), nullptr);
  // The table's bottom minus the keyboard's top. If the table ended at the window's 420, the
  // keyboard's top would be 420 - height and the covered part exactly the keyboard's height.
  const double covered = table.bottom() - (window->bounds().height() - Keyboard::height);
  // With nothing covered, the inset checks would compare zero with zero and prove nothing.
  ASSERT_GT(covered, 0);
  EXPECT_DOUBLE_EQ(postTable().contentInset().bottom(), covered);
  EXPECT_DOUBLE_EQ(screen->mainShareView().mentionTableView().contentInset().bottom(), covered);
  ASSERT_TRUE(caption.resignFirstResponder());
  EXPECT_EQ(postTable().contentInset().bottom(), 0);
  EXPECT_EQ(screen->mainShareView().mentionTableView().contentInset().bottom(), 0);
}

TEST_F(SBAppPostShareControllerTest, AMentionTypedAtTheCaretGoesInThereAndMovingAwayEndsIt) {
  server.serve("/api/users/autocomplete", R"({"data":[{"userID":"u2","username":"bea"}]})");
  open();
  TextView& caption = captionView();
  ASSERT_TRUE(caption.becomeFirstResponder());
  ASSERT_TRUE(driver.type("duet tonight"));
  // Puts the caret after "duet ", which is five characters, with nothing selected.
  caption.setSelectedRange({5, 0});
  ASSERT_TRUE(driver.type("@be"));
  EXPECT_EQ(caption.text(), "duet @betonight");
  ASSERT_TRUE(waitFor([&] { return screen->mainShareView().isMentionListShown(); }));
  // The query ends at the caret: "be" is sent and not "betonight", although no blank separates the
  // two.
  EXPECT_EQ(server.lastParameter("/api/users/autocomplete", "prefix"), "be");
  TableView& suggestions = screen->mainShareView().mentionTableView();
  suggestions.layoutIfNeeded();
  const auto* suggested = dynamic_cast<SBSharePostMentionTagCell*>(suggestions.cellForRow({0, 0}));
  ASSERT_TRUE(suggested);
  EXPECT_EQ(suggested->usernameLabel().text(), "bea");
  EXPECT_FALSE(suggested->profileImageView().image().isNull()) << "a user without a picture shows FeedProfile.png";
  screen->handleMentionMatch(0);
  EXPECT_EQ(caption.text(), "duet @bea tonight");
  // Start 5, plus 4 for "@bea" and 1 for the blank, makes 10.
  EXPECT_EQ(caption.selectedRange(), (TextSelection{10, 0})) << "the caret follows the mention's blank";
  driver.type("&");
  // Text typed right behind the mention must not break its link to the user: the name still turns
  // into the id, and the & goes through unchanged.
  EXPECT_EQ(screen->viewModel()->getFormattedCaptionString(), QString("duet @u2 &tonight"));

  // A mention being typed ends when the caret leaves it.
  caption.setSelectedRange({0, 0});
  driver.type("@b");
  ASSERT_TRUE(screen->captionEditor().isTypingMention());
  // The end of the text lies outside the mention started at the front, so moving there gives it
  // up.
  caption.setSelectedRange({int(caption.text().size()), 0});
  EXPECT_FALSE(screen->captionEditor().isTypingMention());
}

TEST_F(SBAppPostShareControllerTest, AQueryLongerThan32CharactersEndsTheMention) {
  server.serve("/api/users/autocomplete", R"({"data":[{"userID":"u2","username":"bea"}]})");
  open();
  TextView& caption = captionView();
  ASSERT_TRUE(caption.becomeFirstResponder());
  // 33 characters follow the @, one more than the limit. They arrive in one insertion, so the
  // mention is still open just afterwards and ends once the run loop has turned.
  caption.insertText("@" + QString(33, 'b'));
  ASSERT_TRUE(screen->captionEditor().isTypingMention());
  ASSERT_TRUE(waitFor([&] { return !screen->captionEditor().isTypingMention(); }));
  EXPECT_FALSE(screen->mainShareView().isMentionListShown());
  // The server has an answer ready, so a missing list alone would not show that the search was
  // never sent; the request log does.
  for (const auto& request : server.requests()) EXPECT_NE(request.path, "/api/users/autocomplete");
  caption.insertText("c");
  // Half a second leaves time for a search to start and its list to appear, so the check does not
  // pass merely by looking too early.
  testsupport::runLoopFor(0.5);
  EXPECT_FALSE(screen->mainShareView().isMentionListShown()) << "typing on does not search again";
}

TEST_F(SBAppPostShareControllerTest, ACancelledUploadReturnsToEditingWithoutAnAlert) {
  servePostCreation();
  open();
  giveRenderedFiles();
  auto& grid = screen->sharePostOptionController();
  screen->sbAppPostOptionsShareControllerDidBeginRendering(grid);
  ASSERT_TRUE(screen->navigationItem().hidesBackButton());
  std::shared_ptr<SBSharedResult> posted;
  // This handler keeps whatever it is given, and the final check wants it to hold no result after
  // the cancel.
  screen->sbAppPostOptionsShareControllerHandleUploadWithCompletion(
      grid, [&](const QString&, const std::shared_ptr<SBSharedResult>& result, double) { posted = result; });
  // Follows the start of the upload with no run loop in between, so the cancel reaches an upload
  // that is still under way.
  screen->sbAppPostOptionsShareControllerDidCancelRendering(grid);
  settle();
  EXPECT_FALSE(screen->isSharing());
  EXPECT_FALSE(screen->navigationItem().hidesBackButton());
  EXPECT_TRUE(postTable().isUserInteractionEnabled());
  // Gives a late reply or an error alert the chance to turn up before their absence is checked.
  testsupport::runLoopFor(0.3);
  EXPECT_FALSE(shownAlert()) << (shownAlert() ? shownAlert()->message().toStdString() : "");
  EXPECT_FALSE(posted);
  EXPECT_NE(screen->title(), "MORE");
}

TEST_F(SBAppPostShareControllerTest, ClosingGoesBackToTheEditorAndNotOutOfTheStudio) {
  open();
  // The studio's own stack, presented over the program's root, with the editor under the post screen.
  stack->popViewController(false);
  auto editor = std::make_shared<ViewController>();
  auto studio = std::make_shared<NavigationController>(editor);
  stack->present(studio, false);
  studio->pushViewController(screen, false);
  settle();
  SBVocalyneSettings::sharedSettings().setRateCount(0);
  screen->didPressDoneButton();
  settle();
  // The studio is still presented and the editor is on top again: closing pops one screen and does
  // not dismiss the whole stack.
  EXPECT_EQ(window->topPresentedViewController(), studio.get());
  EXPECT_EQ(studio->topViewController(), editor.get());
}

TEST_F(SBAppPostShareControllerTest, AnEmptyCategoryListShowsAnEmptyPicker) {
  server.serve("/api/categories", R"({"data":[]})");
  open();
  // Lets the reply with the empty list arrive before the picker opens.
  testsupport::runLoopFor(0.2);
  screen->performSegue(SBAppPostShareController::categorySelectSegue);
  settle();
  // The picker is pushed onto the same stack as the post screen and not presented over it, hence
  // the look at the stack's top.
  auto* picker = dynamic_cast<SBAppPostCategorySelectController*>(stack->topViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->title(), "CATEGORY");
  EXPECT_EQ(picker->categoryTableView().numberOfRows(0), 0);
}

TEST_F(SBAppPostShareControllerTest, ThePermissionSheetWaitsForAccessAndCancelHidesIt) {
  using platform::photos::AuthorizationStatus;
  // Writes the status under the key the photo library reads, so a test can set a refusal as well
  // as a grant.
  const auto allow = [](AuthorizationStatus status) {
    platform::foundation::UserDefaults::standard().setInteger(static_cast<int>(status),
                                                              platform::photos::PhotoLibrary::authorizationStatusKey);
  };
  allow(AuthorizationStatus::Denied);
  open();
  auto& grid = screen->sharePostOptionController();
  SBAppPostShareView& view = screen->mainShareView();
  screen->sbAppPostOptionsShareControllerDidRequestCameraRollAccess(grid);
  // A second request while the sheet is up must not add another one; a single cancel below has to
  // be enough to hide it.
  screen->sbAppPostOptionsShareControllerDidRequestCameraRollAccess(grid);
  settle();
  ASSERT_TRUE(view.isPermissionViewShown());
  EXPECT_FALSE(view.postTableView().isUserInteractionEnabled());
  EXPECT_FALSE(screen->sbAppPermissionViewButtonAtIndexSelected(0));

  // The answer to the access request comes back later through the run loop, so the alert is waited
  // for.
  screen->sbAppPermissionViewDidSelectButton(0);
  ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
  EXPECT_EQ(shownAlert()->title(), "Camera Roll");
  EXPECT_TRUE(view.isPermissionViewShown()) << "a refusal leaves the sheet up";
  shownAlert()->dismiss(false);
  settle();

  screen->sbAppPermissionViewDidSelectButton(SBAppPermissionView::cancelButtonIndex);
  settle();
  EXPECT_FALSE(view.isPermissionViewShown());
  EXPECT_TRUE(view.postTableView().isUserInteractionEnabled());
  // The status is read anew on each call, so the same screen answers true now without being opened
  // again.
  allow(AuthorizationStatus::Authorized);
  EXPECT_TRUE(screen->sbAppPermissionViewButtonAtIndexSelected(0));
}

}  // namespace
