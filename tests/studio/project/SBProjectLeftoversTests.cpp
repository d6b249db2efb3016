#include "platform/foundation/StandardPaths.h"
#include "studio/project/SBCollaborationReader.h"
#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBProjectFiles.h"
#include "studio/project/SBProjectLeftovers.h"
#include "studio/project/SBTakeRecovery.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/FailingFolderSync.h"
#include "tests/support/FileSyncLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/VideoFixtures.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  static void runSql(const QString& storePath, const QString& statement) {
    const QString connection = QStringLiteral("damage");
    {
      QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
      database.setDatabaseName(storePath);
      ASSERT_TRUE(database.open());
      QSqlQuery query(database);
      ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(connection);
  }
  // A take's camera file of `seconds` of whole grid pictures, or its microphone file of a 440 Hz tone.
  static QUrl writePicture(const QUrl& location, double seconds) {
    testsupport::VideoSpec spec;
    spec.size = {64, 64};
    spec.frameColours = QList<QColor>(int(seconds * 30), Qt::blue);
    testsupport::writeVideoFile(location.toLocalFile(), spec);
    return location;
  }
  static QUrl writeSound(const QUrl& location, double seconds) {
    platform::media::AudioWriterSettings settings;
    settings.fileType = platform::media::AudioFileType::M4A;
    settings.codec = platform::media::AudioCodec::AAC;
    settings.sampleRate = 44100;
    settings.channelCount = 1;
    testsupport::writeSineFile(location.toLocalFile(), settings, (long long)(seconds * 44100), 440);
    return location;
  }
  // Six media files made as the studio makes them (written down, then written) and
  // named by the project: a composite, two cells' sound, an effect render and a waiting take.
  static QList<QUrl> makeNamedMedia(SBVocalyneAsset& project) {
    const QUrl folder = project.projectURL();
    const QList<QUrl> made{madeFile(folder, "mov"), madeFile(folder, "m4a"), madeFile(folder, "m4a"),
                           madeFile(folder, "caf"), madeFile(folder, "mov"), madeFile(folder, "m4a")};
    project.setVideoURL(made[0]);
    project.clipAssetAtIndex(0)->setAudioURL(made[1]);
    project.clipAssetAtIndex(1)->setAudioURL(made[2]);
    project.clipAssetAtIndex(1)->setFilteredAudioURL(made[3]);
    project.setRecordingMetadata(
        QVariantMap{{SBVocalyneAsset::videoURLKey, made[4]}, {SBVocalyneAsset::audioURLKey, made[5]}});
    return made;
  }
  // A new project in place of every earlier one.
  std::shared_ptr<SBVocalyneAsset> onlyProject() {
    SBVocalyneAsset::discardExistingProject();
    return createProject(4);
  }
  static QStringList keptAside() { return QDir(SBTakeRecovery::keptAsideFolder()).entryList(QDir::Files, QDir::Name); }
  // Appends the lines of an earlier version, which named each file only, to the journal of `folder`.
  static void writeEarlierLines(const QUrl& folder, const QList<QUrl>& files) {
    QFile journal(QDir(folder.toLocalFile()).filePath(SBMediaJournal::journalName));
    ASSERT_TRUE(journal.open(QIODevice::Append));
    for (const QUrl& file : files) journal.write((file.fileName() + '\n').toUtf8());
  }
  // What the journal of `folder` lists, a line each: the name, what it is and its cell.
  static QStringList listed(const QUrl& folder) {
    QStringList lines;
    for (const SBMediaJournal::Entry& entry : SBMediaJournal::entries(folder.toLocalFile()))
      lines << QStringLiteral("%1 %2 %3").arg(entry.name).arg(int(entry.kind)).arg(entry.spotID);
    lines.sort();
    return lines;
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
  EXPECT_EQ(SBProjectLeftovers::sweep().droppedTakes, 0);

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
    auto project = onlyProject();
    ASSERT_TRUE(project);
    const QString store = storePath(*project);
    const QString earlier = home.path() + "/earlier.sqlite";
    QFile::remove(earlier);
    runSql(store, QStringLiteral("VACUUM INTO '%1'").arg(earlier));

    // Each made as the studio makes it: written down, written, then named and saved.
    const QList<QUrl> made = makeNamedMedia(*project);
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

    EXPECT_EQ(SBProjectLeftovers::sweep().droppedTakes, c.dropped ? 1 : 0);
    const auto reopened = relaunch();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->hasUnfinishedRecording(), !c.dropped);
    // What is left of a dropped take may be sound the store lost from a cell: it stays.
    EXPECT_EQ(projecttest::exists(video), c.videoWritten);
    EXPECT_EQ(projecttest::exists(sound), c.soundWritten);
    SBVocalyneAsset::discardExistingProject();
  }
}

