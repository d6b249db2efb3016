/*
 * Renders small projects to real media files and probes what lands on disk: size, codec, duration,
 * pitch and level, or the entries of an archive. Typically a test records a take into the working
 * project, starts a render and spins the run loop until a callback reports progress 1.0, which
 * marks the end for failure as well as success. The first fixture folds the two common callback
 * shapes into one result value; the second builds a 16:9 project so that single pixels at cell
 * edges can be compared.
 */
#include "platform/media/ExportSession.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/composition/SBVideoExportSession.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBMediaVideoInspector.h"
#include "studio/render/SBRenderError.h"
#include "studio/render/SBVocalyneRenderer.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/ZipProbe.h"

using namespace rendertest;
using platform::foundation::Error;

namespace {

class SBVocalyneRendererTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The inspector is static state of SBVocalyneAsset, so it would outlive this fixture if
    // TearDown did not reset it.
    SBVocalyneAsset::setVideoInspector(std::make_shared<SBMediaVideoInspector>());
    // No render call here is given a project, so the tests make sense only while the working
    // project is the one the fixture edits.
    ASSERT_EQ(SBVocalyneAsset::workingVocalyneAsset(), project);
  }
  void TearDown() override {
    SBVocalyneAsset::setVideoInspector(nullptr);
    RenderTest::TearDown();
  }

  struct Rendered {
    QImage thumbnail;
    std::optional<Error> error;
    QList<double> progress;
  };
  // Waits for the render's last call.
  template <typename Start>
  Rendered wait(Start start, double timeout = 120) {
    Rendered rendered;
    bool ended = false;
    start([&](const QImage& thumbnail, const std::optional<Error>& error, double progress) {
      rendered.progress << progress;
      if (progress < 1.0) return;
      rendered.thumbnail = thumbnail, rendered.error = error, ended = true;
    });
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one. After a timeout the result carries no error, so this failure is what fails the
    // test.
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return ended; }, timeout));
    return rendered;
  }
  Rendered shareable(const QUrl& output, std::optional<QUrl> source = {}) {
    return wait([&](SBVocalyneRenderer::ThumbnailCompletion done) {
      renderer->renderVideoAtURL(output, std::nullopt, source, done);
    });
  }
  Rendered withProgress(std::function<void(SBVocalyneRenderer::ProgressCompletion)> start) {
    return wait([&](auto done) {
      // `done` is captured by copy, since the render goes on calling it from the run loop after
      // this lambda has returned.
      start([done](const std::optional<Error>& error, double progress) { done({}, error, progress); });
    });
  }
  QUrl output(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

  std::shared_ptr<SBVocalyneRenderer> renderer = SBVocalyneRenderer::create();
};

TEST_F(SBVocalyneRendererTest, TheShareableRenderIsSizedByTheAspectAndLastsTheRecordedDuration) {
  struct Case {
    QSize composite;
    QSize expected;
  };
  // All three sizes are the largest of their aspect within 1280 x 960. For 160 x 200 the factors
  // are 8 and 4.8; the smaller wins and gives 768 x 960, while 320 x 180 is held by its width at
  // factor 4.
  const Case cases[] = {{{160, 200}, {768, 960}}, {{320, 180}, {1280, 720}}, {{200, 200}, {960, 960}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.width());
    recordEarlierTake(0, 3, Qt::blue, c.composite);
    project->clipAssetAtIndex(0)->setDuration(2);  // the composite runs longer than the recording
    // The cases share one path, so from the second on the render has to replace a finished file;
    // the size check would expose a stale one.
    const QUrl file = output(QStringLiteral("share.mp4"));
    const Rendered rendered = shareable(file);
    ASSERT_FALSE(rendered.error) << rendered.error->description().toStdString();

    const testsupport::ProbedFile probed = testsupport::probeMediaFile(file.toLocalFile());
    const testsupport::ProbedStream* video = probed.stream(QStringLiteral("video"));
    const testsupport::ProbedStream* audio = probed.stream(QStringLiteral("audio"));
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(QSize(video->width, video->height), c.expected);
    EXPECT_EQ(video->codecName, QStringLiteral("h264"));
    EXPECT_EQ(video->profile, QStringLiteral("Main"));
    // Only a ceiling of 3,000,000, because a plain blue picture may need far fewer bits than the
    // target rate. Audio gets a band instead: 102,400 to 153,600.
    EXPECT_LE(video->bitRate, 2500000 * 1.2);
    EXPECT_EQ(audio->codecName, QStringLiteral("aac"));
    EXPECT_EQ(audio->sampleRate, 44100);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_NEAR(audio->bitRate, 128000, 128000 * 0.2);
    EXPECT_NEAR(probed.duration, 2.0, 0.1);
    EXPECT_TRUE(probed.movieHeaderFirst);
    // The thumbnail keeps the composite's own size, such as 160 x 200 beside a 768 x 960 video.
    EXPECT_EQ(rendered.thumbnail.size(), c.composite) << "the first frame as composed";
    for (double tick : rendered.progress.mid(0, rendered.progress.size() - 1)) EXPECT_LE(tick, 0.99);
  }
}

