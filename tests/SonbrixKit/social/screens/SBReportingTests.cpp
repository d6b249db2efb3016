/*
 * Follows a report from the list of reasons to its end, with real screens in a window and canned
 * service answers. The view model loads the reasons, and a tap on one either posts the report and
 * shows an alert or, if the reason has a form address, opens a web page. Answers must be
 * registered before the screen is presented or a row tapped, and settle() must run before the
 * effects are checked. The last test works on the reason model alone, without a screen.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/lists/SBReportReason.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/screens/SBReportReasonModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsViewModel.h"
#include "SonbrixKit/social/screens/SBReportingView.h"
#include "SonbrixKit/social/screens/SBReportingViewController.h"
#include "SonbrixKit/social/screens/SBWebContentModel.h"
#include "SonbrixKit/social/screens/SBWebContentViewModel.h"
#include "SonbrixKit/social/screens/SBWebViewController.h"
#include "platform/ui/controllers/AlertAction.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/social/screens/KitScreenTest.h"

namespace sonbrixtest {
namespace {

using platform::foundation::Error;

// The two rows take the two different paths: the first has no address and is posted with ID 4,
// while the second has a reportUrl and opens a form.
const QByteArray reasonsPage = R"({"data":[
    {"reasonId":4,"reason":"It is spam"},
    {"reasonId":9,"reason":"Something else","reportUrl":"https://sonbrix.example/report/"}]})";

class ReportingTest : public KitScreenTest {
 protected:
  // Signing in here, and not in the constructor, means a fatal failure of the login skips the test
  // body.
  void SetUp() override { signIn("me"); }

  // A request from the builder serves as the key, so the tests never spell out a method or path
  // themselves.
  void answer(const std::shared_ptr<SBSonbrixRequest>& request, const ProviderAnswer& answer) {
    provider->answer(request->HTTPMethod(), pathOf(request), answer);
  }
  void answerReasons(const ProviderAnswer& reasons) { answer(builder.buildReportingReasonsForType("post"), reasons); }

  // The post's report screen as its action sheet opens it.
  SBReportingViewController* presentReport(int reportType = SBReportReasonsViewModel::Post) {
    // Each call makes a new view model, and its type is set before it is presented. Settling lets
    // the presentation and the loading finish. The returned pointer is borrowed from the screens
    // on show and is null if another kind of screen is on top.
    auto viewModel =
        std::make_shared<SBReportReasonsViewModel>(SBReportReasonsModel::forFeedPost(postModel, sessionModel), manager);
    viewModel->setReportType(reportType);
    manager->presentViewModel(viewModel);
    settle();
    return topScreen<SBReportingViewController>();
  }
  int requestsTo(const std::shared_ptr<SBSonbrixRequest>& request) const {
    int count = 0;
    // Each match adds 1. Only paths are compared, so method, query and body make no difference to
    // the count.
    for (const auto& each : provider->requests()) count += each.path == pathOf(request);
    return count;
  }
  static bool spinning(SBReportingViewController& screen) {
    return screen.reportingView().activityIndicatorView().isAnimating();
  }

  SBRequestBuilder builder;
  // The slash in the ID is deliberate test data: it shows whether addresses built from the ID
  // escape it. The session model already exists here, since the base constructor runs before this
  // initializer, but the sign-in happens later, in SetUp.
  std::shared_ptr<SBFeedPostModel> postModel =
      std::make_shared<SBFeedPostModel>(post("p/1", "owner-1"), sessionModel, false);
};

TEST_F(ReportingTest, TheReasonsLoadOnceUnderTheQuestionForTheKindOfItem) {
  // One registration serves all four rounds, as clearing the requests leaves the answers in place.
  answerReasons(ProviderAnswer::json(reasonsPage));
  struct Case {
    int reportType;
    QString question;
  };
  // Type 7 stands for a value outside the listed kinds and gets the comment question, the same as
  // type 2.
  for (const Case& each :
       {Case{0, "Why are you reporting this account?"}, Case{1, "Why are you reporting this post?"},
        Case{2, "Why are you reporting this comment?"}, Case{7, "Why are you reporting this comment?"}}) {
    SCOPED_TRACE(each.reportType);
    // Starts the count afresh, so the check for one request below concerns this round's screen
    // only.
    provider->clearRequests();
    SBReportingViewController* screen = presentReport(each.reportType);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "Report");
    EXPECT_EQ(screen->reportingView().reportHeaderView().headerLabel().attributedText().string(), each.question);
    ASSERT_TRUE(screen->reportReasons());
    EXPECT_EQ(screen->reportReasons()->size(), 2);
    EXPECT_FALSE(spinning(*screen));
    platform::ui::TestDriver driver(*window);
    EXPECT_TRUE(driver.findByText("It is spam"));
    EXPECT_TRUE(driver.findByText("Something else"));

    // Repeats the appearance calls by hand, as when the user comes back to the screen. Loading
    // again on appearance would raise the count to 2.
    screen->viewWillAppear(false);
    screen->viewDidAppear(false);
    settle();
    // The path is the one for "post" in every round, because the model was made for a feed post;
    // the report type changes the question and not the list that is fetched.
    EXPECT_EQ(requestsTo(builder.buildReportingReasonsForType("post")), 1);
    // Takes this round's screen down so that the next one is presented afresh.
    manager->dismiss();
    settle();
  }
}

TEST_F(ReportingTest, AChosenReasonIsSentAndReportedClosesTheScreen) {
  answerReasons(ProviderAnswer::json(reasonsPage));
  answer(builder.buildPostReport("p/1", 4), ProviderAnswer::json("{}"));
  SBReportingViewController* screen = presentReport();
  ASSERT_TRUE(screen);

  ASSERT_TRUE(platform::ui::TestDriver(*window).tap("It is spam"));
  settle();

  // Nothing else is requested after the report, so the last request is the report itself.
  const auto sent = provider->lastRequest();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, pathOf(builder.buildPostReport("p/1", 4)));
  ASSERT_TRUE(sent.body);
  EXPECT_EQ(sent.body->value("reasonId").toLongLong(), 4);
  EXPECT_FALSE(spinning(*screen));
  // The row is deselected once the report is through, so it does not stay highlighted behind the
  // alert.
  EXPECT_FALSE(screen->reportingView().reportTableView().indexPathForSelectedRow());
  auto* reported = alertOver(*screen);
  ASSERT_TRUE(reported);
  EXPECT_EQ(reported->message(), "Reported");
  ASSERT_EQ(reported->actions().size(), 1u);
  EXPECT_EQ(reported->actions().front()->title(), "OK");

  ASSERT_TRUE(platform::ui::TestDriver(*window).tap("OK"));
  settle();
  // The root presents nothing any more, so the OK button closed the report screen as well as the
  // alert.
  EXPECT_FALSE(root->presentedViewController());
}

// The close button's picture is not tinted: it has to be drawn to be seen on the bar the
// screen is presented under.
TEST_F(ReportingTest, TheCloseCrossShowsDarkOnTheWhiteBarAndClosesTheScreen) {
  answerReasons(ProviderAnswer::json(reasonsPage));
  SBReportingViewController* screen = presentReport();
  ASSERT_TRUE(screen);
  const auto close = screen->navigationItem().leftBarButtonItem()->view();
  ASSERT_TRUE(close);
  const QImage shot = platform::ui::TestDriver(*window).screenshot();
  // Screenshot pixels per window point. A shot 750 pixels wide of a window 375 points wide gives
  // 2, so a button from 10 to 54 points covers pixels 20 to 108.
  const double scale = shot.width() / window->bounds().width();
  // Converting to a null view gives window coordinates, which the scale then turns into pixels of
  // the screenshot.
  const QRect button =
      QTransform::fromScale(scale, scale).mapRect(close->convertRect(close->bounds(), nullptr)).toRect();
  const QRect bar = QTransform::fromScale(scale, scale)
                        .mapRect(screen->navigationController()->navigationBar().convertRect(
                            screen->navigationController()->navigationBar().bounds(), nullptr))
                        .toRect();
  // Samples an empty spot two pixels in from the bar's right edge, at mid-height. With the bar
  // known to be white, dark pixels inside the button can be put down to the cross.
  EXPECT_EQ(shot.pixelColor(bar.right() - 2, bar.center().y()), QColor(Qt::white));
  // qGray runs from 0 for black to 255 for white, so the limit of 80 counts clearly dark pixels
  // only. Asking for more than 20 of them leaves room for smoothing at the edges without letting a
  // few stray pixels pass.
  int darkPixels = 0;
  for (int y = button.top(); y <= button.bottom(); ++y)
    for (int x = button.left(); x <= button.right(); ++x) darkPixels += qGray(shot.pixel(x, y)) < 80;
  EXPECT_GT(darkPixels, 20) << "the cross shows in the button at " << button.x() << "," << button.y();

  ASSERT_TRUE(platform::ui::TestDriver(*window).tap(*close));
  settle();
  EXPECT_FALSE(root->presentedViewController());
}

TEST_F(ReportingTest, FailuresStopTheSpinnerAndShowTheError) {
  const Error refused = Error::make("com.sonbrix", 3, "The service refused");
  {
    SCOPED_TRACE("loading the reasons");
    // The list itself fails here, so there is no row to tap, and the alert has to come from
    // loading alone.
    answerReasons(ProviderAnswer::error(refused));
    SBReportingViewController* screen = presentReport();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(spinning(*screen));
    ASSERT_TRUE(alertOver(*screen));
    EXPECT_EQ(alertOver(*screen)->message(), "The service refused");
    manager->dismiss();
    settle();
  }
  {
    SCOPED_TRACE("sending the report");
    // Replaces the error registered for the same request above, so that the list loads and only
    // the report fails.
    answerReasons(ProviderAnswer::json(reasonsPage));
    answer(builder.buildPostReport("p/1", 4), ProviderAnswer::error(refused));
    SBReportingViewController* screen = presentReport();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(platform::ui::TestDriver(*window).tap("It is spam"));
    settle();
    EXPECT_FALSE(spinning(*screen));
    ASSERT_TRUE(alertOver(*screen));
    EXPECT_EQ(alertOver(*screen)->message(), "The service refused");
    // Unlike a successful report, a failed one leaves the screen in place, and the user can pick a
    // reason again.
    EXPECT_TRUE(topScreen<SBReportingViewController>());
  }
}

TEST_F(ReportingTest, AReasonWithAFormOpensTheItemsFormInsteadOfReporting) {
  answerReasons(ProviderAnswer::json(reasonsPage));
  SBReportingViewController* screen = presentReport();
  ASSERT_TRUE(screen);
  // Drops the request that loaded the reasons, so an empty list afterwards proves that the tap
  // itself sent nothing.
  provider->clearRequests();

  ASSERT_TRUE(platform::ui::TestDriver(*window).tap("Something else"));
  settle();

  EXPECT_TRUE(provider->requests().isEmpty());
  auto* page = topScreen<SBWebViewController>();
  ASSERT_TRUE(page);
  // The post's id stays one path segment of the form's address.
  EXPECT_EQ(page->urlString(), "https://sonbrix.example/report/p%2F1");
  EXPECT_EQ(page->title(), "Report issue");
  EXPECT_TRUE(page->shouldHideCloseButton());
  EXPECT_FALSE(page->navigationItem().leftBarButtonItem());
}

TEST_F(ReportingTest, AReasonOfAnItemThatIsGoneSendsNothing) {
  // This address has no slash at the end, yet the result below is ".../report/p2". The address in
  // the page above ends in a slash and also gets just one, so the join adds a slash only where it
  // is missing.
  SBReportReason record{7, "Spam", QUrl("https://sonbrix.example/report")};
  SBReportReasonModel reason(record, sessionModel);
  {
    // This pointer is the item's only lasting owner. The reason does not keep the item alive, so
    // leaving the block destroys it.
    auto item = std::make_shared<SBFeedPostModel>(post("p2", "owner-2"), sessionModel, false);
    reason.setModelToReport(item);
    EXPECT_EQ(reason.reportURLForModel(item)->toString(), "https://sonbrix.example/report/p2");
    EXPECT_TRUE(reason.handleReportModelWithReason());
  }
  // With the item gone the call yields nothing, where the same call inside the block gave a
  // result.
  EXPECT_FALSE(reason.handleReportModelWithReason());
  // A null item gives no address at all, not the bare form address without an ID.
  EXPECT_FALSE(reason.reportURLForModel(nullptr));
}

}  // namespace
}  // namespace sonbrixtest
