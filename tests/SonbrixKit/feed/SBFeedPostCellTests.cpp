/*
 * Checks a feed's post row from its height arithmetic up to taps, likes, sharing, song tagging,
 * collaborators, campaigns and the turning record. Most tests build a record, wrap it in a model
 * and a view model, put a cell showing it under the top screen and then settle before they look.
 * Requests are answered by the provider, registered by method and path, while the record's artwork
 * and video come from a local server. Screen idiom, mail setting and installed neighbour factories
 * are shared by the whole process, so tests that change them set them back.
 */
#include "SonbrixKit/comments/SBCommentViewModel.h"
#include "SonbrixKit/comments/SBCommentsFeature.h"
#include "SonbrixKit/comments/SBCommentsViewController.h"
#include "SonbrixKit/comments/SBCommentsViewModel.h"
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/core/records/SBMediaPostMusic.h"
#include "SonbrixKit/core/session/SBMusicTagRequest.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/core/session/SBSessionResult.h"
#include "SonbrixKit/feed/SBFeedCollectionViewController.h"
#include "SonbrixKit/feed/SBFeedCommentTableViewCell.h"
#include "SonbrixKit/feed/SBFeedMediaOptionCell.h"
#include "SonbrixKit/feed/SBFeedPostCellMetrics.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedUserCollectionViewCell.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/feed/SBJoinCollaborationCell.h"
#include "SonbrixKit/feed/SBLabelProgressView.h"
#include "SonbrixKit/feed/SBMediaPostCollaboratorsController.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/people/SBPeopleFeature.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/screens/SBCardPagerCell.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBScrollMarqueeLabel.h"
#include "platform/foundation/Timer.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controllers/MailComposeViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ProgressView.h"
#include "tests/SonbrixKit/feed/FeedTest.h"
#include "tests/SonbrixKit/feed/InlinePlayerTest.h"
#include "tests/support/EncodedPictures.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

namespace metrics = SBFeedPostCellMetrics;

// The height functions are pure, so they are checked with plain numbers and without a cell. 375 *
// 1.25 gives 468.75; on a tablet half of 1024 is 512, and 20 points less leaves 492.
TEST(FeedPostCellMetrics, MediaCaptionRowAndOverlayHeights) {
  EXPECT_DOUBLE_EQ(metrics::mediaHeight(375, 1.25, false), 468.75);
  EXPECT_DOUBLE_EQ(metrics::mediaHeight(1024, 1.0, true), 492) << "half of the width less the margins";

  struct Caption {
    double rows;
    double height;
  };
  // The expected heights fit the rows plus 16 with a floor of 24: 30 gives 46, 8 gives exactly 24,
  // and 5 would give 21 but is lifted to 24. No rows at all is a case of its own with 12.
  for (const Caption c : {Caption{0, 12}, Caption{5, 24}, Caption{8, 24}, Caption{30, 46}}) {
    EXPECT_DOUBLE_EQ(metrics::captionHeight(c.rows), c.height) << "rows " << c.rows;
  }

  // The arguments are media height, caption height, then whether there is a music line (48), a
  // promoted line (28) and a tablet. On a phone 131 is added for the rest of the row. On a tablet
  // it is 40 and the caption height is left out, which the 999 would reveal.
  EXPECT_DOUBLE_EQ(metrics::rowHeight(375, 24, true, false, false), 24 + 375 + 48 + 131);
  EXPECT_DOUBLE_EQ(metrics::rowHeight(375, 24, true, true, false), 24 + 375 + 48 + 28 + 131);
  EXPECT_DOUBLE_EQ(metrics::rowHeight(375, 12, false, false, false), 12 + 375 + 131);
  EXPECT_DOUBLE_EQ(metrics::rowHeight(492, 999, true, true, true), 492 + 48 + 28 + 40) << "the caption is beside";

  struct Overlay {
    int listed;
    int others;
    double media;
    double height;
    bool fades;
  };
  // One or no collaborator gives the minimum of 80. Ten do not fit over 211 points of media, so
  // the height stops at 195, 16 points short of the media, and the list fades.
  for (const Overlay c : {Overlay{1, 0, 375, 80, false}, Overlay{0, 0, 375, 80, false}, Overlay{3, 2, 375, 170, false},
                          Overlay{10, 9, 211, 195, true}}) {
    const auto overlay = metrics::collaboratorsOverlay(c.listed, c.others, c.media);
    EXPECT_DOUBLE_EQ(overlay.height, c.height) << c.listed << " listed";
    EXPECT_EQ(overlay.fades, c.fades) << c.listed << " listed";
  }
}

class FeedPostCellTest : public FeedTest {
 protected:
  // With "me" signed in, posts owned by "you" or "owner" are someone else's, and a test that needs
  // one's own post gives it the owner "me".
  void SetUp() override {
    signIn("me");
    SBCommentsFeature::install();
  }
  // The result is null when the post's comments view model is of another type; callers use it
  // without a check.
  static std::shared_ptr<SBCommentsViewModel> commentsOf(const std::shared_ptr<SBFeedPostViewModel>& viewModel) {
    return std::dynamic_pointer_cast<SBCommentsViewModel>(viewModel->commentsViewModel());
  }