// Two faults together: the journal still lists media a save named (the run ended
// between the save and its strike-out), and the store was damaged since but opens.
TEST_F(SBProjectLeftoversTest, MediaAJournalStillListsStayWhenTheStoreNamesNoProjectOrCannotBeRead) {
  // `replacement` as it stands, copied into the store's place.
  const auto copyInto = [this](const QString& store, const QString& replacement) {
    const QString copy = home.path() + "/replacement.sqlite";
    QFile::remove(copy);
    runSql(replacement, QStringLiteral("VACUUM INTO '%1'").arg(copy));
    replaceFile(store, copy);
  };
  struct Case {
    const char* name;
    std::function<void(const QString& store, const QString& anotherProjects)> damage;
    bool onceOpen;  // damaged after the store opens, before its rows are read
  };
  const Case cases[] = {
      {"the project's row gone",
       [](const QString& store, const QString&) { runSql(store, "DELETE FROM SBVocalyneAsset"); }, false},
      {"another database in the store's place",
       [&](const QString& store, const QString&) {
         const QString other = home.path() + "/other.sqlite";
         QFile::remove(other);
         runSql(other, "CREATE TABLE notes (line TEXT)");
         copyInto(store, other);
       },
       false},
      // It names its own project's files, not this folder's: it speaks for none of them.
      {"another project's store copied in",
       [&](const QString& store, const QString& anotherProjects) { copyInto(store, anotherProjects); }, false},
      {"the clips' rows unreadable",
       [](const QString& store, const QString&) { runSql(store, "DROP TABLE SBClipAsset"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto project = onlyProject();
    ASSERT_TRUE(project);
    const auto another = createProject(4);
    ASSERT_TRUE(another);
    const QUrl folder = project->projectURL();
    const QString store = storePath(*project);
    const QString journal = QDir(folder.toLocalFile()).filePath(SBMediaJournal::journalName);
    makeNamedMedia(*project);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    project->setPosterImage(platform::image::Image(picture));
    const QString listed = home.path() + "/journal-before-the-save";
    QFile::remove(listed);
    ASSERT_TRUE(QFile::copy(journal, listed));
    settle();
    QFile::remove(journal);
    ASSERT_TRUE(QFile::copy(listed, journal));  // the strike-out never reached the disk
    const QStringList before = media(QDir(folder.toLocalFile()));
    ASSERT_EQ(before.size(), 7) << before.join(' ').toStdString();
    SBAsset::reloadManagedObjectContext();
    if (c.onceOpen) SBVocalyneAsset::loadMedia();
    c.damage(store, storePath(*another));

    SBProjectLeftovers::sweep();

    EXPECT_EQ(media(QDir(folder.toLocalFile())), before);
  }
}

// A pipe under the journal's name would hold the start in its opening for ever, and
// a folder there can be no journal: each is set aside, said, and the sweep goes on.
TEST_F(SBProjectLeftoversTest, AJournalThatIsNoFileIsSetAsideWithoutWaitingForIt) {
  struct Case {
    const char* name;
    std::function<bool(const QString& path)> make;
    std::function<bool(const QString& path)> isIt;
  };
  const Case cases[] = {
      {"a pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
       [](const QString& path) {
         struct stat status {};
         return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
       }},
      {"a folder", [](const QString& path) { return QDir().mkpath(path + "/inside"); },
       [](const QString& path) { return QFileInfo(path + "/inside").isDir(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto project = onlyProject();
    ASSERT_TRUE(project);
    const QUrl folder = project->projectURL();
    const QDir files(folder.toLocalFile());
    const QString journal = files.filePath(SBMediaJournal::journalName);
    ASSERT_TRUE(c.make(journal));
    const QStringList before = media(files);
    const QUrl halfWritten = SBProjectFiles::fileURL(folder, "render.mov.partial");
    projecttest::writeFile(halfWritten);
    SBAsset::reloadManagedObjectContext();

    // Should the sweep wait on the pipe after all, a writer that opens it lets it go,
    // and the test fails instead of waiting with it.
    std::promise<void> swept;
    std::atomic<bool> releasedByHand = false;
    std::thread watch([done = swept.get_future(), &journal, &releasedByHand]() {
      if (done.wait_for(std::chrono::duration<double>(testsupport::patientWaitSeconds)) == std::future_status::ready)
        return;
      releasedByHand = true;
      const int writer = ::open(QFile::encodeName(journal).constData(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    });
    const testsupport::LogCapture log;
    SBProjectLeftovers::sweep();
    swept.set_value();
    watch.join();

    EXPECT_FALSE(releasedByHand) << "the sweep waited on the journal";
    EXPECT_TRUE(c.isIt(journal + ".unreadable"));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(log.logged("set aside")) << log.messages().join('\n').toStdString();
    EXPECT_FALSE(projecttest::exists(halfWritten)) << "the rest of the sweep is done";
    EXPECT_EQ(media(files), before);
    // The next file written down starts a journal of its own.
    const QUrl next = madeFile(folder, "mov");
    ASSERT_EQ(SBMediaJournal::entries(folder.toLocalFile()).size(), 1);
    EXPECT_EQ(SBMediaJournal::entries(folder.toLocalFile()).first().name, next.fileName());
  }
}

// What a run left unsaved goes as its journal line says: what the program makes is
// removed; a take's own recording is never removed: the last whole take on the faster
// path waits again in its cell, every other recording that reads goes to a folder of
// the person's, one that does not read stays; and the next start finds nothing more.
TEST_F(SBProjectLeftoversTest, AnUnsavedTakeWaitsAgainOrIsKeptAsideAndOnlyWhatCanBeMadeAgainIsRemoved) {
  using SBMediaJournal::Kind;
  auto project = createProject(4);
  ASSERT_TRUE(project);
  const QUrl folder = project->projectURL();
  const auto newFile = [&folder](const QString& extension) { return SBProjectFiles::newFileURL(folder, extension); };
  const auto take = [&](Kind kind, const QString& spot, bool faster, double seconds, const QString& extension) {
    const QUrl file = newFile(extension);
    SBMediaJournal::willWriteTake(file, kind, spot, faster);
    return kind == Kind::TakePicture ? writePicture(file, seconds) : writeSound(file, seconds);
  };
  // Made and replaced: the program makes them again.
  const QUrl composite = newFile("mov"), replaced = newFile("m4a");
  SBMediaJournal::willWrite(composite);
  SBMediaJournal::willRemove(replaced);
  writePicture(composite, 1);
  writeSound(replaced, 1);
  // A plain-path take, then a faster-path one, both of cell 4 and never saved.
  const QUrl plainPicture = take(Kind::TakePicture, "3", false, 1.5, "mov");
  const QUrl plainSound = take(Kind::TakeSound, "3", false, 1.5, "m4a");
  const QUrl fasterPicture = take(Kind::TakePicture, "3", true, 2, "mov");
  const QUrl fasterSound = take(Kind::TakeSound, "3", false, 2, "m4a");
  // A cell-2 sound cut from a take that no longer waits, and a microphone file that holds nothing.
  const QUrl cut = take(Kind::TakeSoundCut, "1", false, 1, "m4a");
  const QUrl empty = newFile("m4a");
  SBMediaJournal::willWriteTake(empty, Kind::TakeSound, "2");
  projecttest::writeFile(empty, "not a sound");
  // Lines of an earlier version, which named the file only: its takes were recorded as
  // a .mov and an .m4a, so each may be a recording.
  const QUrl earlierPoster = newFile("png"), earlierMovie = newFile("mov"), earlierSound = newFile("m4a");
  projecttest::writeFile(earlierPoster);
  writePicture(earlierMovie, 0.5);
  writeSound(earlierSound, 0.75);
  writeEarlierLines(folder, {earlierPoster, earlierMovie, earlierSound});
  SBAsset::reloadManagedObjectContext();

  const auto found = SBProjectLeftovers::sweep();

  EXPECT_EQ(found.offeredTakes, 1);
  EXPECT_EQ(found.keptAside, 5);
  EXPECT_TRUE(found.notMovedFrom.isEmpty());
  EXPECT_EQ(found.droppedTakes, 0);
  for (const QUrl& gone : {composite, replaced, earlierPoster})
    EXPECT_FALSE(projecttest::exists(gone)) << gone.fileName().toStdString();
  EXPECT_TRUE(projecttest::exists(empty));
  const auto reopened = relaunch();
  ASSERT_TRUE(reopened);
  const auto waiting = reopened->recordingMetadata();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(waiting->value(SBVocalyneAsset::spotIDKey).toString(), "3");
  EXPECT_TRUE(waiting->value(SBVocalyneAsset::useFasterRecordPathKey).toBool());
  EXPECT_EQ(waiting->value(SBVocalyneAsset::videoURLKey).toUrl(), fasterPicture);
  EXPECT_EQ(waiting->value(SBVocalyneAsset::audioURLKey).toUrl(), fasterSound);
  EXPECT_NEAR(waiting->value(SBVocalyneAsset::durationKey).toDouble(), 2, 0.05);
  EXPECT_NEAR(testsupport::probeMediaFile(fasterPicture.toLocalFile()).duration, 2, 0.05);

  // Each kept recording by what it holds: length, and the tone where there is sound.
  struct Kept {
    QString start, suffix;
    double seconds;
    bool sound;
  };
  const QList<Kept> expected{{"Cell 2 sound ", ".m4a", 1, true},
                             {"Cell 4 picture ", ".mov", 1.5, false},
                             {"Cell 4 sound ", ".m4a", 1.5, true},
                             {"Recording ", ".m4a", 0.75, true},
                             {"Recording ", ".mov", 0.5, false}};
  const QStringList kept = keptAside();
  ASSERT_EQ(kept.size(), expected.size()) << kept.join(", ").toStdString();
  for (const Kept& recording : expected) {
    SCOPED_TRACE((recording.start + recording.suffix).toStdString());
    const auto found = std::find_if(kept.cbegin(), kept.cend(), [&recording](const QString& name) {
      return name.startsWith(recording.start) && name.endsWith(recording.suffix);
    });
    ASSERT_NE(found, kept.cend()) << kept.join(", ").toStdString();
    const QString path = QDir(SBTakeRecovery::keptAsideFolder()).filePath(*found);
    EXPECT_NEAR(testsupport::probeMediaFile(path).duration, recording.seconds, 0.05);
    if (!recording.sound) continue;
    EXPECT_NEAR(testsupport::toneFrequency(testsupport::readAudioFile(path)), 440, 2);
  }
  for (const QUrl& moved : {plainPicture, plainSound, cut, earlierMovie, earlierSound})
    EXPECT_FALSE(projecttest::exists(moved));

  SBAsset::reloadManagedObjectContext();
  const auto again = SBProjectLeftovers::sweep();
  EXPECT_EQ(again.offeredTakes + again.keptAside + again.droppedTakes, 0) << "said once";
  EXPECT_TRUE(relaunch()->hasUnfinishedRecording());
  EXPECT_EQ(keptAside().size(), expected.size());
}

// What is left of a waiting take whose camera file is gone goes to the recovered takes
// whole and on disk, on the projects' disk or another one (a copy, after which the
// original goes).
TEST_F(SBProjectLeftoversTest, AKeptRecordingIsOnDiskWholeWhereverTheRecoveredTakesAre) {
  struct Case {
    const char* name;
    QString documents;  // empty: the home's own
  };
  const QTemporaryDir otherDisk(QStringLiteral("/dev/shm/vocalyne-XXXXXX"));
  const auto deviceOf = [](const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : dev_t(0);
  };
  const bool hasOtherDisk = otherDisk.isValid() && deviceOf(otherDisk.path()) != deviceOf(home.path());
  QList<Case> cases{{"on the projects' disk", {}}};
  if (hasOtherDisk) cases << Case{"on another disk", otherDisk.path()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.documents.isEmpty()) qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(c.documents));
    auto project = onlyProject();
    ASSERT_TRUE(project);
    const QUrl sound = writeSound(project->clipAssetAtIndex(1)->generateNewAudioURL(), 1.5);
    project->setRecordingMetadata(QVariantMap{{SBVocalyneAsset::spotIDKey, "1"},
                                              {SBVocalyneAsset::videoURLKey, project->generateNewVideoURL()},
                                              {SBVocalyneAsset::audioURLKey, sound}});
    settle();
    SBAsset::reloadManagedObjectContext();
    const testsupport::FileSyncLog syncs;

    const auto found = SBProjectLeftovers::sweep();

    EXPECT_EQ(found.droppedTakes, 1);
    EXPECT_EQ(found.keptAside, 1);
    EXPECT_FALSE(projecttest::exists(sound));
    const QStringList kept = keptAside();
    ASSERT_EQ(kept.size(), 1);
    const QString path = QDir(SBTakeRecovery::keptAsideFolder()).filePath(kept[0]);
    EXPECT_TRUE(path.startsWith(c.documents));
    EXPECT_TRUE(syncs.isOnDisk(path));
    const auto heard = testsupport::readAudioFile(path);
    EXPECT_NEAR(double(heard.signal.frames()) / heard.sampleRate, 1.5, 0.05);
    EXPECT_NEAR(testsupport::toneFrequency(heard), 440, 2);
  }
}

// A recording the start cannot move to the recovered takes (the documents folder
// read-only, a link to nothing, a file, or on another disk whose folder sync fails) stays
// whole in its project folder, listed in the journal as it was, and the start says so;
// no partial copy is left. The next start, the documents folder writable again, moves it.
TEST_F(SBProjectLeftoversTest, ARecordingThatCannotBeMovedAsideStaysListedAndTheNextStartMovesIt) {
  using SBMediaJournal::Kind;
  const QTemporaryDir otherDisk(QStringLiteral("/dev/shm/vocalyne-XXXXXX"));
  struct stat homeStatus {
  }, otherStatus{};
  const bool hasOtherDisk = otherDisk.isValid() &&
                            ::stat(QFile::encodeName(home.path()).constData(), &homeStatus) == 0 &&
                            ::stat(QFile::encodeName(otherDisk.path()).constData(), &otherStatus) == 0 &&
                            homeStatus.st_dev != otherStatus.st_dev;
  std::optional<testsupport::ReadOnlyFolder> readOnly;
  std::optional<testsupport::FailingFolderSync> failingSync;
  const QString documents = home.path() + "/Documents";
  struct Case {
    const char* name;
    std::function<void()> refuse, allow;  // the documents folder as the first start and the next find it
  };
  QList<Case> cases{
      {"read-only",
       [&] {
         QDir().mkpath(documents);
         readOnly.emplace(documents);
         ASSERT_TRUE(readOnly->holds());
       },
       [&] { readOnly.reset(); }},
      {"a link to nothing",
       [&] {
         qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.path() + "/linked-documents"));
         ASSERT_TRUE(QFile::link(home.path() + "/unmounted", home.path() + "/linked-documents"));
       },
       [&] { QDir().mkpath(home.path() + "/unmounted"); }},
      {"a file",
       [&] {
         qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.path() + "/documents-file"));
         projecttest::writeFile(QUrl::fromLocalFile(home.path() + "/documents-file"));
       },
       [&] {
         QFile::remove(home.path() + "/documents-file");
         QDir().mkpath(home.path() + "/documents-file");
       }},
  };
  if (hasOtherDisk) {
    cases << Case{"on another disk whose folder sync fails",
                  [&] {
                    qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(otherDisk.path()));
                    failingSync.emplace(EIO);
                  },
                  [&] { failingSync.reset(); }};
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(documents));
    auto project = onlyProject();
    ASSERT_TRUE(project);
    const QUrl folder = project->projectURL();
    // A plain-path take of cell 4, what is left of the waiting take of cell 2 (its camera
    // file gone), and an earlier version's sound, none of them saved.
    const QUrl picture = SBProjectFiles::newFileURL(folder, "mov");
    SBMediaJournal::willWriteTake(picture, Kind::TakePicture, "3");
    writePicture(picture, 1.5);
    const QUrl leftOfTake = writeSound(project->clipAssetAtIndex(1)->generateNewAudioURL(), 2);
    project->setRecordingMetadata(QVariantMap{{SBVocalyneAsset::spotIDKey, "1"},
                                              {SBVocalyneAsset::videoURLKey, project->generateNewVideoURL()},
                                              {SBVocalyneAsset::audioURLKey, leftOfTake}});
    settle();
    const QUrl earlier = writeSound(SBProjectFiles::newFileURL(folder, "m4a"), 1);
    writeEarlierLines(folder, {earlier});
    const QStringList wasListed = listed(folder);
    SBAsset::reloadManagedObjectContext();

    c.refuse();
    const auto refused = SBProjectLeftovers::sweep();

    EXPECT_EQ(refused.droppedTakes, 1);
    EXPECT_EQ(refused.keptAside, 0);
    EXPECT_EQ(refused.notMovedFrom, QStringList{QDir::cleanPath(folder.toLocalFile())});
    EXPECT_NEAR(testsupport::probeMediaFile(picture.toLocalFile()).duration, 1.5, 0.05);
    EXPECT_NEAR(testsupport::probeMediaFile(leftOfTake.toLocalFile()).duration, 2, 0.05);
    EXPECT_NEAR(testsupport::probeMediaFile(earlier.toLocalFile()).duration, 1, 0.05);
    QStringList stillListed = wasListed;
    stillListed << QStringLiteral("%1 %2 1").arg(leftOfTake.fileName()).arg(int(Kind::TakeSound));
    stillListed.sort();
    EXPECT_EQ(listed(folder), stillListed);
    c.allow();
    EXPECT_TRUE(keptAside().isEmpty()) << "a partial copy is left: " << keptAside().join(", ").toStdString();

    SBAsset::reloadManagedObjectContext();
    const auto next = SBProjectLeftovers::sweep();

    EXPECT_EQ(next.keptAside, 3);
    EXPECT_TRUE(next.notMovedFrom.isEmpty());
    for (const QUrl& moved : {picture, leftOfTake, earlier}) EXPECT_FALSE(projecttest::exists(moved));
    const QStringList kept = keptAside();
    ASSERT_EQ(kept.size(), 3) << kept.join(", ").toStdString();
    EXPECT_TRUE(kept[0].startsWith("Cell 2 sound ")) << kept[0].toStdString();
    EXPECT_TRUE(kept[1].startsWith("Cell 4 picture ")) << kept[1].toStdString();
    EXPECT_TRUE(kept[2].startsWith("Recording ")) << kept[2].toStdString();
    EXPECT_TRUE(listed(folder).isEmpty());
    QDir(SBTakeRecovery::keptAsideFolder()).removeRecursively();
  }
}
