/*
 * Accepts takes with real media files and judges each merge by what it leaves on disk: decoded
 * colours, frames, lengths, sound and the files that remain. Most tests write a camera and a
 * microphone file, describe them with take(), run merge() to its end and then read the project and
 * its clips. Colour tells the sources apart: red is the new take, green the earlier composite,
 * black a cell with nothing to show. Fast takes are checked for frames copied without a second
 * encode, full merges for their drawing and size, and failed or refused merges for changing
 * nothing.
 */
#include "platform/media/ExportSession.h"
#include "platform/media/ImageGenerator.h"
#include "studio/composition/QXVideoCompositorFilter.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/render/SBCompositeCells.h"
#include "studio/render/SBRenderError.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaProbe.h"

#include <QDirIterator>
#include <QFile>

#include <sys/resource.h>
#include <csignal>

using namespace rendertest;

namespace {

class SBVocalyneAssetMergeTest : public RenderTest {
 protected:
  // The media files under the home folder: takes, composites and anything half written.
  QStringList mediaFiles() const {
    // Partial files are listed too, so that a before and after comparison also catches output that
    // was begun and never finished.
    QStringList files;
    QDirIterator it(home.path(),
                    {QStringLiteral("*.mov"), QStringLiteral("*.wav"), QStringLiteral("*.m4a"), QStringLiteral("*.caf"),
                     QStringLiteral("*.partial")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    // A directory is walked in no fixed order; sorting lets two lists be compared with ==.
    files.sort();
    return files;
  }
  // A one-second camera take, its stream tagged with `takeColours`, into the last cell of a
  // three-second composite: the take's frames land in the composite bit for bit, tagged as
  // the take is, and the tail follows.
  void joinsAFastTakeUnchanged(const platform::media::ColorAttachments& takeColours);
  // A file without a sample rate counts as 0 seconds, which avoids the division and misses any
  // real expected length.
  static double audioSeconds(const QUrl& url) {
    const testsupport::AudioFile file = testsupport::readAudioFile(url.toLocalFile());
    return file.sampleRate > 0 ? file.signal.frames() / file.sampleRate : 0;
  }
};

// The files last 3 seconds and the span 2, so a cut shows in every length checked. The camera file
// is 64 by 64, unlike the project, so the composite's width tells whether it is the camera file or
// a rendered picture.
TEST_F(SBVocalyneAssetMergeTest, TheFirstFastTakeIsTheCutCameraFileAndProgressWaitsAtNineTenthsForValidation) {
  const QUrl camera = writeCamera(QStringLiteral("camera.mov"), 3, Qt::red, {64, 64});
  const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 3);
  const auto clip = project->clipAssetAtIndex(1);
  // Set away from 1.0 so that the reset by the new take can be seen further down.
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

  // The lines below read the last report and the one before it, so two are needed. The loop then
  // leaves out the final 1.0 and holds the rest to 0.9 at most.
  ASSERT_GE(result.progress.size(), 2);
  EXPECT_DOUBLE_EQ(result.progress.back(), 1.0);
  EXPECT_DOUBLE_EQ(result.progress[result.progress.size() - 2], 0.9);
  for (double progress : result.progress.mid(0, result.progress.size() - 1)) EXPECT_LE(progress, 0.9);
}

// Each case takes a span out of six-second files. With a 0.2 s lead and the start time given, the
// sound must begin 0.2 s into the microphone file and still last 2 s. The span from 5 s keeps 1 s
// and marks the clip as appended, and the span of all 6 s must store the recorded bytes as they
// are.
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
    // The start time is given only in the case with a lead; the other two cover metadata that
    // lacks the key.
    if (c.audioStartGiven) {
      metadata.insert(SBRecordingMetadata::recordedAudioStartTimeKey,
                      platform::media::dictionaryFromTime(MediaTime::withSeconds(c.audioLead, 1000000000)));
    }
    // Read before the merge, because a stored take's microphone file is removed.
    QFile recorded(microphone.toLocalFile());
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QByteArray recordedBytes = recorded.readAll();
    recorded.close();
    const MergeResult result = merge(metadata);
    ASSERT_FALSE(result.error) << result.message.toStdString();
    const auto clip = project->clipAssetAtIndex(2);
    QFile stored(clip->audioURL().toLocalFile());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // Compares two truth values, so it works both ways: a cut sound must differ from the
    // recording, and an uncut one must equal it.
    EXPECT_EQ(stored.readAll() == recordedBytes, c.untouched) << "encoded once more only when cut";
    EXPECT_FALSE(projecttest::exists(microphone));
    const testsupport::AudioFile kept = testsupport::readAudioFile(clip->audioURL().toLocalFile());
    EXPECT_NEAR(kept.signal.frames() / kept.sampleRate, c.keptAudio, 0.03);
    // The loudness window starts 10 ms in, at sample 441 for 44100 Hz. Had the 0.2 s of silence
    // been kept, the window would lie inside it and fall below the limit.
    const int tenMs = int(kept.sampleRate / 100);
    EXPECT_GT(testsupport::rmsDb(kept.signal.channels[0], tenMs, 3 * tenMs), -15) << "the take's sound from its start";
    EXPECT_EQ(clip->hasAppendRecording(), c.appended);
  }
}