  // The model is made without managed content. A test that needs the managed form calls create()
  // itself. Each call makes a new model and view model, even for the same record.
  std::shared_ptr<SBFeedPostViewModel> viewModelOf(const std::shared_ptr<SBMediaPost>& record) {
    return SBFeedPostViewModel::create(modelOf(record), manager, false, true);
  }
  // The frame is measured from the same item the cell then shows, so its parts are laid out in the
  // height a list would give them. Each cell lands at the origin of the top screen and stays
  // there, so a later cell covers an earlier one; tests with two cells call the cell's methods
  // instead of tapping.
  std::shared_ptr<SBFeedPostTableViewCell> cellShowing(const std::shared_ptr<SBFeedPostViewModel>& viewModel) {
    auto cell = std::make_shared<SBFeedPostTableViewCell>();
    cell->setFrame(QRectF(0, 0, 375, SBFeedPostTableViewCell::heightInFrame(QRectF(0, 0, 375, 667), item(viewModel))));
    cell->setViewModel(item(viewModel));
    root->topViewController()->view().addSubview(cell);
    settle();
    return cell;
  }
  // A QVariant remembers the exact type put into it, and a pointer to the derived view model would
  // be another type than the base pointer. Hence the base type is named.
  static QVariant item(const std::shared_ptr<SBFeedPostViewModel>& viewModel) {
    return QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(viewModel);
  }
  // "Olga" gets the post owner's profile ID, while other names serve as their own IDs. {"Olga",
  // "Ann"} is thus two listed people but only one besides the owner.
  static std::shared_ptr<SBMediaPost> withCollaborators(const QStringList& names) {
    auto record = appPost("p1", "owner");
    for (const QString& name : names) {
      auto collaborator = SBCollaborator::withProfileID(name == "Olga" ? QStringLiteral("owner") : name);
      collaborator->username = name;
      record->collaborators << collaborator;
    }
    return record;
  }
  // Counts by method and path together, so a request of another method to the same path is not
  // taken for a like. The path comes from the same builder the answers are registered with.
  int likesSent() const {
    const QString path = pathOf(SBRequestBuilder().buildPostLike("p1"));
    const auto requests = provider->requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const RecordedRequest& r) {
      return r.method == "POST" && r.path == path;
    }));
  }
  SBRequestBuilder builder;
};

TEST_F(FeedPostCellTest, TheRowHeightCountsCaptionMediaMusicAndPromotedLine) {
  auto record = appPost("p1", "you");
  record->aspectRatio = 42;  // unknown codes show a square
  auto viewModel = viewModelOf(record);
  const QRectF phone(0, 0, 375, 667);
  EXPECT_DOUBLE_EQ(SBFeedPostTableViewCell::captionHeightInFrame(phone, *viewModel), 12) << "no caption, no comments";
  // A square on a 375 point phone is 375 high, so the row is 12 + 375 + 131 = 518.
  EXPECT_DOUBLE_EQ(SBFeedPostTableViewCell::heightInFrame(phone, item(viewModel)), 12 + 375 + 131);

  record->setCaption(QStringLiteral("a duet"));
  record->totalComments = 3;
  viewModel = viewModelOf(record);
  const double caption = SBFeedPostTableViewCell::captionHeightInFrame(phone, *viewModel);
  // The exact caption height depends on the font, so only its floor is fixed here, and the row
  // height is checked against the measured value.
  EXPECT_GE(caption, 24);
  EXPECT_DOUBLE_EQ(SBFeedPostTableViewCell::heightInFrame(phone, item(viewModel)), caption + 375 + 131);

  platform::ui::DeviceScreen tablet;
  tablet.padIdiom = true;
  platform::ui::DeviceScreen::setMain(tablet);
  // On the tablet the same captioned post takes 492 for the media and 40 around it, 532 in all:
  // the caption no longer adds to the height.
  EXPECT_DOUBLE_EQ(SBFeedPostTableViewCell::heightInFrame(QRectF(0, 0, 1024, 768), item(viewModel)), 492 + 40);
  // The main screen is shared by later tests and must go back to the default. A check that returns
  // early between setting the tablet and this line would leave the tablet in place.
  platform::ui::DeviceScreen::setMain({});
}

TEST_F(FeedPostCellTest, ACommentRowIsCutToThreeHundredTwentyPointsOnAPhoneAndOneHundredOnATablet) {
  auto record = appPost("p1", "you");
  // 200 repeats make the text far taller than either limit, so the limit decides the height and
  // not the font.
  record->setCaption(QString("a very long caption ").repeated(200));
  const auto caption =
      QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(commentsOf(viewModelOf(record))->caption());
  // The limit of 320 plus 8 points around the text; the tablet's 108 below is 100 plus the same 8.
  EXPECT_DOUBLE_EQ(SBFeedCommentTableViewCell::heightInFrame(QRectF(0, 0, 359, 0), caption), 328);
  platform::ui::DeviceScreen tablet;
  tablet.padIdiom = true;
  platform::ui::DeviceScreen::setMain(tablet);
  EXPECT_DOUBLE_EQ(SBFeedCommentTableViewCell::heightInFrame(QRectF(0, 0, 359, 0), caption), 108);
  platform::ui::DeviceScreen::setMain({});
}

