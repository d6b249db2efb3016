#include "platform/media/ExportSession.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "studio/composition/QXVideoCompositorFilter.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "studio/render/SBCompositeCells.h"
#include "studio/render/SBRenderError.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaProbe.h"

#include <QDirIterator>
#include <QFile>
#include <QPainter>

#include <sys/resource.h>
#include <csignal>
#include <cstring>

using namespace rendertest;

namespace {

class SBVocalyneAssetMergeTest : public RenderTest {
 protected:
  // A point of a cell's picture clear of the white marker over each test frame's top-left quarter.
  QPointF cellPoint(int spot, double fraction = 0.75) const {
    const QRectF cell = project->clipAssetAtIndex(spot)->frame();
    const QPointF point = cell.topLeft() + QPointF(cell.width() * fraction, cell.height() * fraction);
    return {point.x() / project->dimension().width(), point.y() / project->dimension().height()};
  }
  // A cell in the pixels of a composite of the project's size.
  QRect cellPixels(int spot) const { return project->clipAssetAtIndex(spot)->frame().toAlignedRect(); }
  // The media files under the home folder: takes, composites and anything half written.
  QStringList mediaFiles() const {
    QStringList files;
    QDirIterator it(home.path(),
                    {QStringLiteral("*.mov"), QStringLiteral("*.wav"), QStringLiteral("*.m4a"), QStringLiteral("*.caf"),
                     QStringLiteral("*.partial")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
  }
  // A one-second camera take, its stream tagged with `takeColours`, into the last cell of a
  // three-second composite: the take's frames land in the composite bit for bit, tagged as
  // the take is, and the tail follows.
  void joinsAFastTakeUnchanged(const platform::media::ColorAttachments& takeColours);
  static double audioSeconds(const QUrl& url) {
    const testsupport::AudioFile file = testsupport::readAudioFile(url.toLocalFile());
    return file.sampleRate > 0 ? file.signal.frames() / file.sampleRate : 0;
  }
};

TEST_F(SBVocalyneAssetMergeTest, TheFirstFastTakeIsTheCutCameraFileAndProgressWaitsAtNineTenthsForValidation) {
  const QUrl camera = writeCamera(QStringLiteral("camera.mov"), 3, Qt::red, {64, 64});
  const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 3);
  const auto clip = project->clipAssetAtIndex(1);
  clip->setVolume(0.25);

  const MergeResult result = merge(take(1, camera, microphone, true, seconds(0, 2)));
  ASSERT_FALSE(result.error) << result.message.toStdString();

  const testsupport::ProbedFile composite = testsupport::probeMediaFile(project->videoURL().toLocalFile());
  ASSERT_TRUE(composite.stream(QStringLiteral("video")));
  EXPECT_EQ(composite.stream(QStringLiteral("video"))->width, 64) << "the camera file itself, not re-rendered";
  EXPECT_NEAR(composite.duration, 2.0, 0.05);
  EXPECT_FALSE(projecttest::exists(camera)) << "the camera file goes once the take is stored";
  EXPECT_FALSE(projecttest::exists(microphone)) << "the trimmed copy replaces the microphone file";
  EXPECT_NEAR(audioSeconds(clip->audioURL()), 2.0, 0.03);
  EXPECT_DOUBLE_EQ(clip->duration(), 2.0);
  EXPECT_DOUBLE_EQ(project->duration(), 2.0) << "the first take fixes the project's length";
  EXPECT_DOUBLE_EQ(clip->volume(), 1.0) << "sound settings start afresh with a new take";
  EXPECT_FALSE(clip->hasAppendRecording());
  EXPECT_TRUE(clip->hasRecordingChanges());
  EXPECT_FALSE(project->posterImage().isNull());

  ASSERT_GE(result.progress.size(), 2);
  EXPECT_DOUBLE_EQ(result.progress.back(), 1.0);
  EXPECT_DOUBLE_EQ(result.progress[result.progress.size() - 2], 0.9);
  for (double progress : result.progress.mid(0, result.progress.size() - 1)) EXPECT_LE(progress, 0.9);
}

TEST_F(SBVocalyneAssetMergeTest, TakesSpansAndTheirAudio) {
  struct Case {
    const char* name;
    MediaTimeRange span;
    double audioLead;      // seconds of silence before the take's sound in the microphone file
    bool audioStartGiven;  // "recordedAudioStartTime" set to the lead
    double keptAudio;
    bool appended;
    bool untouched;  // the stored sound is the microphone file itself, byte for byte
  };
  const Case cases[] = {
      {"audio 0.2 s late keeps exactly its span", seconds(0, 2), 0.2, true, 2.0, false, false},
      {"span from 5 s is an appended recording", seconds(5, 1), 0, false, 1.0, true, false},
      {"a span holding all the sound keeps it as it was recorded", seconds(0, 6), 0, false, 6.0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QUrl camera = writeCamera(QStringLiteral("camera.mov"), 6, Qt::red, {64, 64});
    const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 6, c.audioLead);
    QVariantMap metadata = take(2, camera, microphone, true, c.span);
    if (c.audioStartGiven) {
      metadata.insert(SBRecordingMetadata::recordedAudioStartTimeKey,
                      platform::media::dictionaryFromTime(MediaTime::withSeconds(c.audioLead, 1000000000)));
    }
    QFile recorded(microphone.toLocalFile());
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QByteArray recordedBytes = recorded.readAll();
    recorded.close();
    const MergeResult result = merge(metadata);
    ASSERT_FALSE(result.error) << result.message.toStdString();
    const auto clip = project->clipAssetAtIndex(2);
    QFile stored(clip->audioURL().toLocalFile());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll() == recordedBytes, c.untouched) << "encoded once more only when cut";
    EXPECT_FALSE(projecttest::exists(microphone));
    const testsupport::AudioFile kept = testsupport::readAudioFile(clip->audioURL().toLocalFile());
    EXPECT_NEAR(kept.signal.frames() / kept.sampleRate, c.keptAudio, 0.03);
    const int tenMs = int(kept.sampleRate / 100);
    EXPECT_GT(testsupport::rmsDb(kept.signal.channels[0], tenMs, 3 * tenMs), -15) << "the take's sound from its start";
    EXPECT_EQ(clip->hasAppendRecording(), c.appended);
  }
}

TEST_F(SBVocalyneAssetMergeTest, AShorterFastTakeRecordedAgainGetsTheCompositesTailWithItsWholeCellBlack) {
  // A full merge leaves the composite at its preset's size, smaller than the project.
  const QSize presetScaled =
      platform::media::ExportSession::presetOutputSize(platform::media::ExportPreset::preset1280x720, projectSize());
  ASSERT_NE(presetScaled, projectSize());
  for (const QSize composite : {projectSize(), presetScaled}) {
    SCOPED_TRACE(composite.width());
    recordEarlierTake(0, 3, Qt::green, composite);
    recordEarlierTake(3, 3, Qt::green, composite);
    const QUrl camera = writeCamera(QStringLiteral("camera.mov"), 1, Qt::red);
    const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1);

    const double projectDuration = project->duration();
    const MergeResult result = merge(take(3, camera, microphone, true, seconds(0, 1)), 120);
    ASSERT_FALSE(result.error) << result.message.toStdString();

    const QString merged = project->videoURL().toLocalFile();
    EXPECT_NEAR(testsupport::probeMediaFile(merged).duration, 3.0, 0.1);
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 0.5, cellPoint(3)), Qt::red, 40)) << "the take";
    for (const double corner : {0.1, 0.9}) {
      EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 2.0, cellPoint(3, corner)), Qt::black, 40))
          << "its cell after it, at " << corner;
    }
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 2.0, cellPoint(1)), Qt::green, 40)) << "the other cells";
    EXPECT_DOUBLE_EQ(project->clipAssetAtIndex(3)->duration(), 1.0);
    EXPECT_DOUBLE_EQ(project->duration(), projectDuration) << "a later take leaves the project's length alone";
  }
}