TEST_F(SBVocalyneAssetMergeTest, AShorterFastTakeRecordedAgainGetsTheCompositesTailWithItsWholeCellBlack) {
  // A full merge leaves the composite at its preset's size, smaller than the project.
  const QSize presetScaled =
      platform::media::ExportSession::presetOutputSize(platform::media::ExportPreset::preset1280x720, projectSize());
  // If the preset gave the project's own size, the second round would only repeat the first.
  ASSERT_NE(presetScaled, projectSize());
  for (const QSize composite : {projectSize(), presetScaled}) {
    SCOPED_TRACE(composite.width());
    // Cells 0 and 3 both hold 3 s, and the new take in cell 3 lasts 1 s. The time 2.0 used below
    // therefore lies in the tail, where cell 3 must have turned black and the others stay green.
    recordEarlierTake(0, 3, Qt::green, composite);
    recordEarlierTake(3, 3, Qt::green, composite);
    const QUrl camera = writeCamera(QStringLiteral("camera.mov"), 1, Qt::red);
    const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1);

    // Read after the earlier takes, which set the length, and before the merge that must not
    // change it.
    const double projectDuration = project->duration();
    const MergeResult result = merge(take(3, camera, microphone, true, seconds(0, 1)), 120);
    ASSERT_FALSE(result.error) << result.message.toStdString();

    const QString merged = project->videoURL().toLocalFile();
    EXPECT_NEAR(testsupport::probeMediaFile(merged).duration, 3.0, 0.1);
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 0.5, cellPoint(3)), Qt::red, 40)) << "the take";
    // Opposite corners of the cell are probed: a black area placed or scaled for the wrong
    // composite size would leave green at one of them.
    for (const double corner : {0.1, 0.9}) {
      EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 2.0, cellPoint(3, corner)), Qt::black, 40))
          << "its cell after it, at " << corner;
    }
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 2.0, cellPoint(1)), Qt::green, 40)) << "the other cells";
    EXPECT_DOUBLE_EQ(project->clipAssetAtIndex(3)->duration(), 1.0);
    EXPECT_DOUBLE_EQ(project->duration(), projectDuration) << "a later take leaves the project's length alone";
  }
}