TEST_F(FeedPostCellTest, TheCaptionRowNamesMentionsAndTagsAndOpensWhatIsTapped) {
  auto record = appPost("p1", "owner");
  record->setUsername(QStringLiteral("olga"));
  // The stored text names people by user ID. The mention below maps "u2" to "ben", so "@u2" is
  // shown as "@ben".
  record->descriptionMentions = QStringLiteral("sung with @u2 at #sunset beach");
  auto mention = std::make_shared<SBMediaPostCommentMention>();
  mention->setUserID(QStringLiteral("u2"));
  mention->setUsername(QStringLiteral("ben"));
  record->mentions << mention;
  record->totalComments = 12;
  const auto viewModel = viewModelOf(record);
  const auto cell = cellShowing(viewModel);
  window->layoutIfNeeded();
  auto& label = cell->captionCell().commentTextLabel();
  // An ASSERT, since the taps below look up their words in this text.
  ASSERT_EQ(label.attributedText().string(), "olga sung with @ben at #sunset beach");
  EXPECT_EQ(cell->viewMoreLabel().text(), "12 more comments");

  // The window point over the first character of `word` in the caption.
  const auto over = [&](const QString& word) {
    const int wanted = static_cast<int>(label.attributedText().string().indexOf(word));
    // Walks along the middle of the label one point at a time until the character under the point
    // is the word's first. This works because the caption fits on one line; in a wrapped caption
    // the middle would cross only some of the words.
    for (double x = 0; x < label.bounds().width(); x += 1) {
      const QPointF point(x, label.bounds().height() / 2);
      if (label.characterIndexAtPoint(point) == wanted) return label.convertPoint(point, nullptr);
    }
    ADD_FAILURE() << "no point over " << word.toStdString();
    return QPointF();
  };
  // Hides the fixture's list of opened addresses inside this test: here it tells whether a screen
  // lies above the root.
  const auto opened = [&] { return root->viewControllers().size() > 1; };

  ASSERT_TRUE(driver.tapAt(over("sung")));
  settle();
  auto* comments = dynamic_cast<SBCommentsViewController*>(root->topViewController());
  ASSERT_TRUE(comments) << "plain text opens the comments";
  EXPECT_FALSE(comments->commentTextView().isEditing()) << "without the keyboard";
  // Popped without animation, so the row is on top again at once and can take the next tap.
  root->popViewController(false);

  ASSERT_TRUE(driver.tapAt(over("#sunset")));
  settle();
  auto* grid = dynamic_cast<SBFeedCollectionViewController*>(root->topViewController());
  ASSERT_TRUE(grid) << "a hashtag opens its grid";
  EXPECT_TRUE(std::dynamic_pointer_cast<SBHashtagFeedViewModel>(grid->viewModel()));
  EXPECT_EQ(grid->title(), "#sunset");
  root->popViewController(false);

  ASSERT_TRUE(driver.tapAt(over("@ben")));
  settle();
  // Which screen a mention opens is left open here; the loop after this pops whatever was pushed,
  // so that the comment button is in reach.
  EXPECT_FALSE(dynamic_cast<SBCommentsViewController*>(root->topViewController())) << "a mention opens no comments";
  while (opened()) root->popViewController(false);

  ASSERT_TRUE(driver.tap(*driver.findByLabel("Add Comment")));
  settle();
  comments = dynamic_cast<SBCommentsViewController*>(root->topViewController());
  ASSERT_TRUE(comments);
  EXPECT_TRUE(comments->commentTextView().isEditing()) << "the comment button brings up the keyboard";
}

