#include "platform/foundation/StandardPaths.h"
#include "studio/project/SBCollaborationReader.h"
#include "studio/project/SBProjectFiles.h"
#include "studio/project/SBProjectLeftovers.h"
#include "tests/studio/project/ProjectTestSupport.h"

namespace {

class SBProjectLeftoversTest : public projecttest::ProjectTest {
 protected:
  static QUrl documentsFile(const QString& name) {
    return QUrl::fromLocalFile(QDir(platform::foundation::StandardPaths::documents()).filePath(name));
  }
  static QUrl projectsFile(const QString& path) { return SBAsset::URLForProjectDirectory().resolved(QUrl(path)); }
};

}  // namespace

TEST_F(SBProjectLeftoversTest, WhatAnEndedRunLeftIsSweptAndWhatAProjectUsesStays) {
  auto project = projecttest::freshClassicProject(5);
  ASSERT_TRUE(project);
  project->setVideoURL(project->generateNewVideoURL());
  project->commit();
  const QUrl folder = project->projectURL();
  const QUrl video = project->videoURL();
  const QUrl store = SBProjectFiles::fileURL(folder, project->identifier() + ".sqlite");
  projecttest::writeFile(video);
  const QUrl halfMerged = SBProjectFiles::fileURL(folder, SBProjectFiles::storedName(video) + ".partial");
  projecttest::writeFile(halfMerged);

  const QUrl halfRendered = documentsFile("render-3.mp4.partial");
  const QUrl rendered = documentsFile("SBVocalyneVideoHD.mp4");
  const QUrl rebuildAudio = documentsFile(SBCollaborationReader::audioDownloadName);
  const QUrl rebuildVideo = documentsFile(SBCollaborationReader::videoDownloadName);
  for (const QUrl& file : {halfRendered, rendered, rebuildAudio, rebuildVideo}) projecttest::writeFile(file);
  // A rebuild the program was ended in, and a folder it has no reason to know.
  const QUrl unfinished = projectsFile("ABCD/ABCD.sqlite");
  projecttest::writeFile(unfinished);
  projecttest::writeFile(projectsFile("ABCD/composite.mov"));
  projecttest::writeFile(projectsFile("ABCD/" + SBProjectLeftovers::rebuildMarkerName));
  const QUrl unknown = projectsFile("EFGH/notes.txt");
  projecttest::writeFile(unknown);

  SBProjectLeftovers::sweep();

  for (const QUrl& gone : {halfMerged, halfRendered, rebuildAudio, rebuildVideo}) {
    EXPECT_FALSE(projecttest::exists(gone)) << gone.toLocalFile().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(unfinished.toLocalFile()).path()));
  for (const QUrl& kept : {video, store, rendered, unknown}) {
    EXPECT_TRUE(projecttest::exists(kept)) << kept.toLocalFile().toStdString();
  }
  EXPECT_EQ(SBAsset::URLForMediaProjects(), QList<QUrl>({store}));
}

