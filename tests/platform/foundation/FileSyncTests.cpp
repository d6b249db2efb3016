#include "platform/foundation/FileSync.h"
#include "platform/foundation/SmallFile.h"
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
