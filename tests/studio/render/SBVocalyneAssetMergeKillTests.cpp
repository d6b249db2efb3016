// The program ended by force at any moment of an accept: a child process accepts the
// waiting take and is killed at one point after another, and each time the project on
// disk is either as it was, the take still waiting and whole, or has the take
// accepted; every file its store names is there and decodes, and the next start
// leaves nothing else of the accept.
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ObjectContext.h"
#include "studio/project/SBProjectFiles.h"
#include "studio/project/SBProjectLeftovers.h"
#include "tests/studio/render/RenderTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <csignal>

using namespace rendertest;

namespace {

// Where the accepting child ends itself: "rendered", "saved", "ended" or nowhere.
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
  // The project folder as it was before the accept.
  void restore() {
    SBAsset::reloadManagedObjectContext();
    folder.removeRecursively();
    copyFiles(keptAside, folder);
  }

  // Runs the accepting child until it ends, itself at `stop` or killed after `killAfter`
  // seconds; answers whether it was killed.
  bool accept(const QByteArray& stop, std::optional<double> killAfter = std::nullopt) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(acceptStopVariable, stop);
    child.setProcessEnvironment(environment);
    // Into a file: a pipe nobody reads while the test waits could fill and stop the child.
    const QString log = home.path() + "/accepting-child.log";
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setStandardOutputFile(log);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=" + acceptingChild});
    EXPECT_TRUE(child.waitForStarted(int(testsupport::patientWaitSeconds * 1000)));
    if (killAfter && !child.waitForFinished(int(*killAfter * 1000))) child.kill();
    if (child.state() != QProcess::NotRunning) {
      EXPECT_TRUE(child.waitForFinished(int(testsupport::patientWaitSeconds * 1000))) << "the accept never ended";
    }
    const bool killed = child.exitStatus() == QProcess::CrashExit;
    if (!killed) {
      QFile output(log);
      EXPECT_EQ(child.exitCode(), 0) << (output.open(QIODevice::ReadOnly) ? output.readAll().toStdString() : "");
    }
    return killed;
  }

  // The project as the next start finds it: as before the accept or with the take in
  // it, every file the store names whole, and nothing more once the start has swept.
  void expectBeforeOrAccepted() {
    SBAsset::reloadManagedObjectContext();
    EXPECT_EQ(SBProjectLeftovers::sweep(), 0) << "a take left waiting with its files gone";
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
    QStringList names;
    for (const NamedFile& file : namedFiles(*reopened)) {
      EXPECT_TRUE(decodes(file)) << file.location.fileName().toStdString();
      names << file.location.fileName();
      if (file.kind == NamedFile::Sound)
        names << QFileInfo(file.location.fileName()).completeBaseName() + stereoRenderSuffix;
    }
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    left.removeIf([&](const QString& name) { return names.contains(name) || name.contains(".sqlite"); });
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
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
        if (progress >= 0.9 && progress < 1) stopAt("rendered");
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
