/*
 * Tests how a file is divided into parts for upload and how a part notices that its file has
 * become too short. The files are made in the test's home folder, sparse where only the length
 * matters. A part refers to a range of the original file, so later changes to that file affect it.
 */
#include "SonbrixKit/core/foundation/SBFileManager.h"
#include "tests/support/TemporaryHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class SBFileManagerTest : public testsupport::TemporaryHomeTest {
 protected:
  static constexpr quint64 fiveMiB = 5242880;

  // A file of `bytes` bytes, each its offset modulo 251.
  QUrl patternFile(qint64 bytes) {
    const QString path = home.path() + "/media.bin";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray data(bytes, Qt::Uninitialized);
    for (qint64 i = 0; i < bytes; ++i) data[i] = char(i % 251);
    file.write(data);
    return QUrl::fromLocalFile(path);
  }
  // A sparse file: length without disk or memory.
  QUrl sparseFile(qint64 bytes) {
    const QString path = home.path() + "/sparse.bin";
    // Opening for writing empties the file, so the cases can reuse one path, each with its own
    // length.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(bytes));
    return QUrl::fromLocalFile(path);
  }

  SBFileManager manager{std::make_shared<SBFileHandle>()};
};

}  // namespace

TEST_F(SBFileManagerTest, PartsAreConsecutiveAndTheLastHoldsTheRest) {
  // One byte over 5 MiB adds a second part of length 1, while an exact multiple gets no empty part
  // at the end. An empty file has no parts.
  const struct {
    qint64 length;
    QList<std::pair<quint64, quint64>> parts;  // start, length
  } cases[] = {
      {0, {}},
      {1, {{0, 1}}},
      {qint64(fiveMiB), {{0, fiveMiB}}},
      {qint64(fiveMiB) + 1, {{0, fiveMiB}, {fiveMiB, 1}}},
      {3 * qint64(fiveMiB), {{0, fiveMiB}, {fiveMiB, fiveMiB}, {2 * fiveMiB, fiveMiB}}},
  };
  for (const auto& c : cases) {
    const QUrl file = sparseFile(c.length);
    QList<std::pair<quint64, quint64>> parts;
    for (const auto& part : manager.splitFileIntoParts(file, fiveMiB)) {
      EXPECT_EQ(part->originalFile(), file);
      // The end location is exclusive: it equals the start of a following part.
      EXPECT_EQ(part->endLocation(), part->startLocation() + part->partLength());
      parts.append({part->startLocation(), part->partLength()});
    }
    EXPECT_EQ(parts, c.parts) << "length " << c.length;
  }
  EXPECT_TRUE(manager.splitFileIntoParts(QUrl::fromLocalFile(home.path() + "/missing.mp4"), fiveMiB).empty());
}

TEST_F(SBFileManagerTest, APartOfAFileThatShrankIsNoLongerWhole) {
  const QUrl file = patternFile(1000);
  // The parts cover 0 to 600 and 600 to 1000. After the cut to 700 bytes the first still fits, but
  // the second lacks its last 300.
  const auto parts = manager.splitFileIntoParts(file, 600);
  EXPECT_TRUE(parts[1]->isWhole());
  QFile::resize(file.toLocalFile(), 700);
  EXPECT_TRUE(parts[0]->isWhole());
  EXPECT_FALSE(parts[1]->isWhole());
}
