/*
 * Saves videos to the photo library through the shared connector and checks what the caller hears:
 * the delegate first, with the share type, and then the completion. The fixture runs one save to
 * its end on the run loop and condenses both into an outcome. Further tests cover the folder for
 * shared files, the access states that count as permission, and the file name given to an import.
 */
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

// Notes the share type of each delegate call in the list for its kind; a failure keeps the error's
// code and drops its text.
struct RecordingShareDelegate : SBAppShareConnectDelegate {
  std::vector<int64_t> shown;
  std::vector<int64_t> finished;
  std::vector<int64_t> cancelled;
  std::vector<std::pair<int64_t, int>> failed;  // share type, error code
  void willShowSharingUIWithSBShareConnect(SBAppShareConnect&, int64_t shareType) override {
    shown.push_back(shareType);
  }
  void didCancelSharingWithSBShareConnect(SBAppShareConnect&, int64_t shareType) override {
    cancelled.push_back(shareType);
  }
  void didFinishSharingWithSBShareConnect(SBAppShareConnect&, int64_t shareType) override {
    finished.push_back(shareType);
  }
  void didFailSharingWithSBShareConnect(SBAppShareConnect&, int64_t shareType, const Error& error) override {
    failed.emplace_back(shareType, error.code);
  }
};

// The defaults describe a failure, so a save that never answers can't pass for a successful one.
struct SaveOutcome {
  bool success = false;
  QString localIdentifier;
  bool delegateHeardFirst = false;
};

class SBAppShareConnectTest : public testsupport::PhotoLibraryTest {
 protected:
  using Save = std::function<void(SBAppShareConnect&, const QUrl&, SBAppShareConnect::SaveCompletion,
                                  SBAppShareConnect::Delegate)>;

  SaveOutcome save(int64_t shareType, const QUrl& url) {
    return save(
        [shareType](SBAppShareConnect& connect, const QUrl& video, auto completion, auto delegate) {
          connect.sharePhotosLibrarySaveVideoWithType(shareType, video, completion, delegate);
        },
        url);
  }
  SaveOutcome save(const Save& how, const QUrl& url) {
    std::optional<SaveOutcome> outcome;
    how(
        SBAppShareConnect::sharedSocialManager(), url,
        [&](bool success, const QString& identifier, const QUrl& assetURL) {
          EXPECT_TRUE(assetURL.isEmpty());
          // Counted inside the completion, so it shows what the delegate knew at that moment.
          // Exactly 1 rules out both a completion that came first, giving 0, and a second report,
          // giving 2. The lists must be empty before each save for this to hold.
          outcome = SaveOutcome{success, identifier, delegate->finished.size() + delegate->failed.size() == 1};
        },
        delegate);
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(SaveOutcome{});
  }
  QString renderedVideo() {
    const QString rendered = home.path() + QStringLiteral("/render.mp4");
    testsupport::writeVideoFile(rendered, {.size = {96, 64}});
    return rendered;
  }

  std::shared_ptr<RecordingShareDelegate> delegate = std::make_shared<RecordingShareDelegate>();
};

TEST_F(SBAppShareConnectTest, TheShareFolderIsTheDocumentsFolder) {
  const QUrl folder = SBAppShareConnect::URLForDocumentDirectoryForShare();
  ASSERT_TRUE(folder.isLocalFile());
  // Both sides go through QDir, so a trailing slash doesn't make equal folders differ.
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
  const QString rendered = renderedVideo();

  const SaveOutcome outcome = save(2, QUrl::fromLocalFile(rendered));

  ASSERT_TRUE(outcome.success);
  EXPECT_TRUE(outcome.delegateHeardFirst);
  EXPECT_EQ(delegate->finished, std::vector<int64_t>{2});
  EXPECT_TRUE(delegate->failed.empty());
  // Looking the asset up by the returned identifier proves that it names a stored asset, not only
  // that the save claimed success.
  const auto saved = library().fetchAssetsWithLocalIdentifiers({outcome.localIdentifier})->firstObject();
  ASSERT_TRUE(saved);
  // Compares sizes only, which is enough to notice a truncated copy.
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
    // The delegate serves all four cases; an entry left from the one before would raise the count
    // in `save` to 2.
    delegate->failed.clear();
    const SaveOutcome outcome = save(SBAppShareConnect::cameraRollShareType, c.url);
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.localIdentifier.isEmpty());
    EXPECT_TRUE(outcome.delegateHeardFirst);
    // Has to hold before front() is read, which is undefined on an empty vector.
    ASSERT_EQ(delegate->failed.size(), 1u);
    EXPECT_EQ(delegate->failed.front().first, SBAppShareConnect::cameraRollShareType);
    EXPECT_TRUE(delegate->finished.empty());
  }
}

TEST_F(SBAppShareConnectTest, EachSaveFormReportsItsShareTypeToItsOwnDelegateOnly) {
  const QUrl video = QUrl::fromLocalFile(renderedVideo());
  // The forms without a type argument must supply their own: 15 for the camera roll and 1 for
  // Instagram, while the last passes 2 through.
  const struct {
    const char* name;
    Save how;
    int64_t shareType;
  } cases[] = {
      {"camera roll",
       [](SBAppShareConnect& c, const QUrl& v, auto done, auto d) {
         c.sharePhotosLibrarySaveVideoCameraRoll(v, done, d);
       },
       15},
      {"Instagram",
       [](SBAppShareConnect& c, const QUrl& v, auto done, auto d) { c.sharePhotosLibrarySaveVideoIG(v, done, d); }, 1},
      {"direct Facebook video",
       [](SBAppShareConnect& c, const QUrl& v, auto done, auto d) {
         c.sharePhotosLibrarySaveVideoWithType(2, v, done, d);
       },
       2},
  };
  const auto earlier = delegate;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new delegate per case keeps `finished` to a single entry and the count in `save` at 1.
    delegate = std::make_shared<RecordingShareDelegate>();
    ASSERT_TRUE(save(c.how, video).success);
    EXPECT_EQ(delegate->finished, std::vector<int64_t>{c.shareType});
  }
  EXPECT_TRUE(earlier->finished.empty()) << "an earlier share's delegate hears nothing of later shares";
}

TEST_F(SBAppShareConnectTest, AnImportedFilesExtensionIsKeptOnlyWhenPlainAndShort) {
  const QString folder = SBAppShareConnect::URLForDocumentDirectoryForShare().toLocalFile();
  // Up to eight plain letters or digits are kept as written, so abcd1234 passes and the nine of
  // abcd12345 do not. A refused extension is dropped whole with its dot, not cut down, so its
  // separators and dots don't reach the path.
  const std::pair<const char*, const char*> cases[] = {
      {"mov", "SBAssetImportFileToCopy.mov"},
      {"M4A", "SBAssetImportFileToCopy.M4A"},
      {"abcd1234", "SBAssetImportFileToCopy.abcd1234"},
      {"", "SBAssetImportFileToCopy"},
      {"abcd12345", "SBAssetImportFileToCopy"},
      {"../../x", "SBAssetImportFileToCopy"},
      {"mp4/..", "SBAssetImportFileToCopy"},
      {"m\u00e4v", "SBAssetImportFileToCopy"},
  };
  for (const auto& [extension, name] : cases) {
    SCOPED_TRACE(extension);
    // The extension is decoded as UTF-8 so that the accented case arrives as one letter, which
    // still has to be refused.
    const QUrl url = SBAppShareConnect::assetImportFileURL(QString::fromUtf8(extension));
    EXPECT_EQ(url, QUrl::fromLocalFile(QDir(folder).filePath(QString::fromLatin1(name))));
  }
}

}  // namespace