// A video as the camera screen writes it: the camera's encoder settings, 4:2:0 frames,
// fragments, the stream tagged with `colours` (empty fields: BT.709, "unknown": untagged)
// and the movie with `tags`; frame `i` of `seconds` at 30 fps drawn by `paint`.
static QUrl writeAsTheCameraDoes(const QString& path, double seconds, QSize size,
                                 const std::function<void(QImage& frame, int i)>& paint,
                                 const platform::media::ColorAttachments& colours = {}, const QVariantMap& tags = {}) {
  platform::media::MovieWriterSettings settings;
  settings.fileType = platform::media::MovieFileType::QuickTimeMovie;
  settings.frameDuration = platform::media::MediaTime(1, 600);
  settings.video = SBVideoFrameWriter::cameraEncoderSettings(size);
  settings.video->colorAttachments = colours;
  settings.movieFragmentInterval = 1.0;
  settings.videoInputFormat = platform::media::PixelFormat::YCbCr420BiPlanarVideoRange;
  settings.metadata = tags;
  auto writer = platform::media::MovieWriter::create(path, settings, {}, nullptr);
  EXPECT_TRUE(writer);
  if (!writer) return {};
  const auto frame = platform::media::PixelBuffer::create(size, platform::media::PixelFormat::BGRA32);
  for (int i = 0; i < int(std::lround(seconds * 30)); ++i) {
    QImage drawn(size, QImage::Format_ARGB32);
    paint(drawn, i);
    {
      platform::media::PixelBuffer::ScopedLock lock(*frame, platform::media::PixelBuffer::LockMode::ReadWrite);
      for (int y = 0; y < size.height(); ++y)
        std::memcpy(frame->baseAddress(0) + y * frame->bytesPerRow(0), drawn.constScanLine(y), size.width() * 4);
    }
    EXPECT_TRUE(writer->appendVideo(frame, platform::media::MediaTime(i * 20, 600)));
  }
  writer->markVideoFinished();
  EXPECT_TRUE(writer->finish());
  return QUrl::fromLocalFile(path);
}