TEST_F(FeedPostCellTest, CaptionTextNamesEveryMentionOnceAndEveryTagOpensItsOwnGrid) {
  const QString longTag(70, QLatin1Char('a'));
  // Each case is a trap for replacing IDs in stored text. The mentions are listed in another order
  // than they occur and change the text's length; a name holds what looks like another ID ("x@u2")
  // and must not be replaced again; "@u1" is the start of "@u12"; one ID occurs twice; a tag is
  // all digits or 70 letters long; and the "#" inside the name "ann#x" starts no tag.
  const struct {
    QString stored;
    QList<std::pair<QString, QString>> mentions;  // user id, name
    QString shown;
    QString tag;  // the tag a tap on its "#" opens
  } cases[] = {
      {"@u2 @u1", {{"u1", "ann"}, {"u2", "bobby"}}, "@bobby @ann", {}},
      {"@u1 and @u2", {{"u1", "x@u2"}, {"u2", "bobby"}}, "@x@u2 and @bobby", {}},
      {"@u12 @u1", {{"u1", "ann"}, {"u12", "carl"}}, "@carl @ann", {}},
      {"@u1 then @u1 again", {{"u1", "ann"}}, "@ann then @ann again", {}},
      {"best of #2024", {}, "best of #2024", "2024"},
      {"#" + longTag, {}, "#" + longTag, longTag},
      {"@u1 #sunset", {{"u1", "ann#x"}}, "@ann#x #sunset", "sunset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    auto record = appPost("p1", "owner");
    record->descriptionMentions = c.stored;
    for (const auto& [id, name] : c.mentions) {
      auto mention = std::make_shared<SBMediaPostCommentMention>();
      mention->setUserID(id);
      mention->setUsername(name);
      record->mentions << mention;
    }
    const auto caption = commentsOf(viewModelOf(record))->caption();
    const auto text = caption->commentWithUser();
    EXPECT_EQ(text.string().toStdString(), c.shown.toStdString());
    for (const auto& [id, name] : c.mentions) {
      // Finds the first place the name is shown; the character there must carry the mention
      // itself, because a tap reads the person from that attribute and not from the text.
      const int at = static_cast<int>(text.string().indexOf("@" + name));
      const auto record =
          text.attribute(SBCommentViewModel::mentionAttribute, at).value<std::shared_ptr<SBMediaPostCommentMention>>();
      ASSERT_TRUE(record) << name.toStdString();
      EXPECT_EQ(record->userID(), id);
    }
    if (c.tag.isEmpty()) continue;
    // The last "#" is the real tag: in "@ann#x #sunset" the one at index 4 belongs to the name and
    // the one at index 7 starts the tag.
    const int at = static_cast<int>(text.string().lastIndexOf("#"));
    // Hands the attribute's value straight to the view model, as no cell is shown in this test.
    caption->shouldInteractWithURL(text.attribute(SBCommentViewModel::hashtagAttribute, at).toString());
    settle();
    auto* grid = dynamic_cast<SBFeedCollectionViewController*>(root->topViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->title(), "#" + c.tag);
    // Back to the root, so that the next case finds its own grid on top and not this one.
    root->popViewController(false);
  }
}

TEST_F(FeedPostCellTest, TheHeartPopsOnlyForALikeAskedInThisCell) {
  provider->answer(builder.buildPostLike("p1")->HTTPMethod(), pathOf(builder.buildPostLike("p1")),
                   ProviderAnswer::json(R"({"likesCount": 1})"));
  const auto record = appPost("p1", "you");
  // The two rows have separate models and view models over one record, so the second can follow
  // only through what the record and the session share.
  const auto asking = cellShowing(viewModelOf(record));
  const auto elsewhere = cellShowing(viewModelOf(record));
  ASSERT_FALSE(asking->likeButton().isSelected());

  asking->likeButtonPressed();
  // Uses run() and not settle(), which would also finish the animations under way: the heart has
  // to be seen while it is still up.
  run();
  EXPECT_EQ(likesSent(), 1) << "the like reaches the service";
  EXPECT_TRUE(asking->likeButton().isSelected());
  EXPECT_FALSE(asking->likeLargeImageView().isHidden()) << "the heart pops where the like was asked";
  EXPECT_TRUE(elsewhere->likeButton().isSelected()) << "the other row of the post follows";
  EXPECT_TRUE(elsewhere->likeLargeImageView().isHidden()) << "but pops nothing";

  driver.finishAnimations();
  settle();
  // The heart stays up for a while in real time, so the run loop runs for 1.3 s, and animations
  // are finished once more afterwards to complete the hiding.
  testsupport::runLoopFor(1.3);
  driver.finishAnimations();
  EXPECT_TRUE(asking->likeLargeImageView().isHidden());
  EXPECT_FALSE(asking->isAnimatingHeart());

  // The post is already liked by now, so the double tap shows the heart in this cell too while the
  // number of likes sent stays at 1.
  elsewhere->playerDoubleTapped();
  EXPECT_FALSE(elsewhere->likeLargeImageView().isHidden()) << "a double tap on a liked post pops without a command";
  EXPECT_EQ(likesSent(), 1);
}

// The row shows a like at once, then the count the service answers with.
TEST_F(FeedPostCellTest, TheLikesTextShowsTheCountTheServiceAnswers) {
  provider->answer(builder.buildPostLike("p1")->HTTPMethod(), pathOf(builder.buildPostLike("p1")),
                   ProviderAnswer::json(R"({"likesCount": 42})"));
  const auto record = appPost("p1", "you");
  record->setLikesCount(7);
  const auto cell = cellShowing(viewModelOf(record));
  EXPECT_EQ(cell->likesLabel().text(), "7 Likes");

  cell->likeButtonPressed();
  run();
  settle();
  EXPECT_EQ(likesSent(), 1);
  // 42 is neither the old 7 nor 7 + 1 = 8, so the text can only come from the service's answer.
  EXPECT_EQ(cell->likesLabel().text(), "42 Likes");
}

// The strip's options are icons on coloured discs; text messages are not offered without
// a messages service, and e-mail opens the composer while the overlay fades away.
TEST_F(FeedPostCellTest, TheShareStripsEmailButtonMailsThePostsPage) {
  // The composer's setting is shared by all tests; it is turned on here and off again on the last
  // line.
  platform::services::MailComposer::shared().setCanSendMail(true);
  auto record = appPost("p1", "you");
  record->pageUrl = QUrl("https://sonbrix.test/p/p1");
  const auto cell = cellShowing(viewModelOf(record));
  QStringList captions;
  for (const auto& option : cell->shareOptionCells()) {
    captions << option->optionTitle().text();
    EXPECT_FALSE(option->optionImageView().image().isNull()) << option->optionTitle().text().toStdString();
  }
  EXPECT_EQ(captions, QStringList({"FACEBOOK", "TWITTER", "EMAIL", "MORE"}));

  // The overlay is shown by hand, and the cell is laid out again so that the buttons have their
  // places before the tap.
  cell->mediaOptionsView().setHidden(false);
  cell->setNeedsLayout();
  cell->layoutIfNeeded();
  // Index 2 is "EMAIL" in the order of captions checked above.
  ASSERT_TRUE(driver.tap(*cell->shareOptionCells()[2]));
  settle();
  auto* composer = dynamic_cast<platform::ui::MailComposeViewController*>(presented());
  ASSERT_TRUE(composer) << "the row's e-mail button opens the mail composer";
  EXPECT_EQ(composer->messageBody(), "https://sonbrix.test/p/p1");
  EXPECT_TRUE(cell->mediaOptionsView().isHidden()) << "the share overlay faded away";
  composer->send();
  settle();
  platform::services::MailComposer::shared().setCanSendMail(false);
}

TEST_F(FeedPostCellTest, TheCollaboratorsLineAndOverlayFollowWhoIsListed) {
  // The owner counts as listed but is not named in the line: {"Olga", "Ann"} reads "with Ann" yet
  // is as high as {"Ann", "Bob"}, 130. A third person adds 40 to make 170, and the owner alone
  // leaves the line empty and the overlay at 80.
  struct Case {
    QStringList names;
    QString line;
    double overlay;
  };
  const std::vector<Case> cases = {
      {{"Olga"}, "", 80},
      {{"Olga", "Ann"}, "with Ann", 130},
      {{"Ann", "Bob"}, "with Ann and Bob", 130},
      {{"Ann", "Bob", "Cid"}, "with Ann, Bob, and Cid", 170},
  };
  for (const Case& c : cases) {
    const auto cell = cellShowing(viewModelOf(withCollaborators(c.names)));
    EXPECT_EQ(cell->marqueeScrollLabel().attributedString().string(), c.line) << c.names.join(",").toStdString();
    EXPECT_DOUBLE_EQ(cell->collaboratorsOverlayHeight(), c.overlay) << c.names.join(",").toStdString();
  }
}

TEST_F(FeedPostCellTest, TheCollaboratorsOverlayListsEachCollaboratorOnceAsAPictureAndANameReadTogether) {
  SBPeopleFeature::install();
  const auto cell = cellShowing(viewModelOf(withCollaborators({"Ann", "Bob", "Cid"})));
  // Reads the names from the overlay's subviews and not from collaboratorRows(), so a row left
  // behind from an earlier post would be seen.
  const auto rowsShown = [&] {
    QStringList names;
    for (const auto& view : cell->collaboratorsOverlay().subviews()) {
      if (const auto* row = dynamic_cast<SBFeedUserCollectionViewCell*>(view.get()))
        names << row->usernameLabel().text();
    }
    return names;
  };
  EXPECT_EQ(rowsShown(), QStringList({"Cid", "Bob", "Ann"})) << "front to back";
  // These are in the order of the record, opposite to the subviews: rows[1] is Bob and rows[2] is
  // Cid, the last. The checks on them come before the cell is given another post, which replaces
  // its rows.
  const auto& rows = cell->collaboratorRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]->accessibilityLabel(), "Bob");
  // The row is one element for a screen reader and its name label is none, so the name is read
  // once.
  EXPECT_TRUE(rows[1]->isAccessibilityElement());
  EXPECT_FALSE(rows[1]->usernameLabel().isAccessibilityElement());
  EXPECT_FALSE(rows[1]->profilePictureImageView().image().isNull()) << "no picture: the default figure";
  EXPECT_FALSE(rows[1]->lineView().isHidden());
  EXPECT_TRUE(rows[2]->lineView().isHidden()) << "no line under the last";
  const QImage row = platform::ui::Renderer::image(*rows[1]);
  const QRectF picture = rows[1]->profilePictureImageView().frame();
  const int middle = qRound(picture.center().x());
  // The frame's bottom is the first pixel row below the picture: one that runs from 5 to 35 fills
  // rows 5 to 34, and 35 holds the shadow. In the same way the top less one is the last row above
  // it.
  const QColor below = row.pixelColor(middle, qRound(picture.bottom()));
  EXPECT_TRUE(below.alpha() > 200 && below.value() < 40) << "the round picture casts a shadow a point below it";
  EXPECT_EQ(row.pixelColor(middle, qRound(picture.top()) - 1).alpha(), 0) << "and none above it";

  cell->setViewModel(item(viewModelOf(withCollaborators({"Dan"}))));
  EXPECT_EQ(rowsShown(), QStringList({"Dan"})) << "a reused row drops the collaborators of its previous post";
}

