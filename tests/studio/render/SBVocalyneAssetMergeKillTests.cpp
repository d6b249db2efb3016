// The program ended by force at any moment of an accept: a child process accepts the
// waiting take and is killed at one point after another, and each time the project on
// disk is either as it was, the take still waiting and whole, or has the take
// accepted; every file its store names is there and decodes, and the next start
// leaves nothing else of the accept.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ObjectContext.h"
#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBProjectFiles.h"
#include "studio/project/SBProjectLeftovers.h"
#include "studio/project/SBTakeRecovery.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/ChildTestRun.h"

#include <QElapsedTimer>

#include <csignal>

using namespace rendertest;

namespace {

// Where the accepting child ends itself: "rendered", "cut", "saved", "ended" or nowhere.
const char* const acceptStopVariable = "VOCALYNE_TEST_ACCEPT_STOP";
const QString acceptingChild = QStringLiteral("DISABLED_SBVocalyneAssetMergeKilledChild.AcceptsTheWaitingTake");
const QString stereoRenderSuffix = QStringLiteral("STEREOv2_2.caf");

struct NamedFile {
  enum Kind { Video, Sound, Picture };
  QUrl location;
  Kind kind;
};

// Every file the stored project names, as the store keeps them.
QList<NamedFile> namedFiles(const SBVocalyneAsset& project) {
  const QUrl folder = project.projectURL();
  const auto stored = [&folder](const platform::store::ManagedObject& record, const QString& key) {
    return SBProjectFiles::fileURL(folder, record.value(key).toString());
  };
  QList<NamedFile> files{{project.videoURL(), NamedFile::Video},
                         {stored(project, "thumbnailURL_"), NamedFile::Picture}};
  if (const auto take = project.recordingMetadata()) {
    files << NamedFile{take->value(SBVocalyneAsset::videoURLKey).toUrl(), NamedFile::Video}
          << NamedFile{take->value(SBVocalyneAsset::audioURLKey).toUrl(), NamedFile::Sound};
  }
  for (const auto& clip : project.clips()) {
    files << NamedFile{stored(*clip, "audioURL_"), NamedFile::Sound}
          << NamedFile{stored(*clip, "filteredAudioURL_"), NamedFile::Sound}
          << NamedFile{stored(*clip, "thumbnailURL_"), NamedFile::Picture};
  }
  files.removeIf([](const NamedFile& file) { return file.location.isEmpty(); });
  return files;
}

bool decodes(const NamedFile& file) {
  const QString path = file.location.toLocalFile();
  switch (file.kind) {
    case NamedFile::Video:
      return !frameAt(path, 0).isNull();
    case NamedFile::Sound:
      return testsupport::readAudioFile(path).signal.frames() > 0;
    case NamedFile::Picture:
      return !QImage(path).isNull();
  }
  return false;
}

class SBVocalyneAssetMergeKillTest : public RenderTest {
 protected:
  // A project with takes in cells 0 and 1, posters, and a shorter take for cell 1
  // waiting to be accepted, its files in the project folder; kept aside as it is on disk.
  void SetUp() override {
    RenderTest::SetUp();
    recordEarlierTake(0, 3, Qt::red);
    recordEarlierTake(1, 3, Qt::green);
    QImage poster(projectSize(), QImage::Format_RGB32);
    poster.fill(Qt::yellow);
    project->setPosterImage(platform::image::Image(poster));
    const auto clip = project->clipAssetAtIndex(1);
    clip->setPosterImage(platform::image::Image(poster.copy(clip->frame().toRect())));
    const QUrl camera = project->generateNewVideoURL();
    testsupport::VideoSpec spec;
    spec.size = projectSize();
    spec.frameColours = QList<QColor>(60, Qt::blue);
    spec.keyFrameInterval = 30;
    testsupport::writeVideoFile(camera.toLocalFile(), spec);
    const QUrl microphone = clip->generateNewAudioURL();
    testsupport::writeSineFile(microphone.toLocalFile(), takeAudioSettings(), 2 * 44100);
    project->setRecordingMetadata(take(1, camera, microphone, true, seconds(0, 2)));
    settle();
    composite = project->videoURL();
    sound = clip->audioURL();
    waitingTake = camera;
    folder = QDir(project->projectURL().toLocalFile());
    project.reset();
    SBAsset::reloadManagedObjectContext();  // the store is the child's from here
    keptAside = QDir(home.path() + "/kept-aside");
    copyFiles(folder, keptAside);
  }