// Frames of one colour with `blackCell` black, as the camera writes them.
static QUrl writeCameraAsTheCameraDoes(const QString& path, double seconds, const QColor& colour, QSize size,
                                       const platform::media::ColorAttachments& colours = {},
                                       const QRect& blackCell = {}, const QVariantMap& tags = {}) {
  return writeAsTheCameraDoes(
      path, seconds, size,
      [&](QImage& drawn, int i) {
        // A picture that changes every frame, so each encode of it differs a little.
        drawn.fill(colour);
        for (int x = 0; x < size.width(); x += 7)
          drawn.setPixelColor(x, (i * 3) % size.height(), QColor(i % 255, 40, 90));
        if (!blackCell.isEmpty()) QPainter(&drawn).fillRect(blackCell, Qt::black);
      },
      colours, tags);
}

// Whatever colour description the composite and the take carry (a full render of untagged
// takes tags the composite with sRGB's transfer), the take is joined to the tail unchanged.
TEST_F(SBVocalyneAssetMergeTest, AFastTakeIsJoinedToTheTailWithoutEncodingItAgain) {
  using platform::media::ColorAttachments;
  const ColorAttachments bt709{QStringLiteral("bt709"), QStringLiteral("bt709"), QStringLiteral("bt709")};
  const ColorAttachments sRGB{QStringLiteral("bt709"), QStringLiteral("iec61966-2-1"), QStringLiteral("bt709")};
  const struct {
    const char* name;
    ColorAttachments composite;
    ColorAttachments take;
  } cases[] = {
      {"both BT.709", bt709, {}},
      {"an sRGB composite", sRGB, {}},
      {"an untagged take", sRGB, ColorAttachments{}.withEmptyNamedUnknown()},
      {"an sRGB take over a BT.709 composite", bt709, sRGB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recordEarlierTake(0, 3, Qt::green);
    writeCameraAsTheCameraDoes(project->videoURL().toLocalFile(), 3, Qt::green, projectSize(), c.composite,
                               cellPixels(3));
    joinsAFastTakeUnchanged(c.take);
  }
}

// A fast take that cannot be joined to the tail unchanged is rendered again with the
// rest, and the log says why, so that a slow accept is never silent.
TEST_F(SBVocalyneAssetMergeTest, AFastTakeThatCannotBeJoinedUnchangedIsRenderedAgainWithALogLine) {
  const struct {
    const char* name;
    bool writtenByTheCamera;
    quint32 filter;
    const char* logged;
  } cases[] = {
      {"a take the camera did not write", false, 0, "encoded once more"},
      {"a project with a filter", true, QXVideoCompositorFilter::Grayscale, "the project's filter is drawn over"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    project->setFilterTypePerm(c.filter);
    recordEarlierTake(0, 3, Qt::green);
    writeCameraAsTheCameraDoes(project->videoURL().toLocalFile(), 3, Qt::green, projectSize(), {}, cellPixels(3));
    const QUrl camera = c.writtenByTheCamera ? writeCameraAsTheCameraDoes(path("camera.mov"), 1, Qt::red, projectSize())
                                             : writeCamera(QStringLiteral("camera.mov"), 1, Qt::red);
    const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1);
    testsupport::LogCapture log;
    const MergeResult result = merge(take(3, camera, microphone, true, seconds(0, 1)), 120);
    ASSERT_FALSE(result.error) << result.message.toStdString();
    EXPECT_TRUE(log.logged(QString::fromLatin1(c.logged))) << log.messages().join('\n').toStdString();
    const QString merged = project->videoURL().toLocalFile();
    const QColor taken = colourAt(merged, 0.5, cellPoint(3)), kept = colourAt(merged, 2.0, cellPoint(1));
    EXPECT_FALSE(testsupport::closeTo(taken, kept, 20)) << "the take in its cell, the composite around it";
    if (!c.filter) {
      EXPECT_TRUE(testsupport::closeTo(taken, Qt::red, 40));
      EXPECT_TRUE(testsupport::closeTo(kept, Qt::green, 40));
    }
  }
}

void SBVocalyneAssetMergeTest::joinsAFastTakeUnchanged(const platform::media::ColorAttachments& takeColours) {
  const QUrl camera = writeCameraAsTheCameraDoes(path("camera.mov"), 1, Qt::red, projectSize(), takeColours);
  const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1);
  // The merge takes the camera file over; a copy stays to compare with.
  const QString reference = path("camera-reference.mov");
  QFile::remove(reference);
  ASSERT_TRUE(QFile::copy(camera.toLocalFile(), reference));
  testsupport::LogCapture log;
  const MergeResult result = merge(take(3, camera, microphone, true, seconds(0, 1)), 120);
  ASSERT_FALSE(result.error) << result.message.toStdString();
  EXPECT_FALSE(log.logged(QStringLiteral("encoded once more"))) << "the join needed no second encode";

  const QString merged = project->videoURL().toLocalFile();
  const auto probed = testsupport::probeMediaFile(merged);
  ASSERT_TRUE(probed.stream("video"));
  EXPECT_EQ(QSize(probed.stream("video")->width, probed.stream("video")->height), projectSize())
      << "the grid keeps its size";
  EXPECT_NEAR(probed.duration, 3.0, 0.1);
  const auto probedTake = testsupport::probeMediaFile(reference);
  ASSERT_TRUE(probedTake.stream("video"));
  EXPECT_EQ(probed.stream("video")->colorTransfer, probedTake.stream("video")->colorTransfer)
      << "a player reads the whole composite as the take is tagged";
  // The take's frames are the camera's, bit for bit: nothing was encoded a second time.
  const auto takeFile = platform::media::Asset::open(reference, nullptr);
  const auto mergedFile = platform::media::Asset::open(merged, nullptr);
  ASSERT_TRUE(takeFile && mergedFile);
  platform::media::ImageGenerator takeFrames(takeFile);
  platform::media::ImageGenerator mergedFrames(mergedFile);
  for (const double at : {0.2, 0.7}) {
    const auto time = platform::media::MediaTime::withSeconds(at, 600);
    const QImage expected = takeFrames.copyImageAtTime(time, nullptr, nullptr);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(mergedFrames.copyImageAtTime(time, nullptr, nullptr), expected) << at << " s";
  }
  EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 2.0, cellPoint(1)), Qt::green, 40)) << "the tail follows";
  EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 2.0, cellPoint(3)), Qt::black, 40));
}