TEST_F(FeedPostCellTest, ASongTheHostTagsSpinsTheRecordUntilTheServiceAnswersAndShowsOnlyOnceSaved) {
  // The three answers a save can meet: accepted, refused and still awaited. Only the awaited one
  // leaves the record spinning, and only the accepted one changes the artist line.
  struct Case {
    const char* name;
    ProviderAnswer answer;
    bool spinsAfter;
    QString artist;
  };
  // Only the method and path of this request are used, so the song in it can be empty.
  const auto update = builder.buildPostMusicUpdate(SBMediaPostMusic{}, "p1");
  const std::vector<Case> cases = {
      {"saved", ProviderAnswer::json(R"({"id": "p1"})"), false, "Ana"},
      {"refused", ProviderAnswer::error(SBModelServices::noActiveSession()), false, "Add Title, Artist"},
      {"pending", ProviderAnswer::never(), true, "Add Title, Artist"},
  };
  for (const Case& c : cases) {
    provider->answer(update->HTTPMethod(), pathOf(update), c.answer);
    std::shared_ptr<SBMusicTagRequest> asked;
    // The request for a song reaches the host as a session result that wraps it. The subscription
    // is declared after the variable it writes to, so it is disposed first when the round ends.
    const platform::reactive::ScopedDisposable flow =
        sessionModel->analyticsResult().subscribeNext([&](const QVariant& result) {
          asked =
              result.value<std::shared_ptr<SBSessionResult>>()->result().value<std::shared_ptr<SBMusicTagRequest>>();
        });
    // The post is the signed-in user's own and its content is managed, which is the form that
    // offers "Add Title, Artist".
    const auto cell =
        cellShowing(SBFeedPostViewModel::create(modelOf(appPost("p1", "me"), true), manager, false, true));
    cell->showMusicPressed();
    ASSERT_TRUE(asked) << c.name << ": the host is asked for a song";
    // Plays the host's part by calling the completion with the chosen song; the update is sent to
    // the service after this.
    asked->completedTag()(QVariantMap{
        {"isPreviewTrack", true},
        {"songPurchaseInfo", QVariantMap{{"trackName", "Night Song"}, {"artistName", "Ana"}, {"trackId", 42}}}});
    settle();
    EXPECT_EQ(cell->musicRecord().layer().hasAnimation(QStringLiteral("rotationAnimation")), c.spinsAfter) << c.name;
    EXPECT_EQ(cell->artistLabelText(), c.artist) << c.name;
  }
  const auto sent = provider->requests();
  const auto tag = std::find_if(sent.begin(), sent.end(), [&](const auto& r) { return r.path == pathOf(update); });
  ASSERT_NE(tag, sent.end());
  // The flag was set in the host's answer above, so finding it in the body shows that the answer
  // was passed on.
  EXPECT_EQ(tag->body.value_or(QVariantMap()).value("music").toMap().value("isPreviewTrack"), true)
      << "the song is tagged as the host's answer says";
}

TEST_F(FeedPostCellTest, TheNameTogglesTheCollaboratorsAndTheCountOpensThePager) {
  auto record = withCollaborators({"Olga", "Ann", "Bob"});
  record->setUsername(QStringLiteral("olga"));
  const auto cell = cellShowing(viewModelOf(record));
  ASSERT_TRUE(driver.tap(QStringLiteral("olga")));
  // The overlay fades, so its alpha is read only after the animation has reached its end.
  driver.finishAnimations();
  EXPECT_DOUBLE_EQ(cell->collaboratorsOverlay().alpha(), 1) << "the name opens the collaborators";
  ASSERT_TRUE(driver.tap(QStringLiteral("olga")));
  driver.finishAnimations();
  EXPECT_DOUBLE_EQ(cell->collaboratorsOverlay().alpha(), 0) << "and closes them again";

  // Pages count from 0 in the order of the record: Olga is 0, Ann is 1 and Bob is 2.
  cell->collaboratorSelected(2);
  settle();
  const auto pager = std::dynamic_pointer_cast<SBMediaPostCollaboratorsController>(root->viewControllers().back());
  ASSERT_TRUE(pager) << "a collaborator opens the pager";
  EXPECT_EQ(pager->currentPage(), 2);
}

// Stands in for the profiles folder's owner row, whose preview is the owner's card.
class OwnerRow : public SBNavigateableBaseViewModel {
 public:
  using SBNavigateableBaseViewModel::SBNavigateableBaseViewModel;
  std::shared_ptr<platform::ui::ViewController> preview() override {
    return std::make_shared<standins::NamedScreen>("Owner card", shared_from_this());
  }
};

