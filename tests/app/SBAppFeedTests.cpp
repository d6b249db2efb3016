/*
 * Takes a hashtag feed from a served JSON page to the screens a person reaches from its first
 * post. The fixture starts a local TLS server and points the service settings at it through
 * environment variables before the test body asks for the shared session. The test installs the
 * host services, loads two posts through a datasource, then uses the first row for the
 * collaborators screen, the collaborate link and the privacy card. Teardown closes what is shown
 * and then clears the process-wide state the test touched.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBSonbrixFilterBuilder.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedUsersViewController.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/feed/SBHashtagsFeedPostViewController.h"
#include "SonbrixKit/feed/SBMediaPostPrivacyController.h"
#include "SonbrixKit/feed/SBOpenModel.h"
#include "SonbrixKit/feed/SBPostPrivacyViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBFilterFeedModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "app/SBAppHostServices.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using testsupport::LocalHttpServer;

// The program's feed over the service's HTTPS stand-in, in a phone window. The session
// is made once per process (as the program makes it), so each test runs in its own.
class SBAppFeedTest : public testsupport::TemporaryHomeTest {
 protected:
  SBAppFeedTest() {
    identity.trustAuthority();
    // The folder lies in the temporary home and must exist before the certificate is written into
    // it.
    const QString certificates = home.path() + "/pinned";
    QDir().mkpath(certificates);
    testsupport::writeCertificate(identity.authority(), certificates + "/ServiceCA.vexa");
    // The server is a member, so it is already constructed here and can give its address.
    qputenv("VOCALYNE_SONBRIX_APIBASEURL", server.url("/v1").toString().toUtf8());
    qputenv("VOCALYNE_SONBRIX_CLIENTTOKEN", "client-token-22-chars");
    qputenv("VOCALYNE_SONBRIX_PINNEDCERTIFICATESFOLDER", certificates.toUtf8());
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  ~SBAppFeedTest() override {
    // Members are destroyed after this body, so the window and controllers still exist while the
    // screens close. The short run of the loop then lets work queued by the dismissal finish
    // before they go.
    manager->dismissAll();
    testsupport::runLoopFor(0.1);
    for (const char* name :
         {"VOCALYNE_SONBRIX_APIBASEURL", "VOCALYNE_SONBRIX_CLIENTTOKEN", "VOCALYNE_SONBRIX_PINNEDCERTIFICATESFOLDER"}) {
      qunsetenv(name);
    }
    SBScreenTable::shared().reset();
    SBHostServices::install({});
    platform::ui::Application::resetShared();
  }

  testsupport::TestTlsIdentity identity;
  // The server keeps to the identity declared above it: members are built in order and destroyed
  // in reverse, so the identity outlives it. The driver below depends on the window in the same
  // way.
  LocalHttpServer server{&identity};
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  // A blank controller sits at the bottom of the stack, so a pushed screen can be popped again.
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  platform::ui::TestDriver driver{*window};
};

TEST_F(SBAppFeedTest, AHashtagFeedGivesPostsWhoseLinksAndPrivacyCardTheProgramWires) {
  // The program's own builder gives the path, so the served address follows the one requested. The
  // tag is not part of it.
  const QString filterPath = "/v1/" + SBRequestBuilder().buildFilter(SBSonbrixFilterBuilder())->path();
  server.serve(filterPath, R"({"data": [{"videoID": "p1", "profileID": "u1", "featured": true,
                                         "appLinks": {"ios": {"schema": "vocalynesb"}}},
                                        {"videoID": "p2", "profileID": "u2"}]})");
  SBAppHostServices::install();
  const auto sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
  const auto factory = std::dynamic_pointer_cast<SBModelFactory>(sessionModel->modelFactory());
  const auto hashtag = std::make_shared<SBHashtagFeedViewModel>(factory->feedModelFromTag("jazz"), manager, 2);
  const auto card = std::make_shared<SBAsyncDatasource>(hashtag, 6);
  reactivetest::EventRecorder page;
  page.record(card->nextCommand().execute());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return page.finished(); }, testsupport::patientWaitSeconds));
  ASSERT_EQ(card->currentData().size(), 2);
  // The variant holds the base view model type, so the row is read as that first and cast down
  // afterwards.
  const auto row =
      std::dynamic_pointer_cast<SBFeedPostViewModel>(card->currentData()[0].value<std::shared_ptr<SBBaseViewModel>>());
  ASSERT_TRUE(row);

  EXPECT_TRUE(std::dynamic_pointer_cast<SBHashtagsFeedPostViewController>(hashtag->preview()))
      << "the program previews a hashtag as its card";
  manager->pushViewModel(row->usersCollaboratedViewModel());
  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return dynamic_cast<SBFeedUsersViewController*>(root->topViewController()); }, 5))
      << "the program shows a users list on its own screen";
  EXPECT_EQ(root->topViewController()->title(), "Collaborators");
  // Popped without animation, so the stack is back at its blank page before the privacy card is
  // presented.
  root->popViewController(false);

  const auto join = std::dynamic_pointer_cast<SBOpenModel>(row->postModel()->collaborate());
  ASSERT_TRUE(join) << "the program installs the link models";
  // The scheme comes from the ios entry of the post's appLinks and the id from its videoID, here
  // p1.
  EXPECT_EQ(join->openURL().toString(), "vocalynesb://collaborate?id=p1");
  EXPECT_FALSE(join->externalApp());

  // A reference and not a copy: the last check must read the same record that the card was given.
  const SBMediaPost& post = *row->postModel()->mediaPost();
  // The post is served as featured, so the change to false is the one "Private" makes. Its answer
  // has to be in place before the taps.
  const QString visibilityPath = "/v1/" + SBRequestBuilder().buildPostVisibilityChange(post, false)->path();
  server.serve(visibilityPath, "{}");
  manager->presentViewModel(std::make_shared<SBPostPrivacyViewModel>(row->postModel(), manager));
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] { return dynamic_cast<SBMediaPostPrivacyController*>(window->topPresentedViewController()); }, 5));
  ASSERT_TRUE(driver.tap("Private"));
  ASSERT_TRUE(driver.tap("OK"));
  // With nothing presented, the window reports its root controller, so this equality means the
  // card has closed.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return window->topPresentedViewController() == root.get(); },
                                        testsupport::patientWaitSeconds));
  // Exactly one request: a second would mean the change was sent twice.
  EXPECT_EQ(server.requestCount(visibilityPath), 1);
  EXPECT_FALSE(post.featured);
}

}  // namespace