// Accepting a take encodes only what changes after it: in a cell never recorded nothing
// does, in a cell recorded again the earlier take's remainder. The composite's frames from
// its next key frame on are its own, bit for bit; only those before it are rendered.
TEST_F(SBVocalyneAssetMergeTest, AFastTakeKeepsTheCompositesUnchangedFramesAndRendersOnlyUpToTheNextKeyFrame) {
  const struct {
    const char* name;
    double earlierTake;  // seconds of an earlier take in the same cell; 0: the cell was empty
    double keptFrom;     // the composite's first key frame after what the take changes
  } cases[] = {
      {"an empty cell", 0, 2.0},
      {"a cell recorded again over a longer take", 2.4, 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.earlierTake > 0) recordEarlierTake(3, c.earlierTake, Qt::green);
    recordEarlierTake(0, 4, Qt::green);
    // The composite as a merge writes it, saying what its cells show: the cell empty (black) or recorded.
    const QString composite = project->videoURL().toLocalFile();
    const auto cells = SBCompositeCells::black({"0", "1", "2", "3"})
                           .withTake("0", MediaTime(4, 1))
                           .withTake("1", MediaTime(4, 1))
                           .withTake("2", MediaTime(4, 1))
                           .withTake("3", MediaTime::withSeconds(c.earlierTake, 600));
    writeCameraAsTheCameraDoes(composite, 4, Qt::green, projectSize(), {}, c.earlierTake > 0 ? QRect() : cellPixels(3),
                               cells.tags());
    const QString reference = path("composite-reference.mov");
    QFile::remove(reference);
    ASSERT_TRUE(QFile::copy(composite, reference));
    const QUrl camera = writeCameraAsTheCameraDoes(path("camera.mov"), 1.5, Qt::red, projectSize());
    const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1.5);

    testsupport::LogCapture log;
    const MergeResult result = merge(take(3, camera, microphone, true, seconds(0, 1.5)), 120);
    ASSERT_FALSE(result.error) << result.message.toStdString();
    EXPECT_FALSE(log.logged(QStringLiteral("once more")) || log.logged(QStringLiteral("rendered again")))
        << log.messages().join('\n').toStdString();

    const QString merged = project->videoURL().toLocalFile();
    EXPECT_NEAR(testsupport::probeMediaFile(merged).duration, 4.0, 0.1);
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 0.5, cellPoint(3)), Qt::red, 40)) << "the take";
    const double changed = (1.5 + c.keptFrom) / 2;
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, changed, cellPoint(3)), Qt::black, 40))
        << "its cell after it, rendered";
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, changed, cellPoint(0)), Qt::green, 40)) << "the other cells";
    const auto before = platform::media::Asset::open(reference, nullptr);
    const auto after = platform::media::Asset::open(merged, nullptr);
    ASSERT_TRUE(before && after);
    platform::media::ImageGenerator beforeFrames(before), afterFrames(after);
    for (const double at : {c.keptFrom + 0.1, c.keptFrom + 0.5, 3.9}) {
      const auto time = platform::media::MediaTime::withSeconds(at, 600);
      const QImage expected = beforeFrames.copyImageAtTime(time, nullptr, nullptr);
      ASSERT_FALSE(expected.isNull());
      EXPECT_EQ(afterFrames.copyImageAtTime(time, nullptr, nullptr), expected) << "copied unchanged at " << at << " s";
    }
  }
}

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