TEST_F(SBVocalyneRendererTest, MissingSourcesAndACancelEndWithTheRenderError) {
  const QUrl file = output(QStringLiteral("share.mp4"));
  const Rendered noVideo = shareable(file);
  ASSERT_TRUE(noVideo.error);
  EXPECT_EQ(noVideo.error->domain, QStringLiteral("co.sonbrix.vocalyne"));
  EXPECT_EQ(noVideo.error->code, -1);
  // One call carries both the error and 1.0, with no tick before it; `wait` depends on that 1.0 to
  // end after a failure.
  EXPECT_EQ(noVideo.progress, QList<double>{1.0});
  const Rendered noRendered = withProgress([&](auto done) {
    renderer->renderHDVideoAtURLFromRenderVideoURL(file, output(QStringLiteral("missing.mp4")), done);
  });
  ASSERT_TRUE(noRendered.error);

  recordEarlierTake(0, 2, Qt::blue);
  const Rendered cancelled = wait([&](SBVocalyneRenderer::ThumbnailCompletion done) {
    renderer->renderVideoAtURL(file, std::nullopt, std::nullopt, done);
    // Starting and cancelling within one call leaves the run loop no turn in between. The session
    // must therefore exist as soon as the start returns and be gone as soon as the cancel returns,
    // while the callback still has to deliver its final error.
    ASSERT_TRUE(renderer->exportSession());
    renderer->cancelRenderVideo();
    EXPECT_FALSE(renderer->exportSession());
  });
  ASSERT_TRUE(cancelled.error);
  EXPECT_EQ(cancelled.error->code, -1);
  EXPECT_FALSE(QFile::exists(file.toLocalFile()));
}

