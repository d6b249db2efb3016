#include "studio/project/SBCollaborationMetadata.h"
#include "studio/render/SBCompositeCells.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaProbe.h"

#include <QFile>
#include <QPainter>

using namespace rendertest;

namespace {

constexpr double projectSeconds = 4;

// What a grid video shows: each listed cell its colour until its end, black after and
// wherever nothing is listed; cell 0 also carries a bar that moves every frame, so that a
// frame out of place shows.
struct CellShown {
  int spot;
  QColor colour;
  double until;
};
using Scene = QList<CellShown>;

struct TakeInto {
  int spot;
  MediaTimeRange span;
  QColor colour;
};

class SBVocalyneAssetFastAcceptTest : public RenderTest {
 protected:
  std::function<void(QImage&, int)> paintScene(const Scene& scene, double offset) const {
    return [this, scene, offset](QImage& frame, int i) {
      const double t = offset + i / 30.0;
      frame.fill(Qt::black);
      QPainter painter(&frame);
      for (const CellShown& cell : scene) {
        if (t < cell.until - 1e-9) painter.fillRect(cellPixels(cell.spot, frame.size()), cell.colour);
      }
      const QRect zero = cellPixels(0, frame.size());
      painter.fillRect(zero.x(), zero.y() + (int(std::lround(t * 30)) * 5) % (zero.height() - 8), zero.width(), 8,
                       Qt::magenta);
    };
  }
  // A camera file of the take as the camera screen writes it: the composite around the
  // take's cell as `shown` has it, the take in its cell.
  QUrl writeTakeCamera(const Scene& shown, const TakeInto& t, double seconds) {
    Scene seen = shown;
    seen.removeIf([&](const CellShown& cell) { return cell.spot == t.spot; });
    seen << CellShown{t.spot, t.colour, projectSeconds};
    return writeAsTheCameraDoes(path("camera.mov"), seconds, projectSize(), paintScene(seen, t.span.start.seconds()));
  }
  // The composite of a project whose cells show `scene`, their clips recorded as long;
  // tagged as this project's merges tag it when `tagged`.
  void writeComposite(const Scene& scene, bool tagged, double seconds = projectSeconds,
                      MovieLayout layout = MovieLayout::Fragments, const std::function<int(int)>& ticksOf = {}) {
    SBCompositeCells cells = SBCompositeCells::black({"0", "1", "2", "3"});
    for (const CellShown& cell : scene) {
      const auto clip = project->clipAssetAtIndex(cell.spot);
      clip->setAudioURL(writeMicrophone(QStringLiteral("cell%1.m4a").arg(cell.spot), cell.until));
      clip->setDuration(cell.until);
      cells = cells.withTake(QString::number(cell.spot), MediaTime::withSeconds(cell.until, 600));
    }
    const QUrl composite = project->generateNewVideoURL();
    writeAsTheCameraDoes(composite.toLocalFile(), seconds, projectSize(), paintScene(scene, 0), {},
                         tagged ? cells.tags(project->identifier()) : QVariantMap(), layout, ticksOf);
    project->setVideoURL(composite);
    project->setDuration(seconds);
  }
};

// A take's record of its other cells that slipped a frame: each camera frame of `seconds`
// over the preview's picture of the moment after it.
QVariantMap slipped(double seconds) {
  SBOtherCellsTiming timing;
  for (int i = 0; i < std::lround(seconds * 30); ++i) timing.addFrame(i / 30.0, (i + 1) / 30.0);
  return timing.toDictionary();
}

// Until when `scene` shows a take in `spot`: 0 when it shows none.
double shownUntil(const Scene& scene, int spot) {
  for (const CellShown& cell : scene)
    if (cell.spot == spot) return cell.until;
  return 0;
}

struct FastAcceptCase {
  const char* name;
  Scene before;  // what the project's composite shows
  bool tagged;   // the composite says so, as a merge writes it
  int erased;    // a cell whose take is deleted first; -1: none
  QList<TakeInto> takes;
  // The camera screen's playback of the other cells slipped a frame at once in every take,
  // so its camera file cannot stand for them.
  bool otherCellsSlipped = false;
};

class SBVocalyneAssetFastVersusFullTest : public SBVocalyneAssetFastAcceptTest,
                                          public testing::WithParamInterface<FastAcceptCase> {
 protected:
  // Every frame of the project's composite from the first key frame (one a second) after
  // `changedUntil` on is the very picture `before` shows then.
  void expectCopiedUnchanged(const QString& before, double changedUntil) {
    const QString after = project->videoURL().toLocalFile();
    const double keptFrom = std::ceil(changedUntil - 1e-6);
    const auto times = testsupport::probeFrameTimes(after);
    const auto psnr = testsupport::framePsnr(after, before, projectSize());
    ASSERT_EQ(psnr.size(), times.size());
    int copied = 0;
    for (size_t i = 0; i < times.size(); ++i) {
      if (times[i] < keptFrom - 1e-6) continue;
      EXPECT_TRUE(std::isinf(psnr[i])) << "frame " << i << " at " << times[i] << " s: " << psnr[i] << " dB";
      ++copied;
    }
    EXPECT_EQ(copied, std::lround((projectSeconds - keptFrom) * 30)) << "kept from " << keptFrom << " s";
  }
};

// A fast accept and the full merge of the same takes into the same composite: the frames,
// their times and the length agree, the join's IDR pictures are legal, and wherever the
// composite still shows what its cells no longer hold, the fast accept does not copy it.
// Every accept into a cell the composite gives no account of (it was drawn without this
// project's) renders every frame after the take; the composite it makes accounts for that cell.
// Where the camera file's other cells slipped, only the take's span is rendered, and the
// composite's frames from its first key frame after the changes on are copied unchanged.
TEST_P(SBVocalyneAssetFastVersusFullTest, AFastAcceptPutsEveryFrameWhereTheFullMergeDoes) {
  const FastAcceptCase& c = GetParam();
  QString composites[2];
  for (const bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast" : "full");
    project = createProject(4);
    ASSERT_TRUE(project);
    writeComposite(c.before, c.tagged);
    if (c.erased >= 0) project->clipAssetAtIndex(c.erased)->eraseRecording();
    settle();
    Scene shown = c.before;
    testsupport::LogCapture log;
    for (const TakeInto& t : c.takes) {
      const double start = t.span.start.seconds(), end = t.span.end().seconds();
      const QUrl camera = writeTakeCamera(shown, t, end - start + 0.1);
      const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), end - start);
      QVariantMap metadata = take(t.spot, camera, microphone, fast, t.span);
      if (fast && c.otherCellsSlipped) metadata.insert(SBRecordingMetadata::otherCellsTimingKey, slipped(end - start));
      QFile::remove(path("before.mov"));
      ASSERT_TRUE(QFile::copy(project->videoURL().toLocalFile(), path("before.mov")));
      const qsizetype loggedBefore = log.messages().size();
      const MergeResult result = merge(metadata, 120);
      ASSERT_FALSE(result.error) << result.message.toStdString();
      if (fast && c.otherCellsSlipped) {
        const QStringList accept = log.messages().mid(loggedBefore);
        EXPECT_FALSE(accept.filter(QStringLiteral("the composite rendered with the take to")).isEmpty())
            << accept.join('\n').toStdString();
        EXPECT_TRUE(accept.filter(QStringLiteral("whole composite")).isEmpty())
            << "never the whole composite for one take";
        ASSERT_NO_FATAL_FAILURE(expectCopiedUnchanged(path("before.mov"), std::max(end, shownUntil(shown, t.spot))));
      }
      shown.removeIf([&](const CellShown& cell) { return cell.spot == t.spot; });
      shown << CellShown{t.spot, t.colour, end};
    }
    if (fast) {
      EXPECT_EQ(log.messages().filter(QStringLiteral("does not say what its cells show")).size(),
                c.tagged ? 0 : c.takes.size())
          << "a merge accounts for the cells it draws, and only for those";
    }
    composites[fast] = path(fast ? "fast.mov" : "full.mov");
    QFile::remove(composites[fast]);
    ASSERT_TRUE(QFile::copy(project->videoURL().toLocalFile(), composites[fast]));
  }
  const auto fullTimes = testsupport::probeFrameTimes(composites[false]);
  const auto fastTimes = testsupport::probeFrameTimes(composites[true]);
  ASSERT_EQ(fullTimes.size(), size_t(projectSeconds * 30)) << "every frame of the project, once";
  ASSERT_EQ(fastTimes.size(), fullTimes.size());
  for (size_t i = 0; i < fastTimes.size(); ++i) EXPECT_NEAR(fastTimes[i], fullTimes[i], 0.5 / 30) << "frame " << i;
  const auto full = testsupport::probeMediaFile(composites[false]);
  EXPECT_NEAR(full.duration, projectSeconds, 0.001);
  EXPECT_NEAR(testsupport::probeMediaFile(composites[true]).duration, full.duration, 0.001)
      << "the composite keeps its length";
  ASSERT_TRUE(full.stream("video"));
  const auto psnr = testsupport::framePsnr(composites[true], composites[false],
                                           {full.stream("video")->width, full.stream("video")->height});
  ASSERT_EQ(psnr.size(), fastTimes.size());
  for (size_t i = 0; i < psnr.size(); ++i) EXPECT_GT(psnr[i], 35) << "frame " << i << " at " << fastTimes[i] << " s";
  const auto idrs = testsupport::idrPictureIds(composites[true]);
  ASSERT_EQ(idrs.size(), fastTimes.size());
  for (size_t i = 1; i < idrs.size(); ++i) {
    EXPECT_FALSE(idrs[i] >= 0 && idrs[i] == idrs[i - 1])
        << "IDR pictures " << i - 1 << " and " << i << " share " << idrs[i];
  }
  if (c.erased >= 0) {
    const double takeEnd = c.takes.back().span.end().seconds();
    for (const double at : {takeEnd + 0.2, takeEnd + 0.9, projectSeconds - 0.1}) {
      EXPECT_TRUE(testsupport::closeTo(colourAt(composites[true], at, cellPoint(c.erased)), Qt::black, 40))
          << "the deleted take is gone at " << at << " s";
    }
  }
}