// A fast accept and the full merge of the same takes into the same composite: the frames,
// their times and the length agree, the join's IDR pictures are legal, and wherever the
// composite still shows what its cells no longer hold, the fast accept does not copy it.
TEST_F(SBVocalyneAssetMergeTest, AFastAcceptPutsEveryFrameWhereTheFullMergeDoes) {
  constexpr double projectSeconds = 4;
  const Scene cellZero{{0, Qt::green, projectSeconds}};
  const struct {
    const char* name;
    Scene before;  // what the project's composite shows
    bool tagged;   // the composite says so, as a merge writes it
    int erased;    // a cell whose take is deleted first; -1: none
    QList<TakeInto> takes;
  } cases[] = {
      {"a take ending off the frame grid", cellZero, true, -1, {{3, seconds(0, 91.0 / 60), Qt::red}}},
      {"a one-frame bridge up to a key frame", cellZero, true, -1, {{3, seconds(0, 1.95), Qt::red}}},
      {"a take ending just before a key frame", cellZero, true, -1, {{3, seconds(0, 1.98), Qt::red}}},
      {"a take whose last frame is a key frame", cellZero, true, -1, {{3, seconds(0, 2.02), Qt::red}}},
      {"a cell recorded again over a longer take",
       cellZero + Scene{{3, Qt::blue, 2.4}},
       true,
       -1,
       {{3, seconds(0, 1.5), Qt::red}}},
      {"a cell recorded again over a take to the project's end",
       cellZero + Scene{{3, Qt::blue, projectSeconds}},
       true,
       -1,
       {{3, seconds(0, 1.5), Qt::red}}},
      {"a deleted take recorded again shorter",
       cellZero + Scene{{1, Qt::blue, projectSeconds}},
       true,
       1,
       {{1, seconds(0, 2), Qt::red}}},
      {"a composite that does not say what its cells show",
       cellZero + Scene{{3, Qt::blue, 3}},
       false,
       3,
       {{3, seconds(0, 1.5), Qt::red}}},
      {"three accepts in a row",
       cellZero,
       true,
       -1,
       {{3, seconds(0, 1.5), Qt::red}, {2, seconds(0, 91.0 / 60), Qt::blue}, {1, seconds(0, 2.2), Qt::yellow}}},
      {"a span starting after the project's start", cellZero, true, -1, {{3, seconds(1, 1), Qt::red}}},
  };
  const auto paintScene = [this](const Scene& scene, double offset) {
    return [this, scene, offset](QImage& frame, int i) {
      const double t = offset + i / 30.0;
      frame.fill(Qt::black);
      QPainter painter(&frame);
      for (const CellShown& cell : scene) {
        if (t < cell.until - 1e-9) painter.fillRect(cellPixels(cell.spot), cell.colour);
      }
      const QRect zero = cellPixels(0);
      painter.fillRect(zero.x(), zero.y() + (int(std::lround(t * 30)) * 5) % (zero.height() - 8), zero.width(), 8,
                       Qt::magenta);
    };
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString composites[2];
    for (const bool fast : {false, true}) {
      SCOPED_TRACE(fast ? "fast" : "full");
      project = createProject(4);
      ASSERT_TRUE(project);
      SBCompositeCells cells = SBCompositeCells::black({"0", "1", "2", "3"});
      for (const CellShown& cell : c.before) {
        const auto clip = project->clipAssetAtIndex(cell.spot);
        clip->setAudioURL(writeMicrophone(QStringLiteral("cell%1.m4a").arg(cell.spot), cell.until));
        clip->setDuration(cell.until);
        cells = cells.withTake(QString::number(cell.spot), MediaTime::withSeconds(cell.until, 600));
      }
      const QUrl composite = project->generateNewVideoURL();
      writeAsTheCameraDoes(composite.toLocalFile(), projectSeconds, projectSize(), paintScene(c.before, 0), {},
                           c.tagged ? cells.tags() : QVariantMap());
      project->setVideoURL(composite);
      project->setDuration(projectSeconds);
      if (c.erased >= 0) project->clipAssetAtIndex(c.erased)->eraseRecording();
      settle();
      Scene shown = c.before;
      testsupport::LogCapture log;
      for (const TakeInto& t : c.takes) {
        // The camera shows the composite around the take's cell, as its screen does.
        Scene seen = shown;
        seen.removeIf([&](const CellShown& cell) { return cell.spot == t.spot; });
        seen << CellShown{t.spot, t.colour, projectSeconds};
        const double start = t.span.start.seconds(), end = t.span.end().seconds();
        const QUrl camera =
            writeAsTheCameraDoes(path("camera.mov"), end - start + 0.1, projectSize(), paintScene(seen, start));
        const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), end - start);
        const MergeResult result = merge(take(t.spot, camera, microphone, fast, t.span), 120);
        ASSERT_FALSE(result.error) << result.message.toStdString();
        shown.removeIf([&](const CellShown& cell) { return cell.spot == t.spot; });
        shown << CellShown{t.spot, t.colour, end};
      }
      // Every composite a merge makes says what its cells show, so only the first one can be unknown.
      if (fast) {
        EXPECT_EQ(log.logged(QStringLiteral("does not say what its cells show")), !c.tagged);
      }
      composites[fast] = path(fast ? "fast.mov" : "full.mov");
      QFile::remove(composites[fast]);
      ASSERT_TRUE(QFile::copy(project->videoURL().toLocalFile(), composites[fast]));
    }
    const auto fullTimes = testsupport::probeFrameTimes(composites[false]);
    const auto fastTimes = testsupport::probeFrameTimes(composites[true]);
    ASSERT_EQ(fastTimes.size(), size_t(projectSeconds * 30)) << "every frame of the project, once";
    ASSERT_EQ(fullTimes.size(), fastTimes.size());
    for (size_t i = 0; i < fastTimes.size(); ++i) EXPECT_NEAR(fastTimes[i], fullTimes[i], 0.5 / 30) << "frame " << i;
    EXPECT_NEAR(testsupport::probeMediaFile(composites[true]).duration, projectSeconds, 0.001)
        << "the composite keeps its length";
    const auto full = testsupport::probeMediaFile(composites[false]);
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
}

