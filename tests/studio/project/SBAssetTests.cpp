/*
 * Checks when records reach the disk and which of them get a new time stamp. Changes are gathered
 * until the turn of the run loop ends and then written by one scheduled commit, which settle()
 * lets run. The fixture counts finished saves in saves, and tests set it to zero after creating a
 * project because that saves too. What is read after relaunch() comes from the stores on disk and
 * so proves what was really written.
 */
#include "tests/studio/project/ProjectTestSupport.h"

#include <QRegularExpression>

using projecttest::ProjectTest;

using SBAssetTest = ProjectTest;

TEST_F(SBAssetTest, IdentifiersAre32UpperCaseHexDigits) {
  const QRegularExpression form("^[0-9A-F]{32}$");
  const QString first = SBAsset::getUniqueIdentifier();
  EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
  EXPECT_NE(first, SBAsset::getUniqueIdentifier());
}

TEST_F(SBAssetTest, ANewRecordIsSavedOnTheNextTurnStampedWithItsInsertion) {
  auto project = createProject(2);
  saves = 0;
  auto clip = std::dynamic_pointer_cast<SBClipAsset>(SBAsset::newAsset(SBAsset::clipEntityName));
  ASSERT_NE(clip, nullptr);
  clip->setSpotID("2");
  project->addClip(clip);
  // Read before any save has run: the stamp is set when the record is inserted, and the first save
  // must write it unchanged.
  const QDateTime inserted = clip->lastModified();
  EXPECT_TRUE(inserted.isValid());
  EXPECT_EQ(saves, 0) << "nothing is written within the turn that made the record";
  settle();
  EXPECT_EQ(saves, 1);
  auto reopened = relaunch();
  ASSERT_NE(reopened, nullptr);
  ASSERT_EQ(reopened->clips().size(), 3);
  EXPECT_EQ(reopened->clipAssetAtIndex(2)->lastModified(), inserted);
}

TEST_F(SBAssetTest, ChangesOfOneTurnMakeOneSaveAndOneStamp) {
  auto project = createProject();
  auto clip = project->sortedClips().first();
  const QDateTime created = project->lastModified();
  const QDateTime otherClipCreated = project->sortedClips()[1]->lastModified();
  saves = 0;
  testsupport::runLoopFor(0.01);  // so the stamp differs from the creation time

  for (int i = 1; i <= 10; ++i) project->setMetronomeBPM(100 + i);
  clip->setVolume(0.5);
  settle();
  EXPECT_EQ(saves, 1);
  EXPECT_GT(project->lastModified(), created);
  // Records saved together share one stamp, here the project and its first clip.
  EXPECT_EQ(clip->lastModified(), project->lastModified());

  const QDateTime projectStamp = project->lastModified();
  project->sortedClips().last()->setPan(0.5);
  settle();
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(project->lastModified(), projectStamp) << "a clip change stamps the clip only";
  EXPECT_EQ(project->sortedClips()[1]->lastModified(), otherClipCreated) << "an unchanged clip keeps its stamp";

  auto reopened = relaunch();
  // Ten changes went into one save, which holds the last value, 100 + 10.
  EXPECT_EQ(reopened->metronomeBPM(), 110);
  EXPECT_EQ(reopened->lastModified(), projectStamp);
}

TEST_F(SBAssetTest, CommitAfterASavedDeletionDoesNothingAndBeforeItSavesTheDeletion) {
  auto project = createProject(2);
  auto clip = project->sortedClips().last();
  // Naming the base class calls its version even if the clip class overrides it. The record is
  // then marked as deleted, but nothing is written yet.
  clip->SBAsset::discard();
  saves = 0;
  clip->commit();
  EXPECT_EQ(saves, 1) << "the pending deletion is saved";
  EXPECT_EQ(clip->context(), nullptr);
  // The saved deletion took the clip out of its context, so there is nothing left to save through
  // and the count stays at 1.
  clip->commit();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(relaunch()->clips().size(), 1);
}

TEST_F(SBAssetTest, TheStoreListTakesOnlyFoldersWithTheirOwnStore) {
  const QString directory = QDir::cleanPath(SBAsset::URLForProjectDirectory().toLocalFile());
  auto project = createProject(2);
  QDir(directory).mkpath("EMPTYFOLDER");
  QDir(directory).mkpath("OTHER");
  projecttest::writeFile(QUrl::fromLocalFile(directory + "/OTHER/NOTOTHER.sqlite"));
  projecttest::writeFile(QUrl::fromLocalFile(directory + "/plain.sqlite"));
  // A store counts only as X/X.sqlite: the empty folder, the store named unlike its folder and the
  // one lying beside the folders are all passed over.
  const QList<QUrl> stores = SBAsset::URLForMediaProjects();
  ASSERT_EQ(stores.size(), 1);
  EXPECT_EQ(stores.first().toLocalFile(),
            directory + "/" + project->identifier() + "/" + project->identifier() + ".sqlite");
}

TEST_F(SBAssetTest, AFailedSaveIsReportedAndKeepsTheChangesAndTheFilesTheyReplace) {
  auto project = createProject(2);
  auto clip = project->sortedClips().first();
  const QUrl replaced = QUrl::fromLocalFile(project->projectURL().toLocalFile() + "/replaced.m4a");
  projecttest::writeFile(replaced);
  // Only queues the file. It goes after a save that succeeds, so a failed one must leave it in
  // place.
  SBAsset::removeAfterSave(replaced);
  QVariantMap reported;
  auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBAsset::storeErrorNotification, nullptr, nullptr,
      [&](const platform::foundation::Notification& n) { reported = n.userInfo; });
  // An image cannot be stored in this property, which makes the whole save fail, the valid tempo
  // change below included.
  clip->setNoiseGate({{"threshold", QVariant::fromValue(QImage(1, 1, QImage::Format_ARGB32))}});
  project->setMetronomeBPM(90);
  settle();
  EXPECT_EQ(reported.value("operation"), QVariant("save"));
  EXPECT_TRUE(reported.value("error").toString().contains("dynamicProcessor_"))
      << reported.value("error").toString().toStdString();
  EXPECT_TRUE(SBAsset::managedObjectContext().hasChanges());
  EXPECT_TRUE(projecttest::exists(replaced)) << "the store on disk may still name it";

  // With a value that can be stored, the next commit carries everything still pending: the gate,
  // the tempo of 90 and the queued removal.
  clip->setNoiseGate({{"threshold", 10}});
  settle();
  EXPECT_FALSE(SBAsset::managedObjectContext().hasChanges());
  EXPECT_FALSE(projecttest::exists(replaced)) << "gone with the save that replaced it";
  EXPECT_EQ(relaunch()->metronomeBPM(), 90);
}