TEST_F(FeedPostCellTest, APressOnTheOwnerPeeksAtTheOwnerAndElsewhereAtNothing) {
  const auto cell = cellShowing(viewModelOf(appPost("p1", "owner")));
  cell->layoutIfNeeded();
  // One point in the header over the owner and one in the middle of the video; the press is judged
  // by place alone.
  const QPointF owner(60, 20);
  const QPointF video = cell->mediaView().frame().center();
  // An empty factory takes the owner row out of the shared table. It is done again at the end, so
  // that the factory made in this test does not outlive it.
  SBPostNeighbourViewModels::install(SBPostNeighbourViewModels::Kind::Owner, {});
  EXPECT_FALSE(cell->previewInLocation(owner)) << "no owner row installed";

  SBPostNeighbourViewModels::install(
      SBPostNeighbourViewModels::Kind::Owner,
      [](const std::shared_ptr<SBFeedPostModel>& post, const std::shared_ptr<SBViewManager>& viewManager) {
        return std::make_shared<OwnerRow>(post, viewManager);
      });
  EXPECT_EQ(standins::nameOf(cell->previewInLocation(owner).get()), "Owner card");
  EXPECT_FALSE(cell->previewInLocation(video));
  SBPostNeighbourViewModels::install(SBPostNeighbourViewModels::Kind::Owner, {});
}

TEST_F(FeedPostCellTest, AScreenReaderReadsTheRowInOrder) {
  auto promoted = appPost("p1", "you");
  promoted->setUsername(QStringLiteral("ben"));
  promoted->promoted = true;
  promoted->promotingUser = std::make_shared<SBMediaPostCommentMention>();
  promoted->promotingUser->setUsername(QStringLiteral("lena"));
  const auto cell = cellShowing(viewModelOf(promoted));
  QStringList spoken;
  for (const auto& element : cell->accessibilityElements()) spoken << platform::ui::TestDriver::spokenLabel(*element);
  // At least eight elements are needed, because the checks below read up to index 7.
  ASSERT_GE(spoken.size(), 8) << spoken.join(" | ").toStdString();
  EXPECT_EQ(spoken[0], "Post by, ben");
  EXPECT_TRUE(spoken[2].contains("lena"))
      << "the promoted line follows the header: " << spoken.join(" | ").toStdString();
  // Elements 4 to 7 are the row's buttons, in the order they are read.
  EXPECT_EQ(spoken.mid(4, 4), QStringList({"Like", "Add Comment", "More Options", "Share"}));
}

TEST_F(FeedPostCellTest, TheCampaignBarSlidesInOnceAfterScrollingRests) {
  platform::foundation::VirtualTimerClock timers;
  auto record = appPost("p1", "you");
  record->adCampaign = QStringLiteral(R"({"sbAdCampaignID":"c1","sbAdCampaignCaption":"New strings"})");
  const auto cell = cellShowing(viewModelOf(record));
  ASSERT_FALSE(cell->campaignBarShown());

  // Settling first lets queued work start its timer before the clock moves; settling afterwards
  // lets what the timer set off run to its end.
  const auto wait = [&](double seconds) {
    settle();
    timers.advanceBy(seconds);
    settle();
  };
  cell->checkShouldHighlightCampaign();
  wait(1.0);
  // Stopped after 1 s. Together with the second wait 2 s go by, more than the 1.5 s needed, so
  // only the cancelling can keep the bar away.
  cell->stopCheckShouldHighlightCampaign();
  wait(1.0);
  EXPECT_FALSE(cell->campaignBarShown()) << "scrolling again within 1.5 s cancels the slide-in";

  cell->checkShouldHighlightCampaign();
  wait(1.5);
  EXPECT_TRUE(cell->campaignBarShown());
  EXPECT_DOUBLE_EQ(cell->adCampaignView().alpha(), 1);

  // The tap puts the bar away. The next check then waits 2 s, again more than 1.5 s, and the bar
  // must still stay out.
  cell->adCampaignTapped();
  driver.finishAnimations();
  cell->checkShouldHighlightCampaign();
  wait(2);
  EXPECT_FALSE(cell->campaignBarShown()) << "it slides in by itself once per post shown";
}

TEST_F(FeedPostCellTest, TheCampaignOpensOnlyWebAddresses) {
  struct Case {
    QString address;
    bool opens;
  };
  // "partnerapp" is among the schemes the fixture declares openable, so it is refused for not
  // being a web address and not because the application could not open it.
  for (const Case& c :
       {Case{"https://shop.example/offer", true}, Case{"http://shop.example/", true}, Case{"partnerapp://buy", false},
        Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false}}) {
    // The list belongs to the fixture and gathers over the whole test, so it is emptied for each
    // address.
    opened.clear();
    auto record = appPost("p1", "you");
    // The campaign is JSON inside a string field; building it from a map takes care of quoting the
    // address.
    record->adCampaign = QString::fromUtf8(
        QJsonDocument::fromVariant(QVariantMap{{"sbAdCampaignID", "c1"}, {"sbAdCampaignTakeTo", c.address}}).toJson());
    const auto cell = cellShowing(viewModelOf(record));
    cell->didPressAdCampaignButton();
    EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address.toStdString();
  }
}