TEST_F(SBVocalyneAssetMergeTest, AShapedTakeFillsItsWholeCellInAPresetScaledComposite) {
  project = SBVocalyneAsset::vocalyneAssetWithGrid(
      SBFrameFactory::frameWithIdentifier(QStringLiteral("272")).value_or(QVariantMap()));
  ASSERT_TRUE(project && project->isShapeCustomFrame());
  settle();
  const QSize composite =
      platform::media::ExportSession::presetOutputSize(platform::media::ExportPreset::preset1280x720, projectSize());
  ASSERT_NE(composite, projectSize());
  recordEarlierTake(0, 2, Qt::green, composite);
  // A full-frame take of the composite's size, as a take without captured-frame meta comes.
  const QUrl camera = writeCamera(QStringLiteral("camera.mov"), 1, Qt::red, composite);
  const MergeResult result =
      merge(take(1, camera, writeMicrophone(QStringLiteral("mic.m4a"), 1), false, seconds(0, 1)), 120);
  ASSERT_FALSE(result.error) << result.message.toStdString();

  const QString merged = project->videoURL().toLocalFile();
  const QSizeF dimension = project->dimension();
  const auto outline = [&](int spot) {
    return SBFrameFactory::generatePathForGrid(QStringLiteral("272-%1").arg(spot + 1), dimension)
        .value_or(QPainterPath());
  };
  // Points well inside a cell's shape, clear of the marker over each frame's top-left quarter.
  const auto pointsInside = [&](const QPainterPath& shape) {
    const double margin = dimension.width() * 0.03;
    const QRectF box = shape.boundingRect();
    QList<QPointF> points;
    for (double fy = 0.05; fy < 1; fy += 0.1) {
      for (double fx = 0.05; fx < 1; fx += 0.1) {
        const QPointF p(box.x() + fx * box.width(), box.y() + fy * box.height());
        const bool clear = shape.contains(p + QPointF(margin, 0)) && shape.contains(p - QPointF(margin, 0)) &&
                           shape.contains(p + QPointF(0, margin)) && shape.contains(p - QPointF(0, margin));
        const bool marked = p.x() < dimension.width() / 2 && p.y() < dimension.height() / 2;
        if (clear && !marked) points << QPointF(p.x() / dimension.width(), p.y() / dimension.height());
      }
    }
    return points;
  };
  const QList<QPointF> taken = pointsInside(outline(1));
  ASSERT_GE(taken.size(), 5);
  for (const QPointF& point : taken) {
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 0.5, point), Qt::red, 40))
        << "the take reaches every part of its shape, at " << point.x() << ", " << point.y();
  }
  for (const QPointF& point : pointsInside(outline(0))) {
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 0.5, point), Qt::green, 40))
        << "the other cell keeps the composite, at " << point.x() << ", " << point.y();
  }
}