// The results are square although the presets are wide: 960 x 540 leaves room for 540 x 540, the
// 1080p preset ends at 960 rather than 1080, and the re-encode of the shared file ends at 720.
TEST_F(SBVocalyneRendererTest, PresetRendersAndTheReEncodeUseThePresetSizes) {
  recordEarlierTake(0, 1, Qt::blue);
  struct Case {
    const char* name;
    std::function<void(const QUrl&, SBVocalyneRenderer::ProgressCompletion)> render;
    QSize expected;
  };
  // Rendered first because the re-encode case reads it, and under its own name because the loop
  // writes each result to preset.mp4.
  const QUrl shared = output(QStringLiteral("shared.mp4"));
  ASSERT_FALSE(shareable(shared).error);
  const Case cases[] = {
      {"960x540",
       [&](const QUrl& out, auto done) {
         renderer->renderHDVideoAtURL(out, platform::media::ExportPreset::preset960x540, std::nullopt, done);
       },
       {540, 540}},
      {"1080p",
       [&](const QUrl& out, auto done) {
         renderer->renderHDVideoAtURL(out, platform::media::ExportPreset::preset1920x1080, std::nullopt, done);
       },
       {960, 960}},
      {"re-encode",
       [&](const QUrl& out, auto done) { renderer->renderHDVideoAtURLFromRenderVideoURL(out, shared, done); },
       {720, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QUrl file = output(QStringLiteral("preset.mp4"));
    const Rendered rendered = withProgress([&](auto done) { c.render(file, done); });
    ASSERT_FALSE(rendered.error);
    const testsupport::ProbedFile probed = testsupport::probeMediaFile(file.toLocalFile());
    ASSERT_TRUE(probed.stream(QStringLiteral("video")) && probed.stream(QStringLiteral("audio")));
    EXPECT_EQ(QSize(probed.stream(QStringLiteral("video"))->width, probed.stream(QStringLiteral("video"))->height),
              c.expected);
    EXPECT_NEAR(probed.duration, 1.0, 0.1);
  }
}

TEST_F(SBVocalyneRendererTest, TheInstagramRenderLastsAtMostSixtySeconds) {
  // A rendered video of 61 s with sound, small so that it is quick to make.
  const QUrl silent = writeCamera(QStringLiteral("long.mov"), 61, Qt::blue, {64, 64});
  const QUrl sound = writeMicrophone(QStringLiteral("long.m4a"), 61);
  const QString source = path(QStringLiteral("rendered.mov"));
  ASSERT_TRUE(testsupport::muxTracks({silent.toLocalFile(), sound.toLocalFile()}, source, "mov"));
  const QUrl file = output(QStringLiteral("instagram.mov"));
  const Rendered rendered = wait([&](SBVocalyneRenderer::ThumbnailCompletion done) {
    renderer->renderIGVideoAtURL(file, QUrl::fromLocalFile(source), done);
  });
  ASSERT_FALSE(rendered.error) << rendered.error->description().toStdString();
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(file.toLocalFile());
  // One second of the 61 has to go; the tolerance of 0.1 is too small for an untrimmed copy to
  // pass.
  EXPECT_NEAR(probed.duration, 60.0, 0.1);
  EXPECT_TRUE(probed.stream(QStringLiteral("audio")));
  EXPECT_FALSE(rendered.thumbnail.isNull());
}

TEST_F(SBVocalyneRendererTest, MixedAudioIsAacAt44kHzOrLosslessAt96kHz) {
  // Set before recording so that the take has this rate. It equals neither output rate, so both
  // the 44,100 and the 96,000 case have to resample.
  audioRate = 48000;
  recordEarlierTake(0, 1, Qt::blue);
  struct Case {
    bool lossless;
    QString codec;
    int rate;
    int bits;
  };
  for (const Case& c : {Case{false, QStringLiteral("aac"), 44100, 0}, Case{true, QStringLiteral("alac"), 96000, 24}}) {
    SCOPED_TRACE(c.codec.toStdString());
    const QUrl file = output(QStringLiteral("audio.m4a"));
    const Rendered rendered = withProgress([&](auto done) { renderer->renderAudioToURL(file, c.lossless, done); });
    ASSERT_FALSE(rendered.error);
    const testsupport::ProbedFile probed = testsupport::probeMediaFile(file.toLocalFile());
    ASSERT_TRUE(probed.stream(QStringLiteral("audio")));
    EXPECT_FALSE(probed.stream(QStringLiteral("video")));
    EXPECT_EQ(probed.stream(QStringLiteral("audio"))->codecName, c.codec);
    EXPECT_EQ(probed.stream(QStringLiteral("audio"))->sampleRate, c.rate);
    EXPECT_EQ(probed.stream(QStringLiteral("audio"))->channels, 2);
    if (c.lossless) {
      EXPECT_EQ(probed.stream(QStringLiteral("audio"))->bitsPerRawSample, c.bits);
    }
    EXPECT_NEAR(probed.duration, 1.0, 0.05);
    const testsupport::AudioFile mixed = testsupport::readAudioFile(file.toLocalFile());
    // Measures the middle 60 percent, 8820 to 35280 at 44,100 Hz, to stay clear of what encoding
    // does to the start and end of a stream.
    const int from = int(mixed.sampleRate * 0.2), to = int(mixed.sampleRate * 0.8);
    // Samples taken at 48,000 Hz but labelled 44,100 would sound at 440 * 44100 / 48000 = 404.25
    // Hz, far outside the tolerance of 2.
    EXPECT_NEAR(testsupport::measuredFrequency(mixed.signal.channels[0], mixed.sampleRate, from, to), 440, 2)
        << "the take's tone at its own pitch";
    // Compares the same stretch of time in both files, so each uses its own rate for the bounds;
    // the take's run from 9600 to 38400.
    EXPECT_NEAR(testsupport::rmsDb(mixed.signal.channels[0], from, to),
                testsupport::rmsDb(
                    testsupport::readAudioFile(project->clipAssetAtIndex(0)->filteredStereoAudioURL().toLocalFile())
                        .signal.channels[0],
                    int(audioRate * 0.2), int(audioRate * 0.8)),
                0.1)
        << "resampling keeps the level";
  }
}

TEST_F(SBVocalyneRendererTest, TheMultitrackArchiveHoldsEachTakeFileOnceInTheClipsOrderEvenWhenAllAreMuted) {
  // The third cell is recorded before the first, so an archive in recording order would put the
  // wrong take into clip1.m4a.
  recordEarlierTake(2, 1, Qt::blue);
  recordEarlierTake(0, 1, Qt::blue);
  // A third cell shares the first cell's take file.
  project->clipAssetAtIndex(1)->setAudioURL(project->clipAssetAtIndex(0)->audioURL());
  for (const auto& clip : project->clips()) clip->setVolume(0);

  const Rendered mixed =
      withProgress([&](auto done) { renderer->renderAudioToURL(output(QStringLiteral("a.m4a")), false, done); });
  ASSERT_TRUE(mixed.error) << "nothing audible to mix";
  EXPECT_EQ(mixed.error->code, -1);

  const QUrl zip = output(QStringLiteral("SBVocalyneAudioMutitrack.zip"));
  const Rendered rendered = withProgress([&](auto done) { renderer->renderMultiTrackAudioToURL(zip, done); });
  ASSERT_FALSE(rendered.error);
  EXPECT_EQ(rendered.progress, (QList<double>{0.5, 1.0}));
  const testsupport::ProbedZip probed = testsupport::probeZipFile(zip.toLocalFile());
  EXPECT_TRUE(probed.passesTest);
  // The second cell's shared file adds no entry, and the numbering has no gap for it, so clip2.m4a
  // comes from the third cell.
  EXPECT_EQ(probed.entryNames, (QStringList{QStringLiteral("clip1.m4a"), QStringLiteral("clip2.m4a")}));
  QFile first(project->clipAssetAtIndex(0)->audioURL().toLocalFile());
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  EXPECT_EQ(testsupport::zipEntryContents(zip.toLocalFile(), QStringLiteral("clip1.m4a")), first.readAll())
      << "the first cell's take comes first, unchanged";
}

TEST_F(SBVocalyneRendererTest, ThePostPackageBringsTheVideoItsMetadataAndItsLoudness) {
  recordEarlierTake(0, 1, Qt::blue);
  const QUrl video = output(QStringLiteral("SBVocalyneVideo.mp4"));
  const QUrl audioData = output(QStringLiteral("SBVocalyneVideoAudio.dat"));
  QList<double> progress;
  std::optional<QVariantMap> metadata, levels;
  QImage thumbnail;
  bool ended = false;
  // This callback also carries metadata and levels, a shape `wait` doesn't take, so the test
  // repeats its rule by hand: results are kept from the call at 1.0 only.
  renderer->renderVideoToURL(
      video, std::nullopt, audioData, std::nullopt,
      [&](const QImage& image, const auto& meta, const auto& measured, const std::optional<Error>& error, double p) {
        progress << p;
        if (p < 1.0) return;
        EXPECT_FALSE(error);
        thumbnail = image, metadata = meta, levels = measured, ended = true;
      });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return ended; }, 120));
  EXPECT_FALSE(thumbnail.isNull());
  EXPECT_TRUE(metadata);
  ASSERT_TRUE(levels);
  EXPECT_GT(levels->value(QStringLiteral("peak")).toFloat(), 0.1f);
  EXPECT_TRUE(levels->contains(QStringLiteral("avg")));
  EXPECT_TRUE(QFile::exists(audioData.toLocalFile()));
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "progress never goes back";
}

