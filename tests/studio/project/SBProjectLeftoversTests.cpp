#include "platform/foundation/StandardPaths.h"
#include "studio/project/SBCollaborationReader.h"
#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBProjectFiles.h"
#include "studio/project/SBProjectLeftovers.h"
#include "tests/studio/project/ProjectTestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

class SBProjectLeftoversTest : public projecttest::ProjectTest {
 protected:
  static QUrl documentsFile(const QString& name) {
    return QUrl::fromLocalFile(QDir(platform::foundation::StandardPaths::documents()).filePath(name));
  }
  static QUrl projectsFile(const QString& path) { return SBAsset::URLForProjectDirectory().resolved(QUrl(path)); }
  // A new media file in `folder`, written down before it is written, as the studio makes them.
  static QUrl madeFile(const QUrl& folder, const QString& extension) {
    const QUrl file = SBProjectFiles::newFileURL(folder, extension);
    SBMediaJournal::willWrite(file);
    projecttest::writeFile(file);
    return file;
  }
  // What the folder holds but the store's own files, which come and go with its connections.
  static QStringList media(const QDir& folder) {
    QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
    files.removeIf([](const QString& name) { return name.contains(".sqlite") || name == SBMediaJournal::journalName; });
    files.sort();
    return files;
  }
  static QString storePath(const SBVocalyneAsset& project) {
    return SBProjectFiles::fileURL(project.projectURL(), project.identifier() + ".sqlite").toLocalFile();
  }
  // `store` as `replacement` holds it, with no log of changes beside it.
  static void replaceFile(const QString& store, const QString& replacement) {
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(store + suffix);
    ASSERT_TRUE(QFile::copy(replacement, store));
  }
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

TEST_F(SBProjectLeftoversTest, MediaARunWroteDownAndNoSaveNamedIsSweptAndEveryOtherFileStays) {
  auto project = createProject(4);
  ASSERT_TRUE(project);
  const QUrl folder = project->projectURL();
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const auto clip = project->clipAssetAtIndex(0);
  const QUrl composite = madeFile(folder, "mov"), sound = madeFile(folder, "m4a"), filtered = madeFile(folder, "caf");
  const QUrl takeVideo = madeFile(folder, "mov"), takeSound = madeFile(folder, "m4a");
  const QUrl collaborationSound = madeFile(folder, "m4a");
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
  const QStringList named = media(projectFolder);
  ASSERT_EQ(named.size(), 8) << named.join(' ').toStdString();  // six media files and two posters

  // What a killed accept leaves: a composite, a fill and a join, trimmed sound and a
  // poster, written down and never saved.
  const QList<QUrl> unsaved{madeFile(folder, "mov"), madeFile(folder, "mov"), madeFile(folder, "mov"),
                            madeFile(folder, "m4a"), madeFile(folder, "caf"), madeFile(folder, "png")};
  // Media the store does not name that no run wrote down (a store that lost their
  // records), and files the studio never names so.
  QStringList unaccounted{QFileInfo(SBProjectFiles::newFileURL(folder, "mov").toLocalFile()).fileName(),
                          QFileInfo(sound.toLocalFile()).completeBaseName() + "STEREOv2_2.caf",
                          "notes.txt",
                          "Holiday.mov",
                          QString(32, 'a') + ".mov",
                          QString(32, 'B') + ".mp4"};
  for (const QString& name : unaccounted) projecttest::writeFile(SBProjectFiles::fileURL(folder, name));
  // A project whose store cannot be read keeps everything, what its journal names too.
  const QUrl damagedStore = projectsFile("DAMAGED/DAMAGED.sqlite");
  projecttest::writeFile(damagedStore, "not a store");
  const QUrl besideDamaged = madeFile(projectsFile("DAMAGED/"), "mov");

  const QUrl store = SBProjectFiles::fileURL(folder, project->identifier() + ".sqlite");
  SBAsset::reloadManagedObjectContext();  // as a new run finds them
  EXPECT_EQ(SBProjectLeftovers::sweep(), 0);

  for (const QUrl& gone : unsaved) EXPECT_FALSE(projecttest::exists(gone)) << gone.fileName().toStdString();
  QStringList kept = named + unaccounted;
  kept.sort();
  EXPECT_EQ(media(projectFolder), kept);
  EXPECT_TRUE(projecttest::exists(store));
  EXPECT_TRUE(projecttest::exists(damagedStore) && projecttest::exists(besideDamaged));
  const auto reopened = relaunch();
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->videoURL(), composite);
  EXPECT_FALSE(reopened->posterImage().isNull());
  EXPECT_FALSE(reopened->clipAssetAtIndex(0)->posterImage().isNull());
  EXPECT_TRUE(reopened->hasUnfinishedRecording());
}