const Scene cellZero{{0, Qt::green, projectSeconds}};

INSTANTIATE_TEST_SUITE_P(
    Takes, SBVocalyneAssetFastVersusFullTest,
    testing::Values(
        FastAcceptCase{"OffTheFrameGrid", cellZero, true, -1, {{3, seconds(0, 91.0 / 60), Qt::red}}},
        FastAcceptCase{"OneFrameBridgeUpToAKeyFrame", cellZero, true, -1, {{3, seconds(0, 1.95), Qt::red}}},
        FastAcceptCase{"EndingJustBeforeAKeyFrame", cellZero, true, -1, {{3, seconds(0, 1.98), Qt::red}}},
        FastAcceptCase{"LastFrameIsAKeyFrame", cellZero, true, -1, {{3, seconds(0, 2.02), Qt::red}}},
        FastAcceptCase{
            "OverALongerTake", cellZero + Scene{{3, Qt::blue, 2.4}}, true, -1, {{3, seconds(0, 1.5), Qt::red}}},
        FastAcceptCase{"OverATakeToTheEnd",
                       cellZero + Scene{{3, Qt::blue, projectSeconds}},
                       true,
                       -1,
                       {{3, seconds(0, 1.517), Qt::red}}},
        FastAcceptCase{"DeletedTakeRecordedAgainShorter",
                       cellZero + Scene{{1, Qt::blue, projectSeconds}},
                       true,
                       1,
                       {{1, seconds(0, 2), Qt::red}}},
        FastAcceptCase{
            "UntaggedComposite", cellZero + Scene{{3, Qt::blue, 3}}, false, 3, {{3, seconds(0, 1.517), Qt::red}}},
        FastAcceptCase{"FurtherAcceptsIntoAnUntaggedComposite",
                       cellZero + Scene{{1, Qt::blue, 2.4}},
                       false,
                       -1,
                       {{3, seconds(0, 1.517), Qt::red}, {1, seconds(0, 1.2), Qt::yellow}}},
        FastAcceptCase{
            "ThreeAcceptsInARow",
            cellZero,
            true,
            -1,
            {{3, seconds(0, 1.5), Qt::red}, {2, seconds(0, 91.0 / 60), Qt::blue}, {1, seconds(0, 2.2), Qt::yellow}}},
        FastAcceptCase{"SpanStartingAfterTheProjectsStart", cellZero, true, -1, {{3, seconds(1, 1), Qt::red}}},
        FastAcceptCase{"OtherCellsSlipped", cellZero, true, -1, {{3, seconds(0, 1.5), Qt::red}}, true},
        FastAcceptCase{"OtherCellsSlippedOverALongerTake",
                       cellZero + Scene{{3, Qt::blue, 2.4}},
                       true,
                       -1,
                       {{3, seconds(0, 1.517), Qt::red}},
                       true},
        FastAcceptCase{
            "OtherCellsSlippedInThreeAcceptsInARow",
            cellZero,
            true,
            -1,
            {{3, seconds(0, 1.5), Qt::red}, {2, seconds(0, 91.0 / 60), Qt::blue}, {1, seconds(0, 2.2), Qt::yellow}},
            true}),
    [](const testing::TestParamInfo<FastAcceptCase>& info) { return std::string(info.param.name); });

