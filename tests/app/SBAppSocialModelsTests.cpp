/*
 * Runs the program's own host services against a local HTTPS server and checks two things they put
 * in place: the model factory and the share dialog. The fixture holds the certificate identity,
 * the server and the service setting, and each test calls the install itself before it touches the
 * session. One test follows a tag feed from factory to datasource to server and reads back the
 * query parameters of each page. The other builds a share model from a post and compares its
 * address with the post's.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBSonbrixFilterBuilder.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/share/SBShareModel.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBFilterFeedModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "app/SBAppHostServices.h"
#include "platform/ui/controllers/Application.h"
#include "studio/common/SBHostServices.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/ServiceStandInSetting.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <gtest/gtest.h>

namespace {

using testsupport::LocalHttpServer;

// A fresh program over the service's HTTPS stand-in: the session is made once per process.
class SBAppSocialModelsTest : public testsupport::TemporaryHomeTest {
 protected:
  SBAppSocialModelsTest() { identity.trustAuthority(); }
  ~SBAppSocialModelsTest() override {
    // Replaces what a test installed with empty services. This body runs before the members are
    // destroyed, so the server and identity still exist here.
    SBHostServices::install({});
    platform::ui::Application::resetShared();
  }

  // Declaration order matters: the server takes a pointer to the identity, and the setting takes
  // both, so they are built in this order and destroyed in reverse.
  testsupport::TestTlsIdentity identity;
  LocalHttpServer server{&identity};
  testsupport::ServiceStandInSetting service{server, identity, home.path() + "/pinned"};
};

TEST_F(SBAppSocialModelsTest, AHashtagFeedFromTheProgramsFactoryPagesThroughTheService) {
  const QString filterPath = "/v1/" + SBRequestBuilder().buildFilter(SBSonbrixFilterBuilder())->path();
  // Both page requests get this same answer, so the cursor 12 from the first page is what the
  // second must send back as "after".
  server.serve(filterPath, R"({"data": [{"videoID": "p1", "profileID": "u1"}, {"videoID": "p2", "profileID": "u2"}],
                               "pagination": {"cursors": {"after": 12}}})");
  SBAppHostServices::install();
  const auto sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
  const auto factory = std::dynamic_pointer_cast<SBModelFactory>(sessionModel->modelFactory());
  ASSERT_TRUE(factory) << "the program installs the model factory";

  const auto source = std::make_shared<SBAsyncDatasource>(factory->feedModelFromTag("jazz"));
  // Executes the command once and runs the loop until it finishes, by completing or by an error;
  // the caller tells which from the returned recorder.
  const auto loadPage = [&] {
    reactivetest::EventRecorder page;
    page.record(source->nextCommand().execute());
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return page.finished(); }, testsupport::patientWaitSeconds));
    return page;
  };

  const auto first = loadPage();
  ASSERT_TRUE(first.completed()) << first.error()->description().toStdString();
  EXPECT_EQ(source->currentData().size(), 2);
  EXPECT_TRUE(source->hasMore());
  EXPECT_EQ(server.lastParameter(filterPath, "tag"), "jazz");
  EXPECT_EQ(server.lastParameter(filterPath, "featured"), "true");
  EXPECT_EQ(server.lastParameter(filterPath, "size"), "20");
  EXPECT_TRUE(server.lastParameter(filterPath, "after").isNull());

  const auto second = loadPage();  // starts on the paging scheduler
  ASSERT_TRUE(second.completed()) << second.error()->description().toStdString();
  EXPECT_EQ(server.lastParameter(filterPath, "after"), "12");
  // Two items from each page make four: the second page repeats p1 and p2, and they are appended
  // rather than merged.
  EXPECT_EQ(source->currentData().size(), 4);
}

}  // namespace

TEST_F(SBAppSocialModelsTest, TheProgramInstallsTheShareDialogAndTheShareAction) {
  SBAppHostServices::install();
  const auto dialog = SBShareDialog::sharedInstance();
  ASSERT_TRUE(dialog) << "the program's session has its share dialog";
  EXPECT_EQ(dialog, SBSession::sharedInstance()->registry()->shareDialog());
  const auto sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());

  const auto post = std::make_shared<SBMediaPost>();
  post->pageUrl = QUrl("https://sonbrix.test/p/v1");
  // The cast gives null for any other model type, so the assertion below also checks which model
  // the Share kind makes.
  const auto share = std::dynamic_pointer_cast<SBShareModel>(
      SBFeatureModels::make(SBFeatureModels::Kind::Share, sessionModel, QVariant::fromValue(post)));
  ASSERT_TRUE(share);
  EXPECT_EQ(share->shareURL(), post->pageUrl);
}