TEST_F(SBProjectLeftoversTest, MediaTheStoreDoesNotNameIsSweptAndEveryFileItNamesStays) {
  auto project = createProject(4);
  ASSERT_TRUE(project);
  const QUrl folder = project->projectURL();
  const auto madeFile = [&](const QString& extension) {
    const QUrl file = SBProjectFiles::newFileURL(folder, extension);
    projecttest::writeFile(file);
    return file;
  };
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const auto clip = project->clipAssetAtIndex(0);
  const QUrl composite = madeFile("mov"), sound = madeFile("m4a"), filtered = madeFile("caf");
  const QUrl takeVideo = madeFile("mov"), takeSound = madeFile("m4a"), collaborationSound = madeFile("m4a");
  project->setVideoURL(composite);
  project->setPosterImage(platform::image::Image(picture));
  clip->setAudioURL(sound);
  clip->setFilteredAudioURL(filtered);
  clip->setPosterImage(platform::image::Image(picture));
  project->setRecordingMetadata(
      QVariantMap{{SBVocalyneAsset::videoURLKey, takeVideo}, {SBVocalyneAsset::audioURLKey, takeSound}});
  project->setCollaborationMeta({{"clips", QVariantList{QVariantMap{{"path", collaborationSound.toLocalFile()}}}}});
  settle();
  const QDir projectFolder(folder.toLocalFile());
  // The store's own files come and go with its connections; the rest is what it names.
  const auto media = [&projectFolder] {
    QStringList files = projectFolder.entryList(QDir::Files | QDir::Hidden);
    files.removeIf([](const QString& name) { return name.contains(".sqlite"); });
    files.sort();
    return files;
  };
  const QStringList named = media();
  ASSERT_EQ(named.size(), 8) << named.join(' ').toStdString();  // six media files and two posters

  // What a killed accept leaves: a composite, a fill and a join, trimmed sound and a
  // poster that were never saved; and files the studio never names so.
  const QList<QUrl> unnamed{madeFile("mov"), madeFile("mov"), madeFile("mov"),
                            madeFile("m4a"), madeFile("caf"), madeFile("png")};
  const QString stereoRender = QFileInfo(sound.toLocalFile()).completeBaseName() + "STEREOv2_2.caf";
  const QStringList others{stereoRender, "notes.txt", "Holiday.mov", QString(32, 'a') + ".mov",
                           QString(32, 'B') + ".mp4"};
  for (const QString& name : others) projecttest::writeFile(SBProjectFiles::fileURL(folder, name));
  // A project whose store cannot be read keeps everything.
  const QUrl damagedStore = projectsFile("DAMAGED/DAMAGED.sqlite");
  projecttest::writeFile(damagedStore, "not a store");
  const QUrl besideDamaged = SBProjectFiles::newFileURL(projectsFile("DAMAGED/"), "mov");
  projecttest::writeFile(besideDamaged);

  const QUrl store = SBProjectFiles::fileURL(folder, project->identifier() + ".sqlite");
  SBAsset::reloadManagedObjectContext();  // as a new run finds them
  EXPECT_EQ(SBProjectLeftovers::sweep(), 0);

  for (const QUrl& gone : unnamed) EXPECT_FALSE(projecttest::exists(gone)) << gone.fileName().toStdString();
  QStringList kept = named + others;
  kept.sort();
  EXPECT_EQ(media(), kept);
  EXPECT_TRUE(projecttest::exists(store));
  EXPECT_TRUE(projecttest::exists(damagedStore) && projecttest::exists(besideDamaged));
  const auto reopened = relaunch();
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->videoURL(), composite);
  EXPECT_FALSE(reopened->posterImage().isNull());
  EXPECT_FALSE(reopened->clipAssetAtIndex(0)->posterImage().isNull());
  EXPECT_TRUE(reopened->hasUnfinishedRecording());
}

TEST_F(SBProjectLeftoversTest, AWaitingTakeWhoseFilesAreGoneIsDroppedAndAWholeOneStays) {
  struct Case {
    const char* name;
    bool videoWritten, soundWritten, soundNamed;
    bool dropped;
  };
  const Case cases[] = {
      {"camera and microphone files whole", true, true, true, false},
      {"a take of no sound", true, false, false, false},
      {"camera file gone", false, true, true, true},
      {"microphone file gone", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto project = createProject(4);
    ASSERT_TRUE(project);
    const QUrl video = project->generateNewVideoURL();
    const QUrl sound = project->clipAssetAtIndex(1)->generateNewAudioURL();
    if (c.videoWritten) projecttest::writeFile(video);
    if (c.soundWritten) projecttest::writeFile(sound);
    QVariantMap take{{"spotID", "1"}, {SBVocalyneAsset::videoURLKey, video}};
    if (c.soundNamed) take.insert(SBVocalyneAsset::audioURLKey, sound);
    project->setRecordingMetadata(take);
    settle();
    SBAsset::reloadManagedObjectContext();

    EXPECT_EQ(SBProjectLeftovers::sweep(), c.dropped ? 1 : 0);
    const auto reopened = relaunch();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->hasUnfinishedRecording(), !c.dropped);
    // What is left of a dropped take is no longer named, so it goes too.
    EXPECT_EQ(projecttest::exists(video), c.videoWritten && !c.dropped);
    EXPECT_EQ(projecttest::exists(sound), c.soundWritten && !c.dropped);
    SBVocalyneAsset::discardExistingProject();
  }
}
