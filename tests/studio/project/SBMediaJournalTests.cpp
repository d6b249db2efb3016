#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBPendingTake.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using SBMediaJournal::Kind;

// A journal holding lines of an earlier version (the bare name, and the bare name with a
// tab, as a rewrite once left it), of this one, and a take described once written, is
// rewritten when a save strikes a file out: every other file reads back as it was written.
TEST(SBMediaJournalTest, EveryLineSurvivesARewrite) {
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir files(folder.path());
  const QUrl picture = QUrl::fromLocalFile(files.filePath("D.mov")),
             sound = QUrl::fromLocalFile(files.filePath("E.m4a"));
  const QVariantMap recorded{
      {SBPendingTake::spotIDKey, "2"},
      {SBPendingTake::recordedAudioStartTimeKey, QVariantMap{{"value", 35000000}, {"timescale", 1000000000}}},
      {SBPendingTake::recordedStereoAudioKey, true}};
  {
    QFile journal(files.filePath(SBMediaJournal::journalName));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("A.mov\nB.m4a\t\n");
  }
  SBMediaJournal::willWrite(QUrl::fromLocalFile(files.filePath("C.png")));
  SBMediaJournal::willWriteTake(picture, Kind::TakePicture, "2", true);
  SBMediaJournal::willWriteTake(sound, Kind::TakeSound, "2");
  SBMediaJournal::describeTake(picture, sound, "2", true, recorded);
  SBMediaJournal::willWrite(QUrl::fromLocalFile(files.filePath("F.mov")));

  for (const bool rewritten : {false, true}) {
    SCOPED_TRACE(rewritten ? "rewritten" : "as written");
    if (rewritten) SBMediaJournal::wasRemoved(QUrl::fromLocalFile(files.filePath("F.mov")));
    const QList<SBMediaJournal::Entry> entries = SBMediaJournal::entries(folder.path());
    QStringList names;
    for (const auto& entry : entries) names << entry.name;
    QStringList written{"A.mov", "B.m4a", "C.png", "D.mov", "E.m4a"};
    if (!rewritten) written << "F.mov";
    EXPECT_EQ(names, written);
    ASSERT_GE(entries.size(), 5);
    EXPECT_EQ(entries[0].kind, Kind::Unknown);
    EXPECT_EQ(entries[1].kind, Kind::Unknown);
    EXPECT_EQ(entries[2].kind, Kind::Made);
    EXPECT_EQ(entries[3].kind, Kind::TakePicture);
    EXPECT_TRUE(entries[3].fasterRecordPath);
    EXPECT_EQ(entries[3].spotID, "2");
    EXPECT_EQ(SBPendingTake::toText(entries[3].recorded), SBPendingTake::toText(recorded));
    EXPECT_EQ(entries[4].kind, Kind::TakeSound);
    EXPECT_TRUE(entries[4].recorded.isEmpty());
  }
  // As an earlier version wrote them, so that it too reads them after the rewrite.
  QFile journal(files.filePath(SBMediaJournal::journalName));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(journal.readAll().startsWith("A.mov\nB.m4a\nC.png\tmade\n"));
}

}  // namespace