// Whatever colour description the composite and the take carry (a full render of untagged
// takes tags the composite with sRGB's transfer), the take is joined to the tail unchanged.
TEST_F(SBVocalyneAssetMergeTest, AFastTakeIsJoinedToTheTailWithoutEncodingItAgain) {
  using platform::media::ColorAttachments;
  // The two descriptions differ only in the middle value, the transfer, so a mismatch between
  // composite and take comes down to that one tag.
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
    // This gives the project a composite to name. The next call overwrites that file in place with
    // camera-like encoding, the case's colours and cell 3 black, and the project still points to
    // it.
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
    // Set in each round because the project is carried over from one case to the next; 0 stands
    // for no filter here.
    project->setFilterTypePerm(c.filter);
    recordEarlierTake(0, 3, Qt::green);
    writeCameraAsTheCameraDoes(project->videoURL().toLocalFile(), 3, Qt::green, projectSize(), {}, cellPixels(3));
    const QUrl camera = c.writtenByTheCamera ? writeCameraAsTheCameraDoes(path("camera.mov"), 1, Qt::red, projectSize())
                                             : writeCamera(QStringLiteral("camera.mov"), 1, Qt::red);
    const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1);
    // The capture begins after the setup, so only lines logged from the accept onwards can satisfy
    // the check.
    testsupport::LogCapture log;
    const MergeResult result = merge(take(3, camera, microphone, true, seconds(0, 1)), 120);
    ASSERT_FALSE(result.error) << result.message.toStdString();
    EXPECT_TRUE(log.logged(QString::fromLatin1(c.logged))) << log.messages().join('\n').toStdString();
    const QString merged = project->videoURL().toLocalFile();
    const QColor taken = colourAt(merged, 0.5, cellPoint(3)), kept = colourAt(merged, 2.0, cellPoint(1));
    // This holds with the filter too: greyscale takes the hue from red and green but leaves them
    // with different brightness.
    EXPECT_FALSE(testsupport::closeTo(taken, kept, 20)) << "the take in its cell, the composite around it";
    // Under the greyscale filter neither cell keeps its colour, so the exact colours are compared
    // only in the case without one.
    if (!c.filter) {
      EXPECT_TRUE(testsupport::closeTo(taken, Qt::red, 40));
      EXPECT_TRUE(testsupport::closeTo(kept, Qt::green, 40));
    }
  }
}