  static void copyFiles(const QDir& from, const QDir& to) {
    QDir().mkpath(to.path());
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden))
      ASSERT_TRUE(QFile::copy(from.filePath(name), to.filePath(name))) << name.toStdString();
  }
  // The project folder as it was before the accept, and no recovered takes.
  void restore() {
    SBAsset::reloadManagedObjectContext();
    folder.removeRecursively();
    copyFiles(keptAside, folder);
    QDir(SBTakeRecovery::keptAsideFolder()).removeRecursively();
  }

  // Runs the accepting child until it ends, itself at `stop` or killed after `killAfter`
  // seconds; answers whether it was killed.
  bool accept(const QByteArray& stop, std::optional<double> killAfter = std::nullopt) {
    QProcessEnvironment stopAt;
    stopAt.insert(acceptStopVariable, stop);
    return testsupport::runChildTest(acceptingChild, stopAt, home.path() + "/accepting-child.log", killAfter);
  }

  // The project as the next start finds it: as before the accept or with the take in
  // it, every file the store names whole, and nothing more once the start has swept.
  void expectBeforeOrAccepted() {
    SBAsset::reloadManagedObjectContext();
    EXPECT_EQ(SBProjectLeftovers::sweep().droppedTakes, 0) << "a take left waiting with its files gone";
    const auto reopened = SBVocalyneAsset::workingVocalyneAsset();
    ASSERT_TRUE(reopened);
    const auto clip = reopened->clipAssetAtIndex(1);
    const auto take = reopened->recordingMetadata();
    if (take) {
      EXPECT_EQ(take->value(SBVocalyneAsset::videoURLKey).toUrl(), waitingTake);
      EXPECT_EQ(reopened->videoURL(), composite);
      EXPECT_EQ(clip->audioURL(), sound);
    } else {
      EXPECT_NE(reopened->videoURL(), composite);
      EXPECT_NE(clip->audioURL(), sound);
      EXPECT_DOUBLE_EQ(clip->duration(), 2);
    }
    expectOnlyNamedFiles(*reopened);
  }
  // Every file the stored project names decodes, its folder holds nothing else, and the
  // recovered takes hold `recovered` files: an accept's own files, its sound cut among
  // them, are never the person's to find there.
  void expectOnlyNamedFiles(const SBVocalyneAsset& project, qsizetype recovered = 0) {
    QStringList names;
    for (const NamedFile& file : namedFiles(project)) {
      EXPECT_TRUE(decodes(file)) << file.location.fileName().toStdString();
      names << file.location.fileName();
      if (file.kind == NamedFile::Sound)
        names << QFileInfo(file.location.fileName()).completeBaseName() + stereoRenderSuffix;
    }
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    left.removeIf([&](const QString& name) { return names.contains(name) || name.contains(".sqlite"); });
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    const QStringList kept = QDir(SBTakeRecovery::keptAsideFolder()).entryList(QDir::Files);
    EXPECT_EQ(kept.size(), recovered) << "in the recovered takes: " << kept.join(", ").toStdString();
  }

  QUrl composite, sound, waitingTake;
  QDir folder, keptAside;
};

}  // namespace

// The accepting half, run by the test below as a child process in its home.
TEST(DISABLED_SBVocalyneAssetMergeKilledChild, AcceptsTheWaitingTake) {
  QXDevice::deviceSingleton().setPhysicalMem(1024);
  SBVocalyneAsset::loadMedia();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  const auto take = project->recordingMetadata();
  ASSERT_TRUE(take);
  const QByteArray stop = qgetenv(acceptStopVariable);
  const auto stopAt = [&stop](const char* point) {
    if (stop == point) std::raise(SIGKILL);
  };
  const QUrl composite = project->videoURL();
  const auto saves = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      platform::store::ObjectContext::didSaveNotification, nullptr, nullptr,
      [&](const platform::foundation::Notification&) {
        if (project->videoURL() != composite) stopAt("saved");
      });
  bool ended = false;
  SBVocalyneAssetMerge::create(project)->applyRecordingMetadata(
      *take, [&](const std::optional<platform::foundation::Error>& error, const QString& message, double progress) {
        if (progress >= 0.9 && progress < 1) {
          stopAt("rendered");
          // Runs once the accept has begun the take's sound cut, before the take is stored.
          platform::foundation::DispatchQueue::main().async([&stopAt] { stopAt("cut"); });
        }
        if (progress < 1) return;
        EXPECT_FALSE(error) << message.toStdString();
        ended = true;
      });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return ended; }));
  stopAt("ended");
}

