/*
 * Writes archives through an open, add and close cycle and reads them back with a separate probe.
 * Entries keep the order of adding, a repeated name makes a second entry, names that lead out of
 * the archive are refused, and adding or closing works only while an archive is open.
 */
#include "studio/share/QXZipArchiver.h"

#include "tests/support/TemporaryHome.h"
#include "tests/support/ZipProbe.h"

namespace {

class QXZipArchiverTest : public testsupport::TemporaryHomeTest {
 protected:
  QString writeFile(const QString& name, const QByteArray& contents) { return home.writeFile(name, contents); }
  QString archivePath() const { return home.path() + QStringLiteral("/SBVocalyneAudioMutitrack.zip"); }
};

}  // namespace

TEST_F(QXZipArchiverTest, TheArchivePassesUnzipWithEmptyDuplicateAndMemoryEntriesAndSkipsEscapingNames) {
  // Whatever already stands at the path has to be replaced, even when it is no zip file.
  writeFile(QStringLiteral("SBVocalyneAudioMutitrack.zip"), "an older export");
  // 307,203 bytes, so a copy in power-of-two blocks ends with a short one.
  const QString take = writeFile(QStringLiteral("take.m4a"), QByteArray(300 * 1024, 'a') + "end");
  const QString empty = writeFile(QStringLiteral("empty.m4a"), {});

  QXZipArchiver archiver;
  ASSERT_TRUE(archiver.createZipFile(archivePath()));
  EXPECT_EQ(archiver.zipFileURL(), QUrl::fromLocalFile(archivePath()));
  EXPECT_TRUE(archiver.addFileToZip(take, QStringLiteral("clip1.m4a")));
  EXPECT_TRUE(archiver.addFileToZip(empty, QStringLiteral("clip2.m4a")));
  EXPECT_TRUE(archiver.addDataToZip("second take", QStringLiteral("clip1.m4a")));
  // The third name starts inside the archive but climbs one level above it; the fourth shows that
  // a backslash counts as a separator. A refusal must not spoil the archive, as the next add and
  // the close still succeed.
  for (const char* escaping : {"../clip3.m4a", "/tmp/clip3.m4a", "takes/../../clip3.m4a", "..\\clip3.m4a"}) {
    SCOPED_TRACE(escaping);
    EXPECT_FALSE(archiver.addDataToZip("outside", QString::fromLatin1(escaping)));
    EXPECT_FALSE(archiver.addFileToZip(take, QString::fromLatin1(escaping)));
  }
  EXPECT_TRUE(archiver.addDataToZip({}, QStringLiteral("takes/clip4.m4a")));
  ASSERT_TRUE(archiver.closeZipFile());

  const testsupport::ProbedZip probed = testsupport::probeZipFile(archivePath());
  EXPECT_TRUE(probed.passesTest);
  EXPECT_EQ(probed.entryNames, QStringList({"clip1.m4a", "clip2.m4a", "clip1.m4a", "takes/clip4.m4a"}));
  EXPECT_EQ(testsupport::zipEntryContents(archivePath(), QStringLiteral("clip2.m4a")), QByteArray());
}

TEST_F(QXZipArchiverTest, NothingIsAddedOrClosedWithoutAnOpenArchive) {
  const QString take = writeFile(QStringLiteral("take.m4a"), "sound");
  QXZipArchiver archiver;
  EXPECT_FALSE(archiver.addFileToZip(take, QStringLiteral("clip1.m4a")));
  EXPECT_FALSE(archiver.closeZipFile());

  ASSERT_TRUE(archiver.createZipFile(archivePath()));
  ASSERT_TRUE(archiver.addFileToZip(take, QStringLiteral("clip1.m4a")));
  ASSERT_TRUE(archiver.closeZipFile());
  // After the close a new entry is refused, and the file keeps its single one.
  EXPECT_FALSE(archiver.addDataToZip("late", QStringLiteral("clip2.m4a")));
  EXPECT_FALSE(archiver.closeZipFile());
  EXPECT_EQ(testsupport::probeZipFile(archivePath()).entryNames, QStringList{"clip1.m4a"});
}