// A wide project of one layout with one take merged into `cell`, as the editor leaves it.
class SBVocalyneRendererEdgesTest : public SBVocalyneRendererTest {
 protected:
  static constexpr int wideRatio = 1;  // 16:9
  static QVariantMap layout(const QString& identifier) {
    for (const QVariant& entry : SBFrameFactory::frameGrids()) {
      if (entry.toMap().value("identifier").toString() == identifier) return entry.toMap();
    }
    return {};
  }
  // Replaces the fixture's project. Its ASSERTs return from this helper only, so callers wrap it
  // in ASSERT_NO_FATAL_FAILURE to stop as well.
  void projectWithTake(const QVariantMap& grid, int cell, const QColor& colour) {
    ASSERT_FALSE(grid.isEmpty());
    // The project is created from the grid alone, so the ratio has to be in the shared settings
    // before that.
    SBVocalyneSettings::sharedSettings().setRatioType(wideRatio);
    SBVocalyneAsset::discardExistingProject();
    project = SBVocalyneAsset::vocalyneAssetWithGrid(grid);
    ASSERT_TRUE(project);
    settle();
    // Both sources last 1.5 s and the first second is merged, so the frame read at 0.5 s lies well
    // inside the take.
    const MergeResult merged = merge(take(cell, writeCamera("camera.mov", 1.5, colour),
                                          writeMicrophone("microphone.m4a", 1.5), false, seconds(0, 1)));
    ASSERT_FALSE(merged.error);
  }
  // The cell's rectangle in the pixels of a picture `width` wide.
  QRectF cellIn(int width, int cell) const {
    const double scale = width / project->dimension().width();
    const QRectF frame = project->clipAssetAtIndex(cell)->frame();
    return {frame.topLeft() * scale, frame.size() * scale};
  }
  // The largest gap in one channel, so a limit holds for red, green and blue alike: (40, 90, 200)
  // against (50, 84, 200) gives 10.
  static int difference(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
  }
};