TEST_F(SBVocalyneAssetMergeKillTest, AKillAtAnyPointOfAnAcceptLeavesTheProjectAsItWasOrWithTheTakeAccepted) {
  // Each point in turn, each from the project as it was; how long each run took.
  const auto acceptFromBefore = [this](const QByteArray& stop, std::optional<double> killAfter = std::nullopt) {
    restore();
    QElapsedTimer run;
    run.start();
    const bool killed = accept(stop, killAfter);
    const double seconds = run.elapsed() / 1000.0;
    expectBeforeOrAccepted();
    return std::pair{killed, seconds};
  };
  double wholeSeconds = 0;
  {
    SCOPED_TRACE("not killed");
    const auto [killed, seconds] = acceptFromBefore({});
    EXPECT_FALSE(killed);
    EXPECT_FALSE(SBVocalyneAsset::workingVocalyneAsset()->hasUnfinishedRecording());
    wholeSeconds = seconds;
  }
  double renderedSeconds = 0;
  {
    SCOPED_TRACE("once the composite is written, before its sound is cut");
    const auto [killed, seconds] = acceptFromBefore("rendered");
    EXPECT_TRUE(killed) << "the point was never reached";
    renderedSeconds = seconds;
  }
  {
    // The cut stands in for the waiting take's sound: it is made again, never the person's to find.
    SCOPED_TRACE("once the take's sound is cut, before the take is stored");
    restore();
    EXPECT_TRUE(accept("cut")) << "the point was never reached";
    const QList<SBMediaJournal::Entry> listed = SBMediaJournal::entries(folder.path());
    EXPECT_TRUE(std::any_of(listed.cbegin(), listed.cend(), [this](const SBMediaJournal::Entry& entry) {
      return entry.kind == SBMediaJournal::Kind::TakeSoundCut && folder.exists(entry.name);
    })) << "no sound cut was left";
    expectBeforeOrAccepted();
  }
  {
    SCOPED_TRACE("right after the save that names the new composite, before the files it replaced go");
    EXPECT_TRUE(acceptFromBefore("saved").first) << "the point was never reached";
  }
  {
    SCOPED_TRACE("after the accept and its sound check");
    EXPECT_TRUE(acceptFromBefore("ended").first) << "the point was never reached";
  }
  // Anywhere else: killed from outside while the composite renders, and at moments
  // spread from its end, where the take is stored, to the end of the accept.
  QList<double> moments{0.3 * renderedSeconds, 0.7 * renderedSeconds};
  for (int step = 1; step <= 6; ++step) moments << renderedSeconds + step * (wholeSeconds - renderedSeconds) / 7;
  for (const double moment : moments) {
    SCOPED_TRACE(testing::Message() << "killed " << moment << " s into an accept of " << wholeSeconds << " s");
    acceptFromBefore({}, moment);
  }
}

// A power cut just after the save that stores the take: the save never reached the
// disk, so the store still has the take waiting, but the camera file that save let go
// is gone, and the journal is as it was at the save. The take cannot wait again; its
// sound is not lost with it but kept where the person can find it.
TEST_F(SBVocalyneAssetMergeKillTest, ATakeWhoseSaveIsTornKeepsItsSoundInTheRecoveredTakes) {
  restore();
  ASSERT_TRUE(accept("saved")) << "the point was never reached";
  const QString store = folder.filePath(folder.dirName() + ".sqlite");
  for (const char* torn : {"-wal", "-shm"}) QFile::remove(store + torn);
  ASSERT_TRUE(QFile::remove(waitingTake.toLocalFile()));
  SBAsset::reloadManagedObjectContext();

  const auto found = SBProjectLeftovers::sweep();

  EXPECT_EQ(found.droppedTakes, 1);
  EXPECT_EQ(found.keptAside, 1);
  const QDir recovered(SBTakeRecovery::keptAsideFolder());
  const QStringList kept = recovered.entryList(QDir::Files);
  ASSERT_EQ(kept.size(), 1) << kept.join(", ").toStdString();
  EXPECT_TRUE(kept[0].startsWith("Cell 2 sound ")) << kept[0].toStdString();
  const auto heard = testsupport::readAudioFile(recovered.filePath(kept[0]));
  EXPECT_NEAR(heard.signal.frames() / heard.sampleRate, 2, 0.05);
  EXPECT_NEAR(testsupport::toneFrequency(heard), 440, 2);

  // The project is as before the take, and nothing else of the accept is left.
  const auto reopened = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(reopened);
  EXPECT_FALSE(reopened->hasUnfinishedRecording());
  EXPECT_EQ(reopened->videoURL(), composite);
  EXPECT_EQ(reopened->clipAssetAtIndex(1)->audioURL(), sound);
  expectOnlyNamedFiles(*reopened, 1);
}
