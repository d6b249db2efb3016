#include "platform/foundation/FileSync.h"
#include "platform/foundation/SmallFile.h"
#include "tests/support/FailingFolderSync.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryHome.h"

#include <QFileInfo>
#include <QList>
#include <QPair>

#include <cerrno>

#include <gtest/gtest.h>

using platform::foundation::FileSyncStep;
using FileSyncTest = testsupport::TemporaryHomeTest;

// A finished file takes the place of an older one only once it is on disk; when it
// cannot be, the older one stays as it was.
TEST_F(FileSyncTest, AFileReplacesItsNameOnlyOnceOnDiskAndAFailureLeavesTheOldOne) {
  QList<QPair<FileSyncStep, QString>> steps;
  platform::foundation::setFileSyncObserver(
      [&](FileSyncStep step, const QString& path) { steps << qMakePair(step, path); });
  const QString target = home.writeFile("take.m4a", "old");

  const std::error_code missing = platform::foundation::renameDurably(home.path() + "/gone.partial", target);
  EXPECT_EQ(missing, std::error_code(ENOENT, std::system_category()));
  EXPECT_EQ(platform::foundation::readSmallFile(target, 16), QByteArray("old"));
  EXPECT_TRUE(steps.isEmpty()) << "nothing was put on disk";

  const QString finished = home.writeFile("take.m4a.partial", "new");
  EXPECT_FALSE(platform::foundation::renameDurably(finished, target));
  EXPECT_EQ(platform::foundation::readSmallFile(target, 16), QByteArray("new"));
  EXPECT_FALSE(QFileInfo::exists(finished));
  const QList<QPair<FileSyncStep, QString>> expected{{FileSyncStep::Data, finished},
                                                     {FileSyncStep::FolderEntry, target}};
  EXPECT_EQ(steps, expected) << "the contents before the rename, the name after it";
  platform::foundation::setFileSyncObserver(nullptr);
}

// Once the contents are on disk and the file has its name, a folder that cannot be synced
// leaves the finished file where it is: the rename is answered as done, with a warning.
TEST_F(FileSyncTest, AFolderThatCannotBeSyncedKeepsTheRenamedFileAndIsLogged) {
  const struct {
    const char* name;
    int error;
  } cases[] = {{"a failing disk", EIO}, {"a file system that cannot sync folders", EOPNOTSUPP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QList<FileSyncStep> steps;
    platform::foundation::setFileSyncObserver([&](FileSyncStep step, const QString&) { steps << step; });
    const QString target = home.writeFile("export.mp4", "old");
    const QString finished = home.writeFile("export.mp4.partial", "new");
    const testsupport::LogCapture log;
    const testsupport::FailingFolderSync failing(c.error);

    EXPECT_EQ(platform::foundation::syncFolderEntry(target), std::error_code(c.error, std::system_category()))
        << "a sync of the folder alone answers its failure";
    EXPECT_FALSE(platform::foundation::renameDurably(finished, target));
    EXPECT_EQ(platform::foundation::readSmallFile(target, 16), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(finished));
    EXPECT_EQ(failing.failures(), 2);
    EXPECT_EQ(steps, QList<FileSyncStep>{FileSyncStep::Data}) << "the contents synced, the name not";
    EXPECT_TRUE(log.logged(target + " may not survive a power cut"));
    EXPECT_TRUE(log.logged(QString::fromStdString(std::error_code(c.error, std::system_category()).message())));
    platform::foundation::setFileSyncObserver(nullptr);
  }
}