TEST_F(SBVocalyneAssetMergeTest, TheFullMergeDrawsTheFirstTakeIntoItsCellOnly) {
  const QUrl camera = writeCamera(QStringLiteral("camera.mov"), 1, Qt::red, {96, 96});
  const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1);
  // How the camera screen saw the take: upright, filling the top-left cell.
  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.orientation = 1;
  const QRectF cell = project->clipAssetAtIndex(0)->frame();
  meta.recordingFrame = QRectF(cell.x(), project->dimension().height() - cell.bottom(), cell.width(), cell.height());
  meta.width = project->dimension().width();
  project->setRecordingMetadata(QVariantMap{{SBRecordingMetadata::capturedFrameMetaKey, meta.toDictionary()}});

  const MergeResult result = merge(take(0, camera, microphone, false, seconds(0, 1)), 120);
  ASSERT_FALSE(result.error) << result.message.toStdString();

  const QString composite = project->videoURL().toLocalFile();
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(composite);
  ASSERT_TRUE(probed.stream(QStringLiteral("video")));
  EXPECT_EQ(
      QSize(probed.stream(QStringLiteral("video"))->width, probed.stream(QStringLiteral("video"))->height),
      platform::media::ExportSession::presetOutputSize(platform::media::ExportPreset::preset1280x720, projectSize()));
  EXPECT_TRUE(testsupport::closeTo(colourAt(composite, 0.5, cellPoint(0)), Qt::red, 40))
      << colourAt(composite, 0.5, cellPoint(0)).name().toStdString()
      << colourAt(composite, 0.5, {0.1, 0.1}).name().toStdString()
      << colourAt(composite, 0.5, {0.4, 0.4}).name().toStdString();
  EXPECT_FALSE(testsupport::closeTo(colourAt(composite, 0.5, cellPoint(3)), Qt::red, 40)) << "only its own cell";
}

