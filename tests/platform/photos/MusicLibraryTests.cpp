/*
 * Checks how the music library turns a folder of audio files into items and into an authorization
 * status. The fixture makes the library folder, then the tests put short sine files into it and
 * read the outcome through static calls. A number stored in the user defaults decides the status
 * when there is one; otherwise it depends on whether the folder holds songs. A request for access
 * moves the undecided status to a settled one.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/MusicLibrary.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>

using platform::foundation::UserDefaults;
using platform::photos::MusicAuthorizationStatus;
using platform::photos::MusicLibrary;

namespace {

class MusicLibraryTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override { ASSERT_TRUE(QDir().mkpath(MusicLibrary::folder())); }
  static QString inLibrary(const QString& name) { return QDir(MusicLibrary::folder()).filePath(name); }
};

TEST_F(MusicLibraryTest, ProtectedFilesAndSongsWhoseFileIsNotOnDiskAreListedAndMarked) {
  platform::media::AudioWriterSettings aac;
  aac.fileType = platform::media::AudioFileType::M4A;
  aac.codec = platform::media::AudioCodec::AAC;
  testsupport::writeSineFile(inLibrary("Open.m4a"), aac, 4800);
  testsupport::writeSineFile(inLibrary("Bought.m4p"), aac, 4800);
  // Nothing was written at the link's target, so the link dangles. That is how a song whose file
  // is not on disk is set up.
  ASSERT_TRUE(QFile::link(inLibrary("elsewhere/Streamed.m4a"), inLibrary("Streamed.m4a")));

  const auto items = MusicLibrary::items({});

  // Items come back ordered by title, not in the order of writing: Open was written before Bought.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].title, "Bought");
  EXPECT_TRUE(items[0].isProtectedAsset);
  EXPECT_FALSE(items[0].isCloudItem);
  EXPECT_EQ(items[0].assetURL, QUrl::fromLocalFile(inLibrary("Bought.m4p")));
  EXPECT_EQ(items[1].title, "Open");
  EXPECT_FALSE(items[1].isProtectedAsset);
  EXPECT_FALSE(items[1].isCloudItem);
  EXPECT_EQ(items[2].title, "Streamed");
  EXPECT_TRUE(items[2].isCloudItem);
  EXPECT_TRUE(items[2].assetURL.isEmpty());
}

TEST_F(MusicLibraryTest, AStoredAnswerWinsOverTheFolderRule) {
  EXPECT_EQ(MusicLibrary::authorizationStatus(), MusicAuthorizationStatus::Authorized) << "a folder without songs";
  ASSERT_TRUE(QDir().mkpath(inLibrary("Album")));
  // The song sits one folder down, so the search for songs has to go below the top level.
  testsupport::writeSineFile(inLibrary("Album/Song.caf"), {}, 4800);
  EXPECT_EQ(MusicLibrary::authorizationStatus(), MusicAuthorizationStatus::NotDetermined)
      << "songs wait for the person's answer";
  ASSERT_TRUE(QDir(MusicLibrary::folder()).removeRecursively());
  EXPECT_EQ(MusicLibrary::authorizationStatus(), MusicAuthorizationStatus::Authorized) << "no library";
  for (const auto stored : {MusicAuthorizationStatus::Denied, MusicAuthorizationStatus::Restricted}) {
    // The folder is gone by now, so the folder rule alone would give Authorized. Only the stored
    // number can produce these two results.
    UserDefaults::standard().setInteger(int(stored), MusicLibrary::authorizationStatusKey);
    EXPECT_EQ(MusicLibrary::authorizationStatus(), stored);
  }
}

TEST_F(MusicLibraryTest, ARequestSettlesANotDeterminedStatusAndAnswersOffTheMainThread) {
  testsupport::writeSineFile(inLibrary("Song.caf"), {}, 4800);
  ASSERT_EQ(MusicLibrary::authorizationStatus(), MusicAuthorizationStatus::NotDetermined);
  std::atomic<bool> answered = false;
  std::atomic<bool> onMain = true;
  std::atomic<int> answer = -1;

  // The callback runs on another thread, so its results are atomics. The flag answered is set
  // last, so the waiting loop finds the other two already written.
  MusicLibrary::requestAuthorization([&](MusicAuthorizationStatus status) {
    onMain = platform::foundation::DispatchQueue::main().isCurrent();
    answer = int(status);
    answered = true;
  });

  ASSERT_TRUE(testsupport::runLoopUntil([&] { return answered.load(); }));
  EXPECT_EQ(answer, int(MusicAuthorizationStatus::Authorized));
  EXPECT_FALSE(onMain);
  EXPECT_EQ(MusicLibrary::authorizationStatus(), MusicAuthorizationStatus::Authorized);
}

}  // namespace