TEST_F(FeedPostCellTest, AReleasedCardOpensFromNinetyFivePercentOfTheWidth) {
  auto record = withCollaborators({"Ann", "Bob", "Cid"});
  auto pager = SBMediaPostCollaboratorsController::create(record->collaborators);
  pager->setSelectedProfileIndex(2);
  root->pushViewController(pager, false);
  settle();
  // The index set before the push is the page shown first. With three collaborators, 2 is the last
  // page.
  ASSERT_EQ(pager->currentPage(), 2);
  EXPECT_DOUBLE_EQ(pager->leftArrow().alpha(), 1);
  EXPECT_DOUBLE_EQ(pager->rightArrow().alpha(), 0) << "the last page has no right arrow";

  struct Drag {
    double upwards;
    bool opens;
  };
  const double width = pager->view().bounds().width();
  // In a view 375 points wide these are drags of 22.5 and 15 points, one on either side of the
  // limit.
  for (const Drag d : {Drag{0.06 * width, true}, Drag{0.04 * width, false}}) {
    // An earlier round may have left a profile open, so each drag starts from the cards again.
    pager->showCards();
    driver.finishAnimations();
    pager->cardDragBegan({0, 0});
    // y grows downwards, so an upward drag is negative.
    pager->cardDragChanged({0, -d.upwards});
    pager->cardDragEnded();
    driver.finishAnimations();
    EXPECT_EQ(pager->isShowingProfile(), d.opens) << d.upwards;
    EXPECT_EQ(pager->title(), d.opens ? "Profile" : "Collaborators");
  }

  pager->showCards();
  driver.finishAnimations();
  window->layoutIfNeeded();
  ASSERT_TRUE(pager->centredCard());
  // Mostly sideways: at a width of 375 it goes 150 points to the right and 30 up. Those 30 alone
  // would be enough to open the card, so this shows that the direction decides. Moving right goes
  // back from page 2 to page 1.
  ASSERT_TRUE(driver.swipe(*pager->centredCard(), {0.4 * width, -30}, 12));
  driver.finishAnimations();
  EXPECT_EQ(pager->currentPage(), 1) << "a sideways drag pages and never resizes";
  EXPECT_FALSE(pager->isShowingProfile());
}

// The record's artwork: red on its left half, blue on its right, so that a turn shows.
QByteArray halfRedRecord() {
  QImage picture(32, 32, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) picture.setPixelColor(x, y, Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // PNG keeps the pixels exactly, so the colour tests are not upset by compression.
  picture.save(&buffer, "PNG");
  return bytes;
}

// Puts a row straight into the window and lays it out without settling. Pictures may therefore
// still be on their way when it returns, and callers wait for them with the run loop.
std::shared_ptr<SBFeedPostTableViewCell> rowIn(platform::ui::View& window, std::shared_ptr<SBFeedPostModel> model,
                                               const std::shared_ptr<SBViewManager>& manager) {
  const auto item = QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(
      SBFeedPostViewModel::create(std::move(model), manager, false, true));
  auto cell = std::make_shared<SBFeedPostTableViewCell>();
  cell->setFrame(QRectF(0, 0, 375, SBFeedPostTableViewCell::heightInFrame(QRectF(0, 0, 375, 667), item)));
  cell->setViewModel(item);
  window.addSubview(cell);
  cell->layoutIfNeeded();
  return cell;
}

TEST_F(InlinePlayerTest, TheRecordTurnsWhileThePostsVideoPlaysAndStandsStillWhenItStopsOrTheRowLeaves) {
  // This fixture has no sign-in of its own, unlike the one used by most tests here.
  signIn("me");
  server.serve(QStringLiteral("/art/record.png"), halfRedRecord());
  auto record = post(QStringLiteral("p1"), QStringLiteral("owner"));
  record->videoUrl = server.url(QStringLiteral("/videos/post.mov"));
  record->thumbnailUrl = server.url(QStringLiteral("/thumbs/post.png"));
  auto song = std::make_shared<SBMediaPostMusic>();
  song->trackId = QStringLiteral("t1");
  song->artistName = QStringLiteral("Ana");
  song->artworkUrl100 = server.url(QStringLiteral("/art/record.png"));
  record->setMusic(song);
  const auto cell = rowIn(*window, modelOf(record), manager);

  auto& disc = cell->musicRecord();
  // Read once while the record stands still, in the coordinates of its superview. That is also why
  // the superview is drawn, so that points and pixels agree.
  const QRectF place = disc.frame();
  const auto redAt = [&](QPointF point) {
    const QColor shown = platform::ui::Renderer::image(*disc.superview()).pixelColor(point.toPoint());
    return shown.red() > 200 && shown.blue() < 60;
  };
  // Both points lie 6 points inside the disc's edge. At rest the red half covers the left one; a
  // clockwise quarter turn brings it over the top one.
  const QPointF left(place.left() + 6, place.center().y()), top(place.center().x(), place.top() + 6);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return redAt(left); })) << "the artwork arrives";

  // The virtual clock is set up only after the artwork has come in real time; from here the
  // turning is moved on by advanceBy().
  platform::foundation::VirtualTimerClock timers;
  startAndWaitForPicture(cell->player());
  settle();
  timers.advanceBy(1.25);
  EXPECT_TRUE(redAt(top)) << "a quarter turn in a quarter of five seconds";
  // 6.25 s in all are one full turn of 5 s and a quarter, so red is at the top again.
  timers.advanceBy(5);
  EXPECT_TRUE(redAt(top)) << "and on, round after round";

  cell->player().startToPlay();  // a tap pauses
  settle();
  ASSERT_FALSE(cell->player().isPlaying());
  // Stopping puts the record back to its starting position instead of leaving it at the angle it
  // had reached, so red is on the left again.
  EXPECT_TRUE(redAt(left)) << "paused, the record stands";

  cell->player().startToPlay();
  settle();
  // Half of five seconds is half a turn, which brings the blue half to the left.
  timers.advanceBy(2.5);
  EXPECT_FALSE(redAt(left)) << "playing again, it turns again";
  cell->endDisplaying();
  EXPECT_TRUE(redAt(left)) << "a row leaving the screen stops its record";
}