TEST_F(SBVocalyneAssetMergeTest, AFailedMergeChangesNothingAndASecondMergeOfTheProjectIsRefused) {
  recordEarlierTake(0, 2, Qt::green);
  const QUrl camera = QUrl::fromLocalFile(path(QStringLiteral("camera.mov")));
  testsupport::writeBytes(camera.toLocalFile(), "not a movie");
  const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1);
  const auto clip = project->clipAssetAtIndex(1);
  clip->setVolume(0.25);

  // While one take is being merged, a second merge of the project is refused at once.
  const QUrl running = writeCamera(QStringLiteral("running.mov"), 1, Qt::red, {64, 64});
  bool runningEnded = false;
  std::optional<platform::foundation::Error> refused;
  SBVocalyneAssetMerge::create(project)->applyRecordingMetadata(
      take(2, running, writeMicrophone(QStringLiteral("running.m4a"), 1), true, seconds(0, 1)),
      [&](const auto&, const QString&, double progress) { runningEnded |= progress >= 1.0; });
  EXPECT_TRUE(SBVocalyneAssetMerge::isMerging(*project));
  SBVocalyneAssetMerge::create(project)->applyRecordingMetadata(
      take(1, camera, microphone, false), [&](const auto& error, const QString&, double) { refused = error; });
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, int(SBRenderErrorCode::MergeInProgress));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return runningEnded; }));
  settle();
  const QUrl composite = project->videoURL();

  std::optional<platform::foundation::Error> firstError;
  QString firstMessage;
  bool firstEnded = false;
  SBVocalyneAssetMerge::create(project)->applyRecordingMetadata(
      take(1, camera, microphone, false), [&](const auto& error, const QString& message, double progress) {
        if (progress < 1.0) return;
        firstError = error, firstMessage = message, firstEnded = true;
      });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return firstEnded; }));
  settle();
  ASSERT_TRUE(firstError);
  EXPECT_EQ(firstMessage,
            QStringLiteral("merge video error %1 %2").arg(firstError->code).arg(firstError->description()));
  EXPECT_EQ(project->videoURL(), composite);
  EXPECT_TRUE(projecttest::exists(composite));
  EXPECT_TRUE(projecttest::exists(camera) && projecttest::exists(microphone)) << "kept for a retry or a discard";
  EXPECT_DOUBLE_EQ(clip->volume(), 0.25) << "a failed merge leaves the cell's sound settings";
  EXPECT_TRUE(clip->audioURL().isEmpty());
  EXPECT_FALSE(SBVocalyneAssetMerge::isMerging(*project));

  SBVocalyneAssetMerge::discardRecordingMetadata(take(1, camera, microphone, false));
  EXPECT_TRUE(projecttest::exists(camera) && projecttest::exists(microphone)) << "the store may still name them";
  project->setRecordingMetadata(std::nullopt);
  project->commit();
  EXPECT_FALSE(projecttest::exists(camera) || projecttest::exists(microphone)) << "gone with the save";
}

// A disk that fills up: no file of the process may grow beyond `bytes` while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(SBVocalyneAssetMergeTest, AWriteThatFailsMidStreamStopsTheMergeAndLeavesNothingBehind) {
  const QUrl camera = writeCamera(QStringLiteral("camera.mov"), 1, Qt::red, {64, 64});
  // Four seconds of plain PCM, three of them kept: the trimmed copy runs far past the limit, the cut camera
  // file does not.
  const QUrl microphone = QUrl::fromLocalFile(path(QStringLiteral("mic.wav")));
  platform::media::AudioWriterSettings wav;
  wav.fileType = platform::media::AudioFileType::WAV;
  wav.codec = platform::media::AudioCodec::LinearPCM;
  wav.sampleRate = 44100;
  wav.bitDepth = 16;
  testsupport::writeSineFile(microphone.toLocalFile(), wav, 4 * 44100);
  const auto clip = project->clipAssetAtIndex(1);
  settle();
  const QStringList before = mediaFiles();

  MergeResult result;
  {
    const FileSizeLimit diskFull(128 * 1024);
    result = merge(take(1, camera, microphone, true, seconds(0, 3)));
  }
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, int(SBRenderErrorCode::AudioWriteFailed));
  EXPECT_EQ(result.message,
            QStringLiteral("merge video error %1 %2").arg(result.error->code).arg(result.error->description()));
  EXPECT_EQ(mediaFiles(), before) << "neither the half-written audio nor the composite made for the take is left";
  EXPECT_TRUE(project->videoURL().isEmpty());
  EXPECT_TRUE(clip->audioURL().isEmpty());
  EXPECT_FALSE(SBVocalyneAssetMerge::isMerging(*project)) << "the editor can try again";
}

}  // namespace