// A camera that fell behind stops its pictures before the take's sound ends: the composite
// still lasts as long as the take, its last picture held, so a saved video shows the take
// to its end instead of black cells under its sound.
TEST_F(SBVocalyneAssetFastAcceptTest, ACameraWhosePicturesStopEarlyStillGivesACompositeAsLongAsTheTake) {
  const struct {
    const char* name;
    bool fast;
    bool overAShorterComposite;  // another cell recorded, its composite shorter than the take
  } cases[] = {
      {"the first take, fast", true, false},
      {"the first take, fully merged", false, false},
      {"over a shorter composite, fast", true, true},
  };
  const double span = 2.517, pictures = 1.8;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    project = createProject(4);
    ASSERT_TRUE(project);
    if (c.overAShorterComposite) {
      writeComposite({{0, Qt::green, 1.5}}, true, 1.5);
    }
    settle();
    const QUrl camera = writeTakeCamera(c.overAShorterComposite ? Scene{{0, Qt::green, 1.5}} : Scene{},
                                        {3, seconds(0, span), Qt::red}, pictures);
    const MergeResult result =
        merge(take(3, camera, writeMicrophone(QStringLiteral("mic.m4a"), span), c.fast, seconds(0, span)), 120);
    ASSERT_FALSE(result.error) << result.message.toStdString();
    const QString merged = project->videoURL().toLocalFile();
    EXPECT_NEAR(testsupport::probeMediaFile(merged).duration, span, 0.034);
    EXPECT_NEAR(project->clipAssetAtIndex(3)->duration(), span, 0.002);
    for (const double at : {pictures - 0.1, span - 0.05}) {
      EXPECT_TRUE(testsupport::closeTo(colourAt(merged, at, cellPoint(3)), Qt::red, 40))
          << "the take at " << at << " s";
    }
  }
}