// Expects the caller to have left a three-second composite at the project's size, green with cell
// 3 black. A failed ASSERT returns from this helper only, so the caller's loop goes on to its next
// case.
void SBVocalyneAssetMergeTest::joinsAFastTakeUnchanged(const platform::media::ColorAttachments& takeColours) {
  const QUrl camera = writeCameraAsTheCameraDoes(path("camera.mov"), 1, Qt::red, projectSize(), takeColours);
  const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1);
  // The merge takes the camera file over; a copy stays to compare with.
  const QString reference = path("camera-reference.mov");
  // QFile::copy does not overwrite, so the copy left by an earlier case has to go first.
  QFile::remove(reference);
  ASSERT_TRUE(QFile::copy(camera.toLocalFile(), reference));
  testsupport::LogCapture log;
  const MergeResult result = merge(take(3, camera, microphone, true, seconds(0, 1)), 120);
  ASSERT_FALSE(result.error) << result.message.toStdString();
  EXPECT_FALSE(log.logged(QStringLiteral("encoded once more"))) << "the join needed no second encode";

  const QString merged = project->videoURL().toLocalFile();
  const auto probed = testsupport::probeMediaFile(merged);
  ASSERT_TRUE(probed.stream("video"));
  // A fallback to a full render would show here as well, since that writes the preset's size.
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
  // Both times lie inside the one-second take, and at 600 units a second they are exact: 120 and
  // 420 units.
  for (const double at : {0.2, 0.7}) {
    const auto time = platform::media::MediaTime::withSeconds(at, 600);
    const QImage expected = takeFrames.copyImageAtTime(time, nullptr, nullptr);
    ASSERT_FALSE(expected.isNull());
    // Whole pictures are compared, not just cell 3: while the take lasts, the composite's frame is
    // the camera's frame in full. A second lossy encode would be expected to alter some pixels.
    EXPECT_EQ(mergedFrames.copyImageAtTime(time, nullptr, nullptr), expected) << at << " s";
  }
  // The take ends at 1 s, so 2.0 reads the tail: the other cells as they were, and the take's own
  // cell black.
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
    // The tags say how long each cell shows a take: cells 0 to 2 for the full 4 s, cell 3 for 2.4
    // s or for 0 when it is empty.
    const auto cells = SBCompositeCells::black({"0", "1", "2", "3"})
                           .withTake("0", MediaTime(4, 1))
                           .withTake("1", MediaTime(4, 1))
                           .withTake("2", MediaTime(4, 1))
                           .withTake("3", MediaTime::withSeconds(c.earlierTake, 600))
                           .tags(project->identifier());
    // The picture has to agree with the tags: an empty cell is painted black, while the null
    // rectangle leaves the whole frame green.
    writeCameraAsTheCameraDoes(composite, 4, Qt::green, projectSize(), {}, c.earlierTake > 0 ? QRect() : cellPixels(3),
                               cells);
    // The composite is copied before the merge, which puts a new file in its place, so that its
    // frames can still be compared afterwards.
    const QString reference = path("composite-reference.mov");
    QFile::remove(reference);
    ASSERT_TRUE(QFile::copy(composite, reference));
    const QUrl camera = writeCameraAsTheCameraDoes(path("camera.mov"), 1.5, Qt::red, projectSize());
    const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1.5);

    testsupport::LogCapture log;
    const MergeResult result = merge(take(3, camera, microphone, true, seconds(0, 1.5)), 120);
    ASSERT_FALSE(result.error) << result.message.toStdString();
    // Either phrase would mean that the accept had fallen back to encoding more than the short
    // stretch up to the key frame.
    EXPECT_FALSE(log.logged(QStringLiteral("once more")) || log.logged(QStringLiteral("rendered again")))
        << log.messages().join('\n').toStdString();

    const QString merged = project->videoURL().toLocalFile();
    EXPECT_NEAR(testsupport::probeMediaFile(merged).duration, 4.0, 0.1);
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, 0.5, cellPoint(3)), Qt::red, 40)) << "the take";
    // The middle of the rendered stretch: 1.75 s for the empty cell and 2.25 s for the recorded
    // one. The second lies before 2.4 s, where the earlier take would still show if it were not
    // blacked out.
    const double changed = (1.5 + c.keptFrom) / 2;
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, changed, cellPoint(3)), Qt::black, 40))
        << "its cell after it, rendered";
    EXPECT_TRUE(testsupport::closeTo(colourAt(merged, changed, cellPoint(0)), Qt::green, 40)) << "the other cells";
    const auto before = platform::media::Asset::open(reference, nullptr);
    const auto after = platform::media::Asset::open(merged, nullptr);
    ASSERT_TRUE(before && after);
    platform::media::ImageGenerator beforeFrames(before), afterFrames(after);
    // Samples just after the key frame, half a second after it and near the end: 2.1, 2.5 and 3.9
    // s in the first case, 3.1, 3.5 and 3.9 s in the second.
    for (const double at : {c.keptFrom + 0.1, c.keptFrom + 0.5, 3.9}) {
      const auto time = platform::media::MediaTime::withSeconds(at, 600);
      const QImage expected = beforeFrames.copyImageAtTime(time, nullptr, nullptr);
      ASSERT_FALSE(expected.isNull());
      EXPECT_EQ(afterFrames.copyImageAtTime(time, nullptr, nullptr), expected) << "copied unchanged at " << at << " s";
    }
  }
}

