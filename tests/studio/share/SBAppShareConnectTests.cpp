#include "studio/share/SBAppShareConnect.h"

#include "platform/foundation/StandardPaths.h"
#include "platform/photos/PhotosError.h"
#include "tests/support/PhotoLibraryFixtures.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <vector>

using namespace platform::photos;
using platform::foundation::Error;

namespace {

struct RecordingShareDelegate : SBAppShareConnectDelegate {
  std::vector<int64_t> finished;
  std::vector<std::pair<int64_t, int>> failed;  // share type, error code
  void didFinishSharingWithSBShareConnect(SBAppShareConnect&, int64_t shareType) override {
    finished.push_back(shareType);
  }
  void didFailSharingWithSBShareConnect(SBAppShareConnect&, int64_t shareType, const Error& error) override {
    failed.emplace_back(shareType, error.code);
  }
};

struct SaveOutcome {
  bool success = false;
  QString localIdentifier;
  bool delegateHeardFirst = false;
};

class SBAppShareConnectTest : public testsupport::PhotoLibraryTest {
 protected:
  void SetUp() override {
    PhotoLibraryTest::SetUp();
    SBAppShareConnect::sharedSocialManager().setShareDelegate(delegate);
  }
  void TearDown() override {
    SBAppShareConnect::sharedSocialManager().setShareDelegate({});
    PhotoLibraryTest::TearDown();
  }

  SaveOutcome save(int64_t shareType, const QUrl& url) {
    std::optional<SaveOutcome> outcome;
    SBAppShareConnect::sharedSocialManager().sharePhotosLibrarySaveVideoWithType(
        shareType, url, [&](bool success, const QString& identifier, const QUrl& assetURL) {
          EXPECT_TRUE(assetURL.isEmpty());
          outcome = SaveOutcome{success, identifier, delegate->finished.size() + delegate->failed.size() == 1};
        });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(SaveOutcome{});
  }

  std::shared_ptr<RecordingShareDelegate> delegate = std::make_shared<RecordingShareDelegate>();
};

TEST_F(SBAppShareConnectTest, TheShareFolderIsTheDocumentsFolder) {
  const QUrl folder = SBAppShareConnect::URLForDocumentDirectoryForShare();
  ASSERT_TRUE(folder.isLocalFile());
  EXPECT_EQ(QDir(folder.toLocalFile()).absolutePath(),
            QDir(platform::foundation::StandardPaths::documents()).absolutePath());
  EXPECT_TRUE(QFileInfo(folder.toLocalFile()).isDir());
}

TEST_F(SBAppShareConnectTest, FullAndLimitedAccessMayReadTheLibrary) {
  const std::pair<AuthorizationStatus, bool> cases[] = {
      {AuthorizationStatus::NotDetermined, false}, {AuthorizationStatus::Restricted, false},
      {AuthorizationStatus::Denied, false},        {AuthorizationStatus::Authorized, true},
      {AuthorizationStatus::Limited, true},
  };
  for (const auto& [status, allowed] : cases) {
    SCOPED_TRACE(static_cast<int>(status));
    setAuthorization(status);
    EXPECT_EQ(SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto(), allowed);
  }
}

TEST_F(SBAppShareConnectTest, ASavedVideoLandsInTheLibraryAndTheDelegateHearsTheShareTypeFirst) {
  const QString rendered = home.path() + QStringLiteral("/render.mp4");
  testsupport::writeVideoFile(rendered, {.size = {96, 64}});

  const SaveOutcome outcome = save(2, QUrl::fromLocalFile(rendered));

  ASSERT_TRUE(outcome.success);
  EXPECT_TRUE(outcome.delegateHeardFirst);
  EXPECT_EQ(delegate->finished, std::vector<int64_t>{2});
  EXPECT_TRUE(delegate->failed.empty());
  const auto saved = library().fetchAssetsWithLocalIdentifiers({outcome.localIdentifier})->firstObject();
  ASSERT_TRUE(saved);
  EXPECT_EQ(QFileInfo(saved->filePath).size(), QFileInfo(rendered).size());
}

// Only a save that the library carried out counts as a share.
TEST_F(SBAppShareConnectTest, ASaveThatFailsReportsTheFailureToTheDelegateAndTheCompletion) {
  const QString picture = writePicture(QStringLiteral("Pictures/still.png"));
  const struct {
    const char* name;
    QUrl url;
    AuthorizationStatus access;
  } cases[] = {
      {"no file named", QUrl(), AuthorizationStatus::Authorized},
      {"a missing file", QUrl::fromLocalFile(home.path() + QStringLiteral("/gone.mp4")),
       AuthorizationStatus::Authorized},
      {"a picture given as a video", QUrl::fromLocalFile(picture), AuthorizationStatus::Authorized},
      {"no library access", QUrl::fromLocalFile(picture), AuthorizationStatus::Denied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setAuthorization(c.access);
    delegate->failed.clear();
    const SaveOutcome outcome = save(SBAppShareConnect::cameraRollShareType, c.url);
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.localIdentifier.isEmpty());
    EXPECT_TRUE(outcome.delegateHeardFirst);
    ASSERT_EQ(delegate->failed.size(), 1u);
    EXPECT_EQ(delegate->failed.front().first, SBAppShareConnect::cameraRollShareType);
    EXPECT_TRUE(delegate->finished.empty());
  }
}

TEST_F(SBAppShareConnectTest, ADetachedDelegateHearsNothing) {
  SBAppShareConnect::sharedSocialManager().setShareDelegate({});
  std::optional<bool> success;
  SBAppShareConnect::sharedSocialManager().sharePhotosLibrarySaveVideoWithType(
      SBAppShareConnect::cameraRollShareType, QUrl(),
      [&](bool saved, const QString&, const QUrl&) { success = saved; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return success.has_value(); }));
  EXPECT_FALSE(*success);
  EXPECT_TRUE(delegate->failed.empty());
}

}  // namespace