TEST_F(SBVocalyneRendererEdgesTest, TheLastRowAndColumnOfACellShowTheTakeLikeItsMiddle) {
  // The bottom-right cell of a 2x2 project: the camera's white marker stays in the top-left one.
  const QColor take(40, 90, 200);
  ASSERT_NO_FATAL_FAILURE(projectWithTake(projecttest::classicGridWithCells(4), 3, take));
  const QUrl file = output(QStringLiteral("share.mp4"));
  ASSERT_FALSE(shareable(file).error);
  const QImage frame = frameAt(file.toLocalFile(), 0.5);
  ASSERT_EQ(frame.size(), QSize(1280, 720));
  // toAlignedRect rounds outward, so the rectangle may include pixels that the cell fills only in
  // part.
  const QRect cell = cellIn(frame.width(), 3).toAlignedRect();
  const QColor middle = frame.pixelColor(cell.center());
  // Ties the middle to the take's colour once; the edges are then compared with the middle, so a
  // colour drift from encoding doesn't count against them.
  EXPECT_LE(difference(middle, take), 16) << middle.name().toStdString();
  // The last column and row whose colour samples (one per 2 x 2 pixels) lie wholly in the
  // cell; a pixel pair on an odd edge shares its colour with the border, as any 4:2:0 video does.
  const auto wholeBlock = [](int last) { return last % 2 == 1 ? last : last - 1; };
  // Samples sit at the centre of each tenth, from 5 to 95 percent of the side, which keeps them
  // off the corners. A last column of 1276 begins a new pixel pair, so 1275 is read instead.
  for (int i = 0; i < 10; ++i) {
    const QPoint right(wholeBlock(cell.right()), int(cell.top() + cell.height() * (i + 0.5) / 10));
    const QPoint bottom(int(cell.left() + cell.width() * (i + 0.5) / 10), wholeBlock(cell.bottom()));
    for (const QPoint& edge : {right, bottom}) {
      EXPECT_LE(difference(frame.pixelColor(edge), middle), 16)
          << edge.x() << "," << edge.y() << " " << frame.pixelColor(edge).name().toStdString();
    }
  }
}

TEST_F(SBVocalyneRendererEdgesTest, TheBackgroundAroundTheLargeCellOfLayout109IsPlainAt1080p) {
  // Has to precede the creation of the project in the next line, which takes its size from it.
  QXDevice::deviceSingleton().setPhysicalMem(4096);  // a 1920 x 1080 project
  ASSERT_NO_FATAL_FAILURE(projectWithTake(layout("109"), 0, QColor(40, 90, 200)));
  const QUrl file = output(QStringLiteral("hd.mp4"));
  const Rendered rendered = withProgress([&](auto done) {
    renderer->renderHDVideoAtURL(file, platform::media::ExportPreset::preset1920x1080, std::nullopt, done);
  });
  ASSERT_FALSE(rendered.error);
  const QImage frame = frameAt(file.toLocalFile(), 0.5);
  ASSERT_EQ(frame.size(), QSize(1920, 1080));
  const QRect cell = cellIn(frame.width(), 0).toAlignedRect();
  // The border beside the cell's coloured right and bottom edges, from the second pixel
  // out (the first shares its chroma with the cell) to the next cells.
  const QColor background = frame.pixelColor(cell.right() + 6, cell.bottom() + 6);
  // QRect::right() and bottom() are the last pixels inside, so `out` 1 is the first border pixel
  // and is left out. The loop reads 2 to 5, and the reference colour lies 6 out in both
  // directions, off the corner.
  for (int out = 2; out <= 5; ++out) {
    const QPoint right(cell.right() + out, cell.bottom() - 40);
    const QPoint below(cell.right() - 40, cell.bottom() + out);
    for (const QPoint& point : {right, below}) {
      EXPECT_LE(difference(frame.pixelColor(point), background), 8)
          << point.x() << "," << point.y() << " " << frame.pixelColor(point).name().toStdString();
    }
  }
}

}  // namespace