// Cells of this frame are shapes rather than rectangles, so one probe in the middle proves little.
// The test spreads points over each shape's outline and expects red throughout the taken cell and
// green throughout the other.
TEST_F(SBVocalyneAssetMergeTest, AShapedTakeFillsItsWholeCellInAPresetScaledComposite) {
  project = SBVocalyneAsset::vocalyneAssetWithGrid(
      SBFrameFactory::frameWithIdentifier(QStringLiteral("272")).value_or(QVariantMap()));
  ASSERT_TRUE(project && project->isShapeCustomFrame());
  settle();
  const QSize composite =
      platform::media::ExportSession::presetOutputSize(platform::media::ExportPreset::preset1280x720, projectSize());
  // The take has to be scaled between two different sizes for this test to mean anything.
  ASSERT_NE(composite, projectSize());
  recordEarlierTake(0, 2, Qt::green, composite);
  // A full-frame take of the composite's size, as a take without captured-frame meta comes.
  const QUrl camera = writeCamera(QStringLiteral("camera.mov"), 1, Qt::red, composite);
  const MergeResult result =
      merge(take(1, camera, writeMicrophone(QStringLiteral("mic.m4a"), 1), false, seconds(0, 1)), 120);
  ASSERT_FALSE(result.error) << result.message.toStdString();

  const QString merged = project->videoURL().toLocalFile();
  const QSizeF dimension = project->dimension();
  // Spots count from 0 and the outline names from 1, so spot 1 asks for "272-2". An unknown name
  // gives an empty path, which yields no points.
  const auto outline = [&](int spot) {
    return SBFrameFactory::generatePathForGrid(QStringLiteral("272-%1").arg(spot + 1), dimension)
        .value_or(QPainterPath());
  };
  // Points well inside a cell's shape, clear of the marker over each frame's top-left quarter.
  const auto pointsInside = [&](const QPainterPath& shape) {
    // A point counts only if the places 3 percent of the project's width to its left, right, top
    // and bottom are inside the shape too. This keeps the probes off the edges, where scaling and
    // compression blend neighbouring colours.
    const double margin = dimension.width() * 0.03;
    const QRectF box = shape.boundingRect();
    QList<QPointF> points;
    // Ten steps each way, from 0.05 to 0.95 of the bounding box, give 100 candidates before the
    // shape and the marker rule some out.
    for (double fy = 0.05; fy < 1; fy += 0.1) {
      for (double fx = 0.05; fx < 1; fx += 0.1) {
        const QPointF p(box.x() + fx * box.width(), box.y() + fy * box.height());
        const bool clear = shape.contains(p + QPointF(margin, 0)) && shape.contains(p - QPointF(margin, 0)) &&
                           shape.contains(p + QPointF(0, margin)) && shape.contains(p - QPointF(0, margin));
        const bool marked = p.x() < dimension.width() / 2 && p.y() < dimension.height() / 2;
        // Returned as fractions of the project's size, because colourAt reads a composite whose
        // pixel size is different.
        if (clear && !marked) points << QPointF(p.x() / dimension.width(), p.y() / dimension.height());
      }
    }
    return points;
  };
  const QList<QPointF> taken = pointsInside(outline(1));
  // Without this, an empty or tiny outline would let the loop below pass with almost nothing
  // checked.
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
  // The recording frame counts its y from the bottom edge, the cell from the top. In a project
  // 1000 high, a cell from 0 to 500 gets y = 1000 - 500 = 500.
  meta.recordingFrame = QRectF(cell.x(), project->dimension().height() - cell.bottom(), cell.width(), cell.height());
  meta.width = project->dimension().width();
  // Stored on the project before the take is described and merged, so that the full merge can find
  // how the camera framed it.
  project->setRecordingMetadata(QVariantMap{{SBRecordingMetadata::capturedFrameMetaKey, meta.toDictionary()}});

  const MergeResult result = merge(take(0, camera, microphone, false, seconds(0, 1)), 120);
  ASSERT_FALSE(result.error) << result.message.toStdString();

  const QString composite = project->videoURL().toLocalFile();
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(composite);
  ASSERT_TRUE(probed.stream(QStringLiteral("video")));
  // A full merge writes the preset's size, not the project's, unlike the fast join.
  EXPECT_EQ(
      QSize(probed.stream(QStringLiteral("video"))->width, probed.stream(QStringLiteral("video"))->height),
      platform::media::ExportSession::presetOutputSize(platform::media::ExportPreset::preset1280x720, projectSize()));
  // On a failure the colours at the cell's probe point and at two fixed places are printed, which
  // helps to see where the take was drawn instead.
  EXPECT_TRUE(testsupport::closeTo(colourAt(composite, 0.5, cellPoint(0)), Qt::red, 40))
      << colourAt(composite, 0.5, cellPoint(0)).name().toStdString()
      << colourAt(composite, 0.5, {0.1, 0.1}).name().toStdString()
      << colourAt(composite, 0.5, {0.4, 0.4}).name().toStdString();
  EXPECT_FALSE(testsupport::closeTo(colourAt(composite, 0.5, cellPoint(3)), Qt::red, 40)) << "only its own cell";
}