TEST_F(InlinePlayerTest, ASongsRecordShowsARedDotInADarkRingOnItsMiddleAndAMusicTagToAddShowsNeither) {
  signIn("me");
  // Plain white artwork, so that any other colour near the middle must come from the marks drawn
  // over it.
  server.serve(QStringLiteral("/art/white.png"), testsupport::encodedPicture({32, 32}, "PNG", Qt::white));
  auto song = std::make_shared<SBMediaPostMusic>();
  song->trackId = QStringLiteral("t1");
  song->artistName = QStringLiteral("Ana");
  song->artworkUrl100 = server.url(QStringLiteral("/art/white.png"));
  auto withSong = appPost(QStringLiteral("p1"), QStringLiteral("owner"));
  withSong->setMusic(song);

  // Two rows that differ in having a song: someone else's post with one, and the user's own
  // managed post without, which offers to add one.
  struct Case {
    const char* name;
    std::shared_ptr<SBFeedPostModel> model;
    bool marked;
  };
  for (const Case& c :
       {Case{"a song", modelOf(withSong), true},
        Case{"a tag to add", modelOf(appPost(QStringLiteral("p2"), QStringLiteral("me")), true), false}}) {
    const auto cell = rowIn(*window, c.model, manager);
    auto& disc = cell->musicRecord();
    const QPointF middle = disc.frame().center();
    // Samples a point dx to the right of the disc's middle: 0 is the dot, 4 the ring and 9 the
    // artwork outside both.
    const auto shownAt = [&](double dx) {
      return platform::ui::Renderer::image(*disc.superview()).pixelColor((middle + QPointF(dx, 0)).toPoint());
    };
    // Grey means that the three channels differ by less than 12. Half-black over white is about
    // 127, below the 150 allowed here and above the 100 asked of the ring further down.
    const auto darkGrey = [](const QColor& shown) {
      return shown.red() < 150 && std::abs(shown.red() - shown.green()) < 12 &&
             std::abs(shown.red() - shown.blue()) < 12;
    };
    if (c.marked) {
      ASSERT_TRUE(testsupport::runLoopUntil([&] { return shownAt(9) == QColor(Qt::white); })) << "the artwork arrives";
      const QColor dot = shownAt(0), ring = shownAt(4);
      EXPECT_TRUE(dot.red() > 200 && dot.green() < 60 && dot.blue() < 90)
          << "a red dot, shown " << dot.name().toStdString();
      EXPECT_TRUE(darkGrey(ring) && ring.red() > 100)
          << "half-black over the white artwork, shown " << ring.name().toStdString();
    } else {
      EXPECT_LT(shownAt(0).red(), 200) << c.name << ": no dot";
      EXPECT_FALSE(darkGrey(shownAt(4))) << c.name << ": no ring";
    }
    // The window would otherwise keep this row under the next one, which is placed at the same
    // spot.
    cell->removeFromSuperview();
  }
}

// Gives the join cell a message of any length and counts how often its command runs. It has no
// session model, since the cell needs only the message and the command.
class JoinRowStandIn : public SBNavigateableBaseViewModel, public SBJoinCollaborationRow {
 public:
  JoinRowStandIn(QString text, std::shared_ptr<SBViewManager> manager)
      : SBNavigateableBaseViewModel(nullptr, std::move(manager)), text_(std::move(text)) {}
  platform::ui::AttributedString message() const override { return {text_, mediumSBFeedFontWithSize(13), Qt::black}; }
  platform::reactive::Command joinCollaborationCommand() override {
    // The command holds a bare pointer to this row, so the row must outlive its use; the empty
    // signal gives no value.
    return platform::reactive::Command([this](const QVariant&) {
      ++joins;
      return platform::reactive::Signal::empty();
    });
  }
  int joins = 0;

 private:
  QString text_;
};

TEST_F(FeedPostCellTest, TheJoinRowMeasuresItsMessageUpToTwoHundredPoints) {
  const QRectF phone(0, 0, 375, 667);
  const auto oneLine = std::make_shared<JoinRowStandIn>(QStringLiteral("Ann invites you"), manager);
  // Taken from the same font and size as message() uses; the two must change together.
  const double line = mediumSBFeedFontWithSize(13).lineHeight();
  EXPECT_DOUBLE_EQ(
      SBJoinCollaborationCell::heightInFrame(phone, QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(oneLine)),
      std::ceil(line) + 54);
  // 60 repeats run far past 200 points, so the height is the limit plus the 54 around the message,
  // 254.
  const auto essay =
      std::make_shared<JoinRowStandIn>(QStringLiteral("Ann invites you to a long duet. ").repeated(60), manager);
  EXPECT_DOUBLE_EQ(
      SBJoinCollaborationCell::heightInFrame(phone, QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(essay)),
      200 + 54);

  SBJoinCollaborationCell cell;
  cell.setViewModel(QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(oneLine));
  // The cell is in no window that could be tapped, so the button's action is sent directly.
  cell.joinButton().sendActions(platform::ui::TouchUpInside);
  EXPECT_EQ(oneLine->joins, 1);
  EXPECT_EQ(cell.joinButton().currentTitle(), "Collab");
}

TEST(LabelProgressView, AsAnActivityViewTheSpinnerSitsLeftOfTheCentredTitle) {
  SBLabelProgressView bar(QRectF(0, 0, 320, 36));
  bar.titleLabel().setText(QStringLiteral("Uploading"));
  bar.layoutIfNeeded();
  EXPECT_FALSE(bar.progressView().isHidden());
  EXPECT_DOUBLE_EQ(bar.progressView().frame().width(), 300);

  bar.setUseAsActivityView(true);
  // Marked for layout again, so that the frames read below belong to the new mode.
  bar.setNeedsLayout();
  bar.layoutIfNeeded();
  EXPECT_TRUE(bar.progressView().isHidden());
  const QRectF title = bar.titleLabel().frame();
  const QRectF spinner = bar.activityIndicatorView().frame();
  // With a title 80 wide and a spinner 20 wide, the pair alone would run from 110 to 210. The gap
  // of 4 moves only the spinner, to 160 - 50 - 4 = 106; it ends at 126 and the title starts at
  // 130.
  EXPECT_NEAR(spinner.left(), 320 / 2 - (title.width() + spinner.width()) / 2 - 4, 1e-9)
      << "title and spinner together are centred";
  EXPECT_DOUBLE_EQ(spinner.right() + 4, title.left());
  EXPECT_DOUBLE_EQ(spinner.center().y(), title.center().y());
}

}  // namespace
}  // namespace sonbrixtest