// The video of a rebuilt collaboration is another person's file: a cell account found in
// it, however well made, is not the program's own, so the next fast accept renders what
// follows the take rather than copy that file's frames on its word.
TEST_F(SBVocalyneAssetFastAcceptTest, ACellAccountInAReceivedCollaborationVideoIsNotTrusted) {
  testsupport::LocalHttpServer server;
  recordEarlierTake(0, projectSeconds, Qt::green);
  project->setDuration(projectSeconds);
  settle();
  QVariantMap metadata;
  bool written = false;
  project->generateVocalyneMedataAndAudioClipsToURL(QUrl::fromLocalFile(path("data.dat")),
                                                    [&](const std::optional<QVariantMap>& result, double progress) {
                                                      if (progress < 1.0) return;
                                                      metadata = result.value_or(QVariantMap());
                                                      written = true;
                                                    });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return written; }, testsupport::patientWaitSeconds));
  ASSERT_FALSE(metadata.isEmpty());
  // The sender's video says, as this program's merges would, that the take's cell is black
  // throughout; it shows a picture there after the take's first key frame.
  const QString sent = path("sent.mov");
  const QVariantMap crafted =
      SBCompositeCells::black({"0", "1", "2", "3"}).withTake("0", MediaTime(4, 1)).tags(project->identifier());
  writeAsTheCameraDoes(
      sent, projectSeconds, projectSize(),
      [&](QImage& frame, int) {
        frame.fill(Qt::black);
        QPainter painter(&frame);
        painter.fillRect(cellPixels(0), Qt::green);
        painter.fillRect(cellPixels(3), Qt::magenta);
      },
      {}, crafted);
  QFile sentFile(sent);
  ASSERT_TRUE(sentFile.open(QIODevice::ReadOnly));
  server.serve("/video.mov", sentFile.readAll());
  QFile data(path("data.dat"));
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  server.serve("/sound", data.readAll());
  metadata.insert(SBCollaborationMetadata::Key::videoURL, server.url("/video.mov"));
  SBVocalyneAsset::discardExistingProject();
  std::shared_ptr<SBVocalyneAsset> rebuilt;
  bool read = false;
  SBVocalyneAsset::vocalyneAssetFromMetadata(metadata, std::nullopt, server.url("/sound"),
                                             [&](const std::shared_ptr<SBVocalyneAsset>& result, double progress) {
                                               if (progress < 1.0) return;
                                               rebuilt = result;
                                               read = true;
                                             });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return read; }, testsupport::patientWaitSeconds));
  ASSERT_TRUE(rebuilt);
  project = rebuilt;
  settle();

  const TakeInto into{3, seconds(0, 1.5), Qt::red};
  const QUrl camera = writeAsTheCameraDoes(path("camera.mov"), 1.5, projectSize(), [&](QImage& frame, int) {
    frame.fill(Qt::black);
    QPainter(&frame).fillRect(cellPixels(into.spot), into.colour);
  });
  testsupport::LogCapture log;
  const MergeResult result =
      merge(take(into.spot, camera, writeMicrophone(QStringLiteral("mic.m4a"), 1.5), true, into.span), 120);
  ASSERT_FALSE(result.error) << result.message.toStdString();
  EXPECT_TRUE(log.logged(QStringLiteral("does not say what its cells show")));
  const QString merged = project->videoURL().toLocalFile();
  for (const double at : {2.5, 3.5}) {
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, at, cellPoint(3)), Qt::black, 40))
        << "the take's cell rendered black after it at " << at << " s";
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, at, cellPoint(0)), Qt::green, 40)) << at << " s";
  }
}