// Three merges run on one project: a good one, a second refused while the first is under way, and
// one that fails on an unreadable camera file. Only the good one may change the project, and the
// failed take's files must last until the store has let go of them.
TEST_F(SBVocalyneAssetMergeTest, AFailedMergeChangesNothingAndASecondMergeOfTheProjectIsRefused) {
  recordEarlierTake(0, 2, Qt::green);
  const QUrl camera = QUrl::fromLocalFile(path(QStringLiteral("camera.mov")));
  testsupport::writeBytes(camera.toLocalFile(), "not a movie");
  const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 1);
  const auto clip = project->clipAssetAtIndex(1);
  // Set before the merges, so that a failed one that resets sound settings too early would be
  // noticed.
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
  // The event loop has not run since the call, so the refusal must have come from within it.
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, int(SBRenderErrorCode::MergeInProgress));
  // The first merge has to end before the next begins, or that one would be refused as well
  // instead of failing on its file.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return runningEnded; }));
  settle();
  // Taken after the good merge, so this is the state that the failing one must leave alone.
  const QUrl composite = project->videoURL();

  std::optional<platform::foundation::Error> firstError;
  QString firstMessage;
  bool firstEnded = false;
  SBVocalyneAssetMerge::create(project)->applyRecordingMetadata(
      take(1, camera, microphone, false), [&](const auto& error, const QString& message, double progress) {
        // Reports below 1.0 are progress only; the one at 1.0 ends the merge and carries the error
        // if there is one.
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
  // Cell 1 has never had a take stored, so any sound here would come from the failed merge.
  EXPECT_TRUE(clip->audioURL().isEmpty());
  EXPECT_FALSE(SBVocalyneAssetMerge::isMerging(*project));

  // Discarding alone deletes nothing. The files go only when the metadata is cleared and that
  // change is committed, so a stored project never names a deleted take.
  SBVocalyneAssetMerge::discardRecordingMetadata(take(1, camera, microphone, false));
  EXPECT_TRUE(projecttest::exists(camera) && projecttest::exists(microphone)) << "the store may still name them";
  project->setRecordingMetadata(std::nullopt);
  project->commit();
  EXPECT_FALSE(projecttest::exists(camera) || projecttest::exists(microphone)) << "gone with the save";
}

// A disk that fills up: no file of the process may grow beyond `bytes` while it lives.
class FileSizeLimit {
 public:
  // The limit covers the whole process, so an instance should live just as long as the write that
  // has to fail. The default action of SIGXFSZ ends the process, which is why the signal is
  // ignored before the limit is lowered.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    // Undone in reverse: the old limit returns first, so the signal is still ignored while the low
    // limit applies.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

// The sound is what breaks the limit: 3 s at 44100 samples of 2 bytes is 264600 bytes even for one
// channel, against a limit of 131072.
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
  // The source is itself larger than the limit, so it has to be written before the limit is set.
  testsupport::writeSineFile(microphone.toLocalFile(), wav, 4 * 44100);
  const auto clip = project->clipAssetAtIndex(1);
  settle();
  // Listed once the camera and microphone files exist, so an equal list afterwards also proves
  // that both were kept.
  const QStringList before = mediaFiles();

  MergeResult result;
  {
    // The inner block ends the limit before the checks run, so that they and any log output can
    // write freely again.
    const FileSizeLimit diskFull(128 * 1024);
    result = merge(take(1, camera, microphone, true, seconds(0, 3)));
  }
  ASSERT_TRUE(result.error);
  // The code shows which step failed: the sound's write, and not the cut of the camera file.
  EXPECT_EQ(result.error->code, int(SBRenderErrorCode::AudioWriteFailed));
  EXPECT_EQ(result.message,
            QStringLiteral("merge video error %1 %2").arg(result.error->code).arg(result.error->description()));
  EXPECT_EQ(mediaFiles(), before) << "neither the half-written audio nor the composite made for the take is left";
  EXPECT_TRUE(project->videoURL().isEmpty());
  EXPECT_TRUE(clip->audioURL().isEmpty());
  // The mark that a merge is running must be cleared on this path too, or later accepts of the
  // project would be refused.
  EXPECT_FALSE(SBVocalyneAssetMerge::isMerging(*project)) << "the editor can try again";
}

}  // namespace