// A store that opens but names less than it should (records lost, an earlier state
// of it, another project's store in its place) costs none of the project's media.
TEST_F(SBProjectLeftoversTest, AStoreThatReadsButLostRecordsCostsNoTakeSoundOrComposite) {
  const auto runSql = [](const QString& storePath, const QString& statement) {
    const QString connection = QStringLiteral("damage");
    {
      QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
      database.setDatabaseName(storePath);
      ASSERT_TRUE(database.open());
      QSqlQuery query(database);
      ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(connection);
  };
  struct Case {
    const char* name;
    std::function<void(const QString& store, const QString& earlier, const QString& another)> damage;
  };
  const Case cases[] = {
      {"the project's row gone",
       [&](const QString& store, const QString&, const QString&) { runSql(store, "DELETE FROM SBVocalyneAsset"); }},
      {"the clips' rows gone",
       [&](const QString& store, const QString&, const QString&) { runSql(store, "DELETE FROM SBClipAsset"); }},
      {"the saves since the project was made lost",
       [](const QString& store, const QString& earlier, const QString&) { replaceFile(store, earlier); }},
      {"another project's store copied in",
       [](const QString& store, const QString&, const QString& another) { replaceFile(store, another); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SBVocalyneAsset::discardExistingProject();
    auto project = createProject(4);
    ASSERT_TRUE(project);
    const QUrl folder = project->projectURL();
    const QString store = storePath(*project);
    const QString earlier = home.path() + "/earlier.sqlite";
    QFile::remove(earlier);
    runSql(store, QStringLiteral("VACUUM INTO '%1'").arg(earlier));

    // Each made as the studio makes it: written down, written, then named and saved.
    const QList<QUrl> made{madeFile(folder, "mov"), madeFile(folder, "m4a"), madeFile(folder, "m4a"),
                           madeFile(folder, "caf"), madeFile(folder, "mov"), madeFile(folder, "m4a")};
    project->setVideoURL(made[0]);
    project->clipAssetAtIndex(0)->setAudioURL(made[1]);
    project->clipAssetAtIndex(1)->setAudioURL(made[2]);
    project->clipAssetAtIndex(1)->setFilteredAudioURL(made[3]);
    project->setRecordingMetadata(
        QVariantMap{{SBVocalyneAsset::videoURLKey, made[4]}, {SBVocalyneAsset::audioURLKey, made[5]}});
    settle();
    const auto other = createProject(4);
    ASSERT_TRUE(other);
    const QString anotherStore = storePath(*other);
    SBAsset::reloadManagedObjectContext();
    c.damage(store, earlier, anotherStore);

    SBProjectLeftovers::sweep();

    for (const QUrl& file : made) EXPECT_TRUE(projecttest::exists(file)) << file.fileName().toStdString();
  }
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
    // What is left of a dropped take may be sound the store lost from a cell: it stays.
    EXPECT_EQ(projecttest::exists(video), c.videoWritten);
    EXPECT_EQ(projecttest::exists(sound), c.soundWritten);
    SBVocalyneAsset::discardExistingProject();
  }
}