// A composite whose file lost its last half second of frames, its header still listing
// them, cannot give the join the frames the accept plans to copy, after the take or after
// the take's span rendered: the copy ends early, its last frame held to the end, and the
// check after the accept finds it short. The accept merges the take into the whole composite instead
// and says why, and the project names a composite as long as before, a frame every
// thirtieth of a second.
TEST_F(SBVocalyneAssetFastAcceptTest, AJoinThatComesOutShortIsReplacedByTheFullMerge) {
  for (const bool otherCellsSlipped : {false, true}) {
    SCOPED_TRACE(otherCellsSlipped ? "the take's span rendered, the rest copied" : "the take copied, the rest too");
    project = createProject(4);
    ASSERT_TRUE(project);
    writeComposite(cellZero, true, projectSeconds, MovieLayout::HeaderFirst);
    QFile composite(project->videoURL().toLocalFile());
    const auto packets = testsupport::probePacketPositions(composite.fileName());
    ASSERT_EQ(packets.size(), size_t(projectSeconds * 30));
    ASSERT_TRUE(composite.resize(packets[size_t((projectSeconds - 0.5) * 30)])) << "cut where a packet begins";
    settle();
    const TakeInto into{3, seconds(0, 1.5), Qt::red};
    QVariantMap metadata = take(into.spot, writeTakeCamera(cellZero, into, 1.6),
                                writeMicrophone(QStringLiteral("mic.m4a"), 1.5), true, into.span);
    if (otherCellsSlipped) metadata.insert(SBRecordingMetadata::otherCellsTimingKey, slipped(1.6));
    testsupport::LogCapture log;
    const MergeResult result = merge(metadata, 120);
    ASSERT_FALSE(result.error) << result.message.toStdString();
    EXPECT_EQ(log.logged(QStringLiteral("the composite rendered with the take to")), otherCellsSlipped);
    EXPECT_TRUE(log.logged(QStringLiteral("merged into the whole composite")))
        << log.messages().join('\n').toStdString();
    const QString merged = project->videoURL().toLocalFile();
    EXPECT_NEAR(testsupport::probeMediaFile(merged).duration, projectSeconds, 1.0 / 30);
    EXPECT_EQ(testsupport::probeFrameTimes(merged).size(), size_t(projectSeconds * 30));
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 1, cellPoint(3)), Qt::red, 40)) << "the take";
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 2.5, cellPoint(3)), Qt::black, 40)) << "its cell after it";
  }
}

