/*
 * Packs files from a temporary home with ZipWriter and checks what is left on disk. The first test
 * reads the closed archive back through the zip probe, so names, order and bytes are not judged by
 * the writer itself. The others cover the ways an archive can fail: an unreadable entry, a folder
 * that does not exist and a writer destroyed while still open, after which no file may remain at
 * the archive's path.
 */
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipWriter.h"

#include "tests/support/TemporaryHome.h"
#include "tests/support/ZipProbe.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

using namespace platform::zip;
using platform::foundation::Error;

namespace {

class ZipWriterTest : public testsupport::TemporaryHomeTest {
 protected:
  QString writeFile(const QString& name, const QByteArray& contents) { return home.writeFile(name, contents); }
  // The fixed seed gives the same bytes on every run. The array may start uninitialized because
  // the loop fills each byte, with values from 0 to 255.
  static QByteArray noise(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : bytes) byte = static_cast<char>(generator.bounded(256));
    return bytes;
  }
  QString archivePath() const { return home.path() + QStringLiteral("/takes.zip"); }
};

TEST_F(ZipWriterTest, EntriesHoldTheFilesBytesUnderTheirNamesInOrder) {
  // Incompressible data larger than one copy block, and a tiny text file.
  const QByteArray large = noise(700 * 1024);
  const QByteArray small("one take");
  const QString first = writeFile(QStringLiteral("a.m4a"), large);
  const QString second = writeFile(QStringLiteral("b.m4a"), small);
  // A name beyond ASCII reads back as written only when the archive says it is UTF-8.
  const QString accented = QStringLiteral("clip2 Chœur à deux.m4a");
  QFile::remove(archivePath());
  // create() has to succeed over this file, and the entries read back below must be the new ones
  // alone.
  writeFile(QStringLiteral("takes.zip"), "an older file at the same path");

  ZipWriter writer;
  Error error;
  ASSERT_TRUE(writer.create(archivePath(), &error)) << error.description().toStdString();
  ASSERT_TRUE(writer.addFile(first, QStringLiteral("clip1.m4a"), &error));
  ASSERT_TRUE(writer.addFile(second, accented, &error));
  ASSERT_TRUE(writer.close(&error)) << error.description().toStdString();
  EXPECT_FALSE(writer.isOpen());

  const testsupport::ProbedZip probed = testsupport::probeZipFile(archivePath());
  EXPECT_TRUE(probed.passesTest);
  // Comparing whole lists checks the order of the entries and that there are no extra ones, as
  // well as the names.
  EXPECT_EQ(probed.entryNames, QStringList({QStringLiteral("clip1.m4a"), accented}));
  EXPECT_EQ(testsupport::zipEntryContents(archivePath(), QStringLiteral("clip1.m4a")), large);
  EXPECT_EQ(testsupport::zipEntryContents(archivePath(), accented), small);
}

TEST_F(ZipWriterTest, AFailedEntryClosesAndDeletesTheArchive) {
  const QString present = writeFile(QStringLiteral("a.m4a"), "sound");
  ZipWriter writer;
  Error error;
  ASSERT_TRUE(writer.create(archivePath(), &error));
  // One entry succeeds first, so there is a partly written archive for the failure below to
  // delete.
  ASSERT_TRUE(writer.addFile(present, QStringLiteral("clip1.m4a"), &error));

  EXPECT_FALSE(writer.addFile(home.path() + QStringLiteral("/missing.m4a"), QStringLiteral("clip2.m4a"), &error));
  EXPECT_EQ(error.domain, zipErrorDomain);
  EXPECT_EQ(error.code, static_cast<int>(ZipErrorCode::CannotReadEntry));
  EXPECT_FALSE(writer.isOpen());
  EXPECT_FALSE(QFile::exists(archivePath())) << "no partial archive is left";

  // The failure closed the writer for good: even a readable file is now refused as NotOpen, and
  // close() fails too instead of reporting a finished archive or bringing the file back.
  EXPECT_FALSE(writer.addFile(present, QStringLiteral("clip3.m4a"), &error));
  EXPECT_EQ(error.code, static_cast<int>(ZipErrorCode::NotOpen));
  EXPECT_FALSE(writer.close(&error));
  EXPECT_FALSE(QFile::exists(archivePath()));
}

TEST_F(ZipWriterTest, ArchivesThatCannotBeMadeOrAreLeftOpenLeaveNothing) {
  Error error;
  ZipWriter unwritable;
  // The parent folders do not exist, so the archive's file cannot be opened for writing.
  EXPECT_FALSE(unwritable.create(home.path() + QStringLiteral("/no/such/folder/takes.zip"), &error));
  EXPECT_EQ(error.code, static_cast<int>(ZipErrorCode::CannotCreate));

  {
    // Leaves its scope without close(), so it falls to the destructor to remove the archive,
    // although its one entry was added without error.
    ZipWriter abandoned;
    ASSERT_TRUE(abandoned.create(archivePath(), &error));
    ASSERT_TRUE(abandoned.addFile(writeFile(QStringLiteral("a.m4a"), "sound"), QStringLiteral("clip1.m4a"), &error));
  }
  EXPECT_FALSE(QFile::exists(archivePath()));
}

}  // namespace