// A video the program did not draw (a received collaboration's, say) may show a take
// longer than its clip says. After another cell's accept, recording that cell again with a
// shorter take still leaves it black after the take, as the full merge draws it, instead of
// copying the old picture from the clip's end on.
TEST_F(SBVocalyneAssetFastAcceptTest, ACellAReceivedVideoShowsPastItsClipIsBlackAfterAShorterTakeThere) {
  writeComposite(cellZero + Scene{{1, Qt::blue, projectSeconds}}, false);
  project->clipAssetAtIndex(1)->setDuration(2);
  settle();
  Scene shown = cellZero + Scene{{1, Qt::blue, projectSeconds}};
  for (const TakeInto& into : {TakeInto{3, seconds(0, 1.5), Qt::red}, TakeInto{1, seconds(0, 1.5), Qt::yellow}}) {
    const QUrl camera = writeTakeCamera(shown, into, 1.6);
    const MergeResult result =
        merge(take(into.spot, camera, writeMicrophone(QStringLiteral("mic.m4a"), 1.5), true, into.span), 120);
    ASSERT_FALSE(result.error) << result.message.toStdString();
    shown.removeIf([&](const CellShown& cell) { return cell.spot == into.spot; });
    shown << CellShown{into.spot, into.colour, 1.5};
  }
  const QString merged = project->videoURL().toLocalFile();
  EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 1, cellPoint(1)), Qt::yellow, 40)) << "the take";
  for (const double at : {2.5, 3.5}) {
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, at, cellPoint(1)), Qt::black, 40))
        << "the take's cell black after it at " << at << " s";
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, at, cellPoint(0)), Qt::green, 40)) << at << " s";
  }
}

// A camera on a busy machine gives its pictures late, so the key frames of a composite cut
// from it fall between the grid's frames, at times no nanosecond count holds exactly. A
// shorter take accepted later copies the composite's frames from such a key frame to its
// end, every one of them: the composite keeps its length without falling back.
TEST_F(SBVocalyneAssetFastAcceptTest, AShorterTakeCopiesEveryFrameFromAKeyFrameOffTheGrid) {
  const auto late = [](int i) { return i == 0 ? 0 : i * 20 + 2; };
  writeComposite(cellZero, true, projectSeconds, MovieLayout::Fragments, late);
  const QString before = path("before.mov");
  QFile::remove(before);
  ASSERT_TRUE(QFile::copy(project->videoURL().toLocalFile(), before));
  settle();
  const TakeInto into{3, seconds(0, 1.55), Qt::red};
  testsupport::LogCapture log;
  const MergeResult result = merge(take(into.spot, writeTakeCamera(cellZero, into, 1.6),
                                        writeMicrophone(QStringLiteral("mic.m4a"), 1.55), true, into.span),
                                   120);
  ASSERT_FALSE(result.error) << result.message.toStdString();
  EXPECT_TRUE(log.logged(QStringLiteral("copied from there to"))) << log.messages().join('\n').toStdString();
  EXPECT_FALSE(log.logged(QStringLiteral("whole composite, since")));
  const QString merged = project->videoURL().toLocalFile();
  EXPECT_NEAR(testsupport::probeMediaFile(merged).duration, projectSeconds, 0.001);
  const double keyFrame = late(60) / 600.0;
  const auto from = [keyFrame](const std::vector<double>& times) {
    return std::count_if(times.begin(), times.end(), [&](double t) { return t >= keyFrame - 1e-6; });
  };
  EXPECT_EQ(from(testsupport::probeFrameTimes(merged)), from(testsupport::probeFrameTimes(before)))
      << "the frames from the key frame at " << keyFrame << " s on";
}

}  // namespace
