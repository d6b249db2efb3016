/*
 * Exports small generated movies and checks the files written: size, length, colours, tags and
 * packets, and what remains after a cancel or a failure. An export test builds a composition, sets
 * up a session and hands it to the fixture's `run`, which blocks until the completion callback,
 * and then looks at the status before it probes or decodes the output. Takes draw on one shared
 * list of colours, so a decoded pixel tells which source frame is shown. Both ways to export are
 * covered, encoding composed frames and copying packets as they are. The last test drives the
 * movie writer without a session.
 */
#include "platform/media/AsynchronousVideoCompositionRequest.h"
#include "platform/media/ExportSession.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieTags.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/VideoCompositing.h"
#include "platform/media/VideoFrameDecoder.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/FailingFolderSync.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <future>
#include <optional>

using namespace platform::media;

namespace {

// Frame n of a take is painted in colours[n], so a test names the source frame it expects by its
// index here. A take can have at most these thirty frames.
const QList<QColor> colours = testsupport::distinctColours(30);

MediaTime exportSessionFrames(int count) { return MediaTime(count, 30); }

// Builds the sources, runs the sessions and inspects the results for the tests below. Everything
// is written into the temporary home folder, which is why `leftNothing` can search that folder for
// stray partial files.
class ExportSessionTest : public testsupport::TemporaryHomeTest {
 protected:
  // A take of `frameCount` exportSessionFrames at `size` with a sine of the same length beside it.
  std::shared_ptr<Composition> take(QSize size, int frameCount, int keyFrameInterval = 10) {
    // The size is part of the name, so takes of different sizes do not overwrite each other's
    // video.
    const QString video = home.path() + QStringLiteral("/take-%1x%2.mov").arg(size.width()).arg(size.height());
    const QString sound = home.path() + QStringLiteral("/take.m4a");
    testsupport::writeVideoFile(
        video, {.size = size, .frameColours = colours.mid(0, frameCount), .keyFrameInterval = keyFrameInterval});
    // The last argument counts samples: 12 frames give 44100 * 12 / 30 = 17640 samples, the same
    // 0.4 s as the pictures.
    testsupport::writeSineFile(sound, {AudioFileType::M4A, AudioCodec::AAC, 44100, 2, 128000}, 44100 * frameCount / 30);
    platform::foundation::Error error;
    videoAsset = Asset::open(video, &error);
    const auto soundAsset = Asset::open(sound, &error);
    EXPECT_TRUE(videoAsset && soundAsset) << error.description().toStdString();
    // The video file brings in its own track, and the sound from the second file is added below as
    // a separate track.
    auto composition = Composition::withAsset(*videoAsset);
    const AssetTrack audio = soundAsset->tracksWithMediaType(MediaType::Audio).front();
    composition->addMutableTrack(MediaType::Audio)
        ->insertTimeRange({MediaTime::zero(), exportSessionFrames(frameCount)}, *soundAsset, audio, MediaTime::zero(),
                          nullptr);
    return composition;
  }

  // Runs the export to its end; the number of times its completion ran.
  int run(const std::shared_ptr<ExportSession>& session) {
    // The callback shares ownership of the counter and the promise, so a completion that comes
    // after this function has given up waiting still finds them alive.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto done = std::make_shared<std::promise<void>>();
    session->exportAsynchronously([calls, done] {
      // The promise is set on the first call alone, because setting it twice throws. Further calls
      // still raise the count, which the tests compare with 1.
      if (++*calls == 1) done->set_value();
    });
    // The limit turns an export that never completes into a failed check instead of a test run
    // that hangs.
    EXPECT_EQ(done->get_future().wait_for(std::chrono::seconds(120)), std::future_status::ready);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a second call would show by now
    return *calls;
  }

  // Frames 0 and 5 of the movie at `path` show the take's frames at `size`: their
  // colours, and the marker at the top left.
  void expectFramesOfTheTake(const QString& path, QSize size, const char* name) {
    platform::foundation::Error error;
    ImageGenerator generator(Asset::open(path, &error));
    for (int frame : {0, 5}) {
      const QImage shown = generator.copyImageAtTime(exportSessionFrames(frame), nullptr, &error);
      // A fatal failure returns from this helper but not from the test that called it, which goes
      // on with its next case.
      ASSERT_EQ(shown.size(), size) << name;
      // The point three quarters across and down lies clear of the white marker, so it shows the
      // frame's own colour. Its place is relative to the size, so the check also holds for scaled
      // output. The tolerance of 16 leaves room for the loss of encoding.
      EXPECT_TRUE(
          testsupport::closeTo(shown.pixelColor(size.width() * 3 / 4, size.height() * 3 / 4), colours[frame], 16))
          << name << ", frame " << frame;
      // A picture that came out mirrored or turned could still have the right colour at the first
      // point, but the marker would be elsewhere.
      EXPECT_TRUE(testsupport::closeTo(shown.pixelColor(size.width() / 8, size.height() / 8), Qt::white, 16))
          << name << ": the marker stays top left";
    }
  }

  // Copies `composition` into "joined.mov" without re-encoding; its path when the copy
  // completed. A copy that is not to join ends Failed and leaves nothing.
  std::optional<QString> passThroughJoin(const std::shared_ptr<Composition>& composition, bool joins) {
    const QString path = output("joined.mov");
    // Cases share one output name. Without the removal, a file left by an earlier join would make
    // `leftNothing` fail for a copy that is meant to fail.
    QFile::remove(path);
    const auto session = ExportSession::create(composition, QString::fromLatin1(ExportPreset::passthrough));
    session->setOutputPath(path);
    session->setOutputFileType(MovieFileType::QuickTimeMovie);
    EXPECT_EQ(run(session), 1);
    if (!joins) {
      EXPECT_EQ(session->status(), ExportSession::Status::Failed);
      EXPECT_TRUE(leftNothing(path));
      return std::nullopt;
    }
    EXPECT_EQ(session->status(), ExportSession::Status::Completed) << session->error().description().toStdString();
    // The check above has recorded the failure. An empty result lets the caller skip its checks of
    // a file that was not completed.
    if (session->status() != ExportSession::Status::Completed) return std::nullopt;
    return path;
  }

  QString output(const char* name) const { return home.path() + QLatin1Char('/') + QLatin1String(name); }
  // Nothing at `path`, not even a partial file beside it.
  bool leftNothing(const QString& path) const {
    // The pattern matches partial files of any name in the home folder, not just one that belongs
    // to `path`.
    return !QFile::exists(path) && QDir(home.path()).entryList({QStringLiteral("*.partial")}).isEmpty();
  }

  // Set by `take` to the video file it wrote last. The failure test uses its path to delete the
  // source.
  std::shared_ptr<Asset> videoAsset;
};

TEST_F(ExportSessionTest, PresetsWriteH264AndAacAtTheirSizeFrameRateAndLength) {
  // Twelve frames are 0.4 s. The source has the size of the largest preset, so the smaller two
  // scale down and the largest keeps the size.
  const auto composition = take({1920, 1080}, 12);
  const struct {
    const char* preset;
    QSize size;
  } cases[] = {{ExportPreset::preset960x540, {960, 540}},
               {ExportPreset::preset1280x720, {1280, 720}},
               {ExportPreset::preset1920x1080, {1920, 1080}}};
  for (const auto& c : cases) {
    const QString path = output("preset.mp4");
    QFile::remove(path);
    const auto session = ExportSession::create(composition, QString::fromLatin1(c.preset));
    session->setOutputPath(path);
    // This asks for the movie header ahead of the media data, which `movieHeaderFirst` checks at
    // the end of the loop.
    session->setShouldOptimizeForNetworkUse(true);
    ASSERT_EQ(run(session), 1) << c.preset;
    ASSERT_EQ(session->status(), ExportSession::Status::Completed)
        << c.preset << session->error().description().toStdString();
    EXPECT_EQ(session->progress(), 1.0f);

    const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
    ASSERT_TRUE(probed.readable) << c.preset;
    const testsupport::ProbedStream* video = probed.stream(QStringLiteral("video"));
    const testsupport::ProbedStream* audio = probed.stream(QStringLiteral("audio"));
    ASSERT_TRUE(video && audio) << c.preset;
    EXPECT_EQ(video->codecName, QStringLiteral("h264")) << c.preset;
    EXPECT_EQ(QSize(video->width, video->height), c.size) << c.preset;
    EXPECT_NEAR(video->frameRate, 30, 0.01) << c.preset;
    // The last frame has no successor to end it. If its length were lost, the track would last
    // 11/30 s, far outside the tolerance.
    EXPECT_NEAR(video->duration, 12 / 30.0, 0.001) << c.preset << ": the last frame lasts a whole frame";
    EXPECT_EQ(video->frameCount, 12) << c.preset;
    EXPECT_EQ(audio->codecName, QStringLiteral("aac")) << c.preset;
    EXPECT_EQ(audio->channels, 2) << c.preset;
    // AAC codes blocks of 1024 samples, about 23 ms at 44100 Hz, so the sound cannot be cut as
    // exactly as the pictures.
    EXPECT_NEAR(audio->duration, 12 / 30.0, 0.03) << c.preset;
    EXPECT_TRUE(probed.movieHeaderFirst) << c.preset;
  }
  // The 1280x720 box is turned to 720x1280 for a portrait source. Fitting 1080x1920 into the box
  // unturned would leave a picture only 405 wide.
  EXPECT_EQ(ExportSession::presetOutputSize(QString::fromLatin1(ExportPreset::preset1280x720), {1080, 1920}),
            QSize(720, 1280))
      << "a portrait picture fits the box turned";
  EXPECT_EQ(ExportSession::presetOutputSize(QString::fromLatin1(ExportPreset::preset1920x1080), {640, 360}),
            QSize(640, 360))
      << "never enlarged";
}

TEST_F(ExportSessionTest, ExplicitSettingsWriteTheRangeFromItsStartWithWhatTheObserverDrew) {
  const auto composition = take({96, 64}, 30);
  // No preset is named, so the size and the bit rate come from the video settings below.
  const auto session = ExportSession::create(composition, QString());
  const QString path = output("range.mov");
  session->setOutputPath(path);
  session->setOutputFileType(MovieFileType::QuickTimeMovie);
  // The range is a start and a length: frames 10 to 19 of the take.
  session->setTimeRange({exportSessionFrames(10), exportSessionFrames(10)});
  session->setVideoSettings({.size = {128, 96}, .averageBitRate = 2'000'000});
  std::vector<MediaTime> times;
  std::vector<float> progress;
  // The observer gets the frame before it is encoded and may draw into it. It captures local
  // variables by reference, which is sound because `run` waits for the completion before they are
  // read or go away.
  session->setFrameObserver([&](PixelBuffer& frame, const MediaTime& time) {
    times.push_back(time);
    progress.push_back(session->progress());
    PixelBuffer::ScopedLock lock(frame, PixelBuffer::LockMode::ReadWrite);
    // Rows are addressed by `bytesPerRow`, which can be larger than the four bytes per pixel times
    // the width that are filled. Filling across rows in one go could leave part of the picture
    // untouched.
    for (int y = frame.height() / 2; y < frame.height(); ++y) {
      std::fill_n(frame.baseAddress() + y * frame.bytesPerRow(), frame.width() * 4, 0);  // black lower half
    }
  });
  ASSERT_EQ(run(session), 1);
  ASSERT_EQ(session->status(), ExportSession::Status::Completed) << session->error().description().toStdString();

  ASSERT_EQ(times.size(), 10u);
  // The observer is told times on the composition's timeline, from frame 10 on, although the
  // written file starts at zero.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(times[k], exportSessionFrames(10 + k));
  EXPECT_FLOAT_EQ(progress.front(), 0.0f) << "progress counts from the range start";
  // Progress is read before the current frame is counted, so the tenth call sees nine of ten
  // frames done.
  EXPECT_NEAR(progress.back(), 0.9f, 1e-5);

  const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
  const testsupport::ProbedStream* video = probed.stream(QStringLiteral("video"));
  ASSERT_TRUE(video);
  EXPECT_EQ(QSize(video->width, video->height), QSize(128, 96));
  EXPECT_NEAR(video->duration, 10 / 30.0, 1 / 30.0);
  EXPECT_NEAR(probed.stream(QStringLiteral("audio"))->duration, 10 / 30.0, 0.03);

  platform::foundation::Error error;
  ImageGenerator generator(Asset::open(path, &error));
  const QImage first = generator.copyImageAtTime(MediaTime::zero(), nullptr, &error);
  ASSERT_FALSE(first.isNull()) << error.description().toStdString();
  // The point lies in the upper half, which the observer left alone, and right of the marker.
  // colours[10] there shows that the range start became time zero of the file.
  EXPECT_TRUE(testsupport::closeTo(first.pixelColor(96, 20), colours[10], 16)) << "the range's first frame comes first";
  // Row 80 of 96 lies in the half the observer cleared.
  EXPECT_TRUE(testsupport::closeTo(first.pixelColor(96, 80), Qt::black, 16)) << "the observer's drawing is written";
}

TEST_F(ExportSessionTest, WithoutAVideoCompositionTheTrackIsShownUpright) {
  const QString path = home.path() + QStringLiteral("/turned.mov");
  // Held a quarter turn clockwise: the stored top-left marker shows at the top right.
  testsupport::writeVideoFile(
      path, {.size = {96, 64}, .frameColours = {Qt::red, Qt::red}, .displayMatrix = QTransform(0, 1, -1, 0, 64, 0)});
  platform::foundation::Error error;
  // The session is given no video composition, so it has to apply the display matrix of the track
  // itself.
  const auto session = ExportSession::create(Composition::withAsset(*Asset::open(path, &error)),
                                             QString::fromLatin1(ExportPreset::preset960x540));
  session->setOutputPath(output("upright.mp4"));
  ASSERT_EQ(run(session), 1);
  ASSERT_EQ(session->status(), ExportSession::Status::Completed) << session->error().description().toStdString();
  ImageGenerator generator(Asset::open(output("upright.mp4"), &error));
  const QImage shown = generator.copyImageAtTime(MediaTime::zero(), nullptr, &error);
  // The matrix sends a stored point (x, y) to (64 - y, x), so 96x64 becomes 64x96. That is smaller
  // than the preset's box and is not enlarged.
  ASSERT_EQ(shown.size(), QSize(64, 96));
  EXPECT_TRUE(testsupport::closeTo(shown.pixelColor(48, 20), Qt::white, 16));
  // Red at the top left rules out a picture that was given the upright size but whose content was
  // not turned, since the marker would still be here.
  EXPECT_TRUE(testsupport::closeTo(shown.pixelColor(16, 20), Qt::red, 16));
  EXPECT_TRUE(testsupport::closeTo(shown.pixelColor(48, 76), Qt::red, 16));
}

// Hands the first track's 4:2:0 frame on as the composed frame.
class FourTwoZeroCompositor final : public VideoCompositing {
 public:
  // Source and output ask for the same format. This lets the compositor pass a source buffer on as
  // its result without converting it.
  PixelBufferAttributes sourcePixelBufferAttributes() const override {
    return {PixelFormat::YCbCr420BiPlanarVideoRange};
  }
  PixelBufferAttributes requiredPixelBufferAttributesForRenderContext() const override {
    return {PixelFormat::YCbCr420BiPlanarVideoRange};
  }
  // Nothing is allocated from the render context, so a new one needs no handling.
  void renderContextChanged(std::shared_ptr<VideoCompositionRenderContext>) override {}
  void startVideoCompositionRequest(std::shared_ptr<AsynchronousVideoCompositionRequest> request) override {
    // The request is finished before this call returns, with the source buffer itself and no copy.
    // The list of source tracks must not be empty, which holds here because the take has a video
    // track throughout.
    request->finishWithComposedVideoFrame(request->sourceFrameByTrackID(request->sourceTrackIDs().front()));
  }
};

TEST_F(ExportSessionTest, FourTwoZeroFramesKeepTheirColoursOnTheWayToTheEncoder) {
  const auto composition = take({96, 64}, 6);
  // The properties are derived from the composition first, and just the compositor is replaced
  // after that.
  auto passOn = ExportSession::videoCompositionWithPropertiesOfAsset(*composition);
  // The member takes a factory, not an instance, so the two sessions below can share this video
  // composition without sharing a compositor object.
  passOn->customVideoCompositor = [] { return std::make_shared<FourTwoZeroCompositor>(); };
  const struct {
    const char* name;
    QSize size;
  } cases[] = {{"the same size, copied", {96, 64}}, {"another size, scaled", {192, 128}}};
  for (const auto& c : cases) {
    const QString path = output("nv12.mp4");
    QFile::remove(path);
    const auto session = ExportSession::create(composition, QString());
    session->setOutputPath(path);
    session->setVideoComposition(passOn);
    // The compositor hands on 96x64 frames in both cases, so for 192x128 the scaling has to happen
    // between it and the encoder.
    session->setVideoSettings({.size = c.size});
    ASSERT_EQ(run(session), 1) << c.name;
    ASSERT_EQ(session->status(), ExportSession::Status::Completed) << c.name;
    expectFramesOfTheTake(path, c.size, c.name);
  }
}

TEST_F(ExportSessionTest, AScalingCompositionResizesThePictureKeepingItsColoursAndPlace) {
  const struct {
    const char* name;
    // The YCbCr matrix the source is tagged with. The expected colours are the same for each of
    // them, so a BT.601 source read or written with the wrong matrix shows up as a shift in
    // colour.
    AVColorSpace matrix;
    QSize size;
  } cases[] = {{"halved", AVCOL_SPC_BT709, {96, 64}},
               {"stretched", AVCOL_SPC_BT709, {128, 128}},
               {"the same size, copied", AVCOL_SPC_BT709, {192, 128}},
               {"a BT.601 source", AVCOL_SPC_SMPTE170M, {96, 64}},
               {"a source that names no matrix", AVCOL_SPC_UNSPECIFIED, {96, 64}}};
  for (const auto& c : cases) {
    // Each case writes its source anew under one name, because the matrix belongs to the file and
    // not to the export.
    const QString source = output("source.mov");
    testsupport::writeVideoFile(source,
                                {.size = {192, 128}, .frameColours = colours.mid(0, 6), .colourMatrix = c.matrix});
    platform::foundation::Error error;
    const auto composition = Composition::withAsset(*Asset::open(source, &error));
    const QString path = output("scaled.mp4");
    QFile::remove(path);
    const auto session = ExportSession::create(composition, QString());
    session->setOutputPath(path);
    // The picture is stretched to fill the size, not fitted into it: 192x128 at 128x128 loses its
    // proportions. The sample points are fractions of each side, so they still hit the marker and
    // the colour.
    session->setVideoComposition(ExportSession::videoCompositionScalingAsset(*composition, c.size));
    session->setVideoSettings({.size = c.size});
    ASSERT_EQ(run(session), 1) << c.name;
    ASSERT_EQ(session->status(), ExportSession::Status::Completed) << c.name;
    expectFramesOfTheTake(path, c.size, c.name);
  }
}

TEST_F(ExportSessionTest, AScalingCompositionShowsBlackWhereTheTrackHasNoFrameAndNeverTurns) {
  const auto composition = take({96, 64}, 6);
  // Only the video track is moved. It shows nothing for frames 0 to 2, and source frame 0 first
  // appears at composition frame 3.
  composition->tracksWithMediaType(MediaType::Video)
      .front()
      ->insertEmptyTimeRange({MediaTime::zero(), exportSessionFrames(3)});
  const auto session = ExportSession::create(composition, QString());
  session->setOutputPath(output("late.mp4"));
  session->setVideoComposition(ExportSession::videoCompositionScalingAsset(*composition, {48, 32}));
  session->setVideoSettings({.size = {48, 32}});
  ASSERT_EQ(run(session), 1);
  ASSERT_EQ(session->status(), ExportSession::Status::Completed) << session->error().description().toStdString();
  platform::foundation::Error error;
  ImageGenerator generator(Asset::open(output("late.mp4"), &error));
  // Frame 1 falls in the gap, so black is expected rather than an early or repeated picture.
  EXPECT_TRUE(testsupport::closeTo(
      generator.copyImageAtTime(exportSessionFrames(1), nullptr, &error).pixelColor(36, 24), Qt::black, 16));
  // Composition frame 4 is three frames after the shift, which makes it source frame 1.
  EXPECT_TRUE(testsupport::closeTo(
      generator.copyImageAtTime(exportSessionFrames(4), nullptr, &error).pixelColor(36, 24), colours[1], 16));

  const QString turned = output("turned.mov");
  testsupport::writeVideoFile(turned, {.displayMatrix = QTransform(0, 1, -1, 0, 64, 0)});
  // The result is empty for a track with a quarter turn, so a caller has to test it and choose
  // another way to compose.
  EXPECT_FALSE(
      ExportSession::videoCompositionScalingAsset(*Composition::withAsset(*Asset::open(turned, &error)), {32, 48}))
      << "a turned picture needs the compositor that draws";
}

TEST_F(ExportSessionTest, PassThroughCopiesTheRangeWithoutDecoding) {
  // Key frames come at 0, 10 and 20. The range below starts on one of them, so the copied packets
  // can be decoded without any that lie before the range.
  const auto composition = take({96, 64}, 30, 10);
  const auto session = ExportSession::create(composition, QString::fromLatin1(ExportPreset::passthrough));
  const QString path = output("copy.mov");
  session->setOutputPath(path);
  session->setOutputFileType(MovieFileType::QuickTimeMovie);
  session->setShouldOptimizeForNetworkUse(true);
  session->setTimeRange({exportSessionFrames(10), exportSessionFrames(10)});
  session->setMetadata({{QStringLiteral("made-by"), QStringLiteral("a test")}});
  ASSERT_EQ(run(session), 1);
  ASSERT_EQ(session->status(), ExportSession::Status::Completed) << session->error().description().toStdString();

  const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
  const testsupport::ProbedStream* video = probed.stream(QStringLiteral("video"));
  ASSERT_TRUE(video && probed.stream(QStringLiteral("audio")));
  EXPECT_EQ(video->frameCount, 10) << "the packets of the range, from its key frame";
  // The length is checked apart from the packet count: ten packets whose last one had no duration
  // would give 9/30 s.
  EXPECT_NEAR(video->duration, 10 / 30.0, 0.001) << "the last frame lasts up to the range's end";
  EXPECT_EQ(platform::media::movieTags(path, nullptr).value(QStringLiteral("made-by")), QStringLiteral("a test"));
  EXPECT_TRUE(probed.movieHeaderFirst);
  platform::foundation::Error error;
  ImageGenerator generator(Asset::open(path, &error));
  // Time zero shows source frame 10, so the copied packets were moved to start at zero along with
  // the range.
  EXPECT_TRUE(testsupport::closeTo(generator.copyImageAtTime(MediaTime::zero(), nullptr, &error).pixelColor(80, 50),
                                   colours[10]));
}

// A disk that fails to sync the folder after an export's contents are on disk and the file
// has its name: the export is whole there and completes, the doubt about its name logged.
TEST_F(ExportSessionTest, AnExportWhoseFolderCannotBeSyncedCompletesWithItsFile) {
  const auto composition = take({96, 64}, 30, 10);
  // One preset copies packets and the other encodes, so both ways of finishing a file meet the
  // failing sync.
  for (const char* preset : {ExportPreset::passthrough, ExportPreset::preset960x540}) {
    SCOPED_TRACE(preset);
    const QString path = output("export.mov");
    QFile::remove(path);
    const auto session = ExportSession::create(composition, QString::fromLatin1(preset));
    session->setOutputPath(path);
    session->setOutputFileType(MovieFileType::QuickTimeMovie);
    session->setTimeRange({exportSessionFrames(10), exportSessionFrames(10)});
    // The capture and the failure start after the session is set up and end with the loop body, so
    // one preset cannot see the log lines or the failure count of the other.
    const testsupport::LogCapture log;
    const testsupport::FailingFolderSync failing(EIO);
    ASSERT_EQ(run(session), 1);
    // This proves that the export did try to sync the folder. Without it, the test would also pass
    // if the failure were never met.
    EXPECT_GT(failing.failures(), 0);
    EXPECT_EQ(session->status(), ExportSession::Status::Completed) << session->error().description().toStdString();
    // The caller gets no error for this, so the log line is the one sign that the file's name may
    // be lost.
    EXPECT_TRUE(log.logged(path + " may not survive a power cut"));

    EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("*.partial")}).isEmpty());
    const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
    const testsupport::ProbedStream* video = probed.stream(QStringLiteral("video"));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->frameCount, 10);
    platform::foundation::Error error;
    ImageGenerator generator(Asset::open(path, &error));
    const QImage first = generator.copyImageAtTime(MediaTime::zero(), nullptr, &error);
    EXPECT_TRUE(testsupport::closeTo(first.pixelColor(first.width() * 3 / 4, first.height() * 3 / 4), colours[10], 16));
  }
}

// One second of `colour` encoded with one set of settings, the stream tagged with `tags`.
static QString writeTaggedSecond(const QString& path, const QColor& colour, const ColorAttachments& tags,
                                 QSize size = {64, 64}, const QString& preset = QStringLiteral("ultrafast")) {
  MovieWriterSettings settings;
  settings.fileType = MovieFileType::QuickTimeMovie;
  settings.video = VideoEncoderSettings{};
  settings.video->size = size;
  settings.video->encoderPreset = preset;
  settings.video->maxKeyFrameInterval = 30;
  // At 600 units a second, a frame at 30 per second lasts exactly 20 units, the step used in the
  // loop below.
  settings.video->timescale = 600;
  settings.video->colorAttachments = tags;
  auto writer = MovieWriter::create(path, settings, {}, nullptr);
  EXPECT_TRUE(writer);
  // gtest's fatal checks need a function that returns void, so the failure is recorded with EXPECT
  // and the function returns by hand before the writer is used.
  if (!writer) return path;
  const auto frame = PixelBuffer::create(size, PixelFormat::BGRA32);
  {
    // The inner scope releases the write lock before the writer is handed the buffer.
    PixelBuffer::ScopedLock lock(*frame, PixelBuffer::LockMode::ReadWrite);
    for (int y = 0; y < size.height(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(frame->baseAddress(0) + y * frame->bytesPerRow(0));
      // QColor::rgba() packs a pixel as 0xAARRGGBB, which a little-endian machine stores as the
      // bytes B, G, R, A, the order of this format.
      std::fill(row, row + size.width(), colour.rgba());
    }
  }
  // The same buffer is appended thirty times. Its content must not change between the calls, since
  // the stream is meant to show one colour for the whole second.
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(writer->appendVideo(frame, MediaTime(i * 20, 600)));
  writer->markVideoFinished();
  EXPECT_TRUE(writer->finish());
  return path;
}

// Streams encoded alike decode alike whatever their colour tags say, so their packets may
// follow each other; a stream set up otherwise may not.
TEST_F(ExportSessionTest, PassThroughJoinsStreamsThatDifferOnlyInTheirColourTags) {
  const ColorAttachments bt709{QStringLiteral("bt709"), QStringLiteral("bt709"), QStringLiteral("bt709")};
  // Only the transfer function differs from the tags above, so this case changes a single label.
  const ColorAttachments sRGB{QStringLiteral("bt709"), QStringLiteral("iec61966-2-1"), QStringLiteral("bt709")};
  const ColorAttachments untagged = ColorAttachments{}.withEmptyNamedUnknown();
  const struct {
    const char* name;
    ColorAttachments secondTags;
    QSize secondSize;
    bool joined;
  } cases[] = {
      {"equal tags", bt709, {64, 64}, true},
      {"another transfer", sRGB, {64, 64}, true},
      {"no tags at all", untagged, {64, 64}, true},
      {"another picture size", bt709, {64, 48}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first piece has the same tags and size in each case, which leaves the second as the one
    // thing that varies.
    const auto first = Asset::open(writeTaggedSecond(output("first.mov"), Qt::red, bt709), nullptr);
    const auto second =
        Asset::open(writeTaggedSecond(output("second.mov"), Qt::blue, c.secondTags, c.secondSize), nullptr);
    ASSERT_TRUE(first && second);
    auto composition = std::make_shared<Composition>();
    const auto track = composition->addMutableTrack(MediaType::Video);
    for (const auto& part : {first, second}) {
      const AssetTrack video = part->tracksWithMediaType(MediaType::Video).front();
      // Inserting at the track's current duration appends, so the second piece starts where the
      // first one ends, without a gap.
      ASSERT_TRUE(track->insertTimeRange(video.timeRange, *part, video, track->duration(), nullptr));
    }
    const std::optional<QString> joined = passThroughJoin(composition, c.joined);
    if (!joined) continue;
    const QString& path = *joined;
    const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
    const testsupport::ProbedStream* video = probed.stream(QStringLiteral("video"));
    ASSERT_TRUE(video);
    // Each piece has 30 frames. A count below 60 would mean that packets were dropped where the
    // two meet.
    EXPECT_EQ(video->frameCount, 60) << "every packet of both";
    // The joined track carries one description, taken from the piece that comes first, even where
    // the second was tagged as sRGB or not at all.
    EXPECT_EQ(video->colorTransfer, QStringLiteral("bt709")) << "the first stream's tags";
    ImageGenerator generator(Asset::open(path, nullptr));
    // Half a second lies in the middle of the red piece and one and a half in the middle of the
    // blue one, well away from the join.
    EXPECT_TRUE(testsupport::closeTo(
        generator.copyImageAtTime(MediaTime::withSeconds(0.5, 600), nullptr, nullptr).pixelColor(32, 32), Qt::red, 16));
    EXPECT_TRUE(testsupport::closeTo(
        generator.copyImageAtTime(MediaTime::withSeconds(1.5, 600), nullptr, nullptr).pixelColor(32, 32), Qt::blue, 16))
        << "the second stream decodes as it was encoded";
    QFile::remove(path);
  }
}

// Pieces encoded apart each start with an IDR picture numbered 0. Where two meet, the
// second gets another number (a decoder that finds pictures by their slice headers would
// take the two for one); slices that cannot be renumbered fail the copy instead.
TEST_F(ExportSessionTest, PassThroughNumbersIdrPicturesThatMeetApart) {
  const struct {
    const char* name;
    // The encoder preset decides how slices are coded: "ultrafast" gives CAVLC and "veryfast"
    // gives CABAC. The number sits in the slice header, and the copy is expected to rewrite it
    // only for CAVLC.
    const char* preset;
    bool joined;
  } cases[] = {
      {"CAVLC slices", "ultrafast", true},
      {"CABAC slices", "veryfast", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto piece = Asset::open(
        writeTaggedSecond(output("piece.mov"), Qt::red, {}, {64, 64}, QString::fromLatin1(c.preset)), nullptr);
    ASSERT_TRUE(piece);
    const AssetTrack video = piece->tracksWithMediaType(MediaType::Video).front();
    auto composition = std::make_shared<Composition>();
    const auto track = composition->addMutableTrack(MediaType::Video);
    // The same first frame is placed three times. Each copy is the same IDR picture with the same
    // number, so two places arise where equal numbers meet.
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(track->insertTimeRange({MediaTime::zero(), exportSessionFrames(1)}, *piece, video, track->duration(),
                                         nullptr));
    const std::optional<QString> joined = passThroughJoin(composition, c.joined);
    if (!joined) continue;
    const QString& path = *joined;
    const std::vector<int> ids = testsupport::idrPictureIds(path);
    ASSERT_EQ(ids.size(), 3u);
    for (size_t i = 1; i < ids.size(); ++i) {
      EXPECT_GE(ids[i], 0);
      // Only neighbours have to differ. Numbers such as 0, 1, 0 are fine, because a decoder needs
      // the change just to tell where one picture ends and the next begins.
      EXPECT_NE(ids[i], ids[i - 1]) << "pictures " << i - 1 << " and " << i;
    }
    const std::vector<double> times = testsupport::probeFrameTimes(path);
    ASSERT_EQ(times.size(), 3u) << "each renumbered picture still decodes";
    // A decoder that merged two pictures into one would give fewer times, and one that misplaced
    // them would miss the 1/30 s steps.
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], i / 30.0, 0.001);
    ImageGenerator generator(Asset::open(path, nullptr));
    EXPECT_TRUE(testsupport::closeTo(
        generator.copyImageAtTime(exportSessionFrames(1), nullptr, nullptr).pixelColor(32, 32), Qt::red, 16));
  }
}

TEST_F(ExportSessionTest, CancelAndFailuresEndOnceAndLeaveNoFile) {
  const auto composition = take({96, 64}, 30);
  const struct {
    const char* name;
    std::function<void(ExportSession&)> arrange;
    ExportSession::Status status;
    MediaErrorCode code;
  } cases[] = {
      {"cancelled at the first frame",
       [](ExportSession& s) { s.setFrameObserver([&s](PixelBuffer&, const MediaTime&) { s.cancelExport(); }); },
       ExportSession::Status::Cancelled, MediaErrorCode::Cancelled},
      {"the source file went away", [&](ExportSession&) { QFile::remove(videoAsset->path()); },
       ExportSession::Status::Failed, MediaErrorCode::FileNotFound},
      {"no output path", [](ExportSession& s) { s.setOutputPath(QString()); }, ExportSession::Status::Failed,
       MediaErrorCode::ExportFailed},
  };
  // The cases share one composition and their order matters. The cancelled export still needs the
  // source file, which the second case deletes. The third runs without that file and yet expects
  // ExportFailed, not FileNotFound, so a missing output path has to be reported ahead of a missing
  // source.
  for (const auto& c : cases) {
    const auto session = ExportSession::create(composition, QString::fromLatin1(ExportPreset::preset960x540));
    const QString path = output("failed.mp4");
    session->setOutputPath(path);
    // Arranging comes after the output path is set, because one case clears that path again.
    c.arrange(*session);
    // A cancel or an early failure must still run the completion, and just once, or a caller
    // waiting for it would hang or act twice.
    EXPECT_EQ(run(session), 1) << c.name;
    EXPECT_EQ(session->status(), c.status) << c.name;
    EXPECT_EQ(session->error().code, static_cast<int>(c.code))
        << c.name << ": " << session->error().description().toStdString();
    // The path is checked even when the session's own was cleared, and the search for partial
    // files covers the encoder's unfinished output.
    EXPECT_TRUE(leftNothing(path)) << c.name;
  }
}

TEST_F(ExportSessionTest, AZeroLengthRangeEndsAtProgressOne) {
  const auto session = ExportSession::create(take({96, 64}, 5), QString::fromLatin1(ExportPreset::preset960x540));
  session->setOutputPath(output("empty.mp4"));
  // There is no length to divide by when progress is worked out, yet the session has to complete
  // and end at 1 like any other.
  session->setTimeRange({MediaTime::zero(), MediaTime::zero()});
  ASSERT_EQ(run(session), 1);
  EXPECT_EQ(session->status(), ExportSession::Status::Completed) << session->error().description().toStdString();
  EXPECT_EQ(session->progress(), 1.0f);
}

// 4:2:0 frames reach the picture whether the encoder takes them as they are (the
// encoder's size) or scaled (another size), and the writer holds none of them after.
TEST_F(ExportSessionTest, TheWriterShowsEachFourTwoZeroFrameAndLetsItGo) {
  // The levels lie 80 apart, while the check at the end allows a difference of 3, so a frame shown
  // in place of its neighbour cannot pass.
  const int lumas[] = {40, 120, 200};
  for (const QSize frameSize : {QSize(64, 48), QSize(32, 24)}) {
    SCOPED_TRACE(frameSize.width());
    const QString path = home.path() + QStringLiteral("/frames-%1.mov").arg(frameSize.width());
    MovieWriterSettings settings;
    settings.fileType = MovieFileType::QuickTimeMovie;
    settings.video = VideoEncoderSettings{.size = {64, 48}, .encoderPreset = QStringLiteral("ultrafast")};
    // The writer is told the input format up front. The frames below are created in the same one.
    settings.videoInputFormat = PixelFormat::YCbCr420BiPlanarVideoRange;
    auto writer = MovieWriter::create(path, settings, {}, nullptr);
    ASSERT_TRUE(writer);
    for (int i = 0; i < 3; ++i) {
      const auto frame = PixelBuffer::create(frameSize, PixelFormat::YCbCr420BiPlanarVideoRange);
      {
        PixelBuffer::ScopedLock lock(*frame, PixelBuffer::LockMode::ReadWrite);
        // The fill covers whole rows with their padding, so it needs no regard for the width of
        // the plane.
        std::memset(frame->baseAddress(0), lumas[i], frame->bytesPerRow(0) * frame->heightOfPlane(0));
        // The second plane holds Cb and Cr in turn. 128 is the neutral value of both, so the
        // pictures are plain grey and the luma alone tells them apart.
        std::memset(frame->baseAddress(1), 128, frame->bytesPerRow(1) * frame->heightOfPlane(1));
      }
      ASSERT_TRUE(writer->appendVideo(frame, MediaTime(i, 30)));
      // The count is read as soon as the append returns. One owner means that the writer kept no
      // reference, so a caller may reuse the buffer for its next frame.
      EXPECT_EQ(frame.use_count(), 1) << "frame " << i;
    }
    writer->markVideoFinished();
    ASSERT_TRUE(writer->finish());
    const auto decoder = VideoFrameDecoder::open(path, 1, PixelFormat::YCbCr420BiPlanarVideoRange, nullptr);
    ASSERT_TRUE(decoder);
    for (int i = 0; i < 3; ++i) {
      const auto shown = decoder->frameAtTime(MediaTime(i, 30));
      ASSERT_TRUE(shown);
      PixelBuffer::ScopedLock lock(*shown, PixelBuffer::LockMode::ReadOnly);
      // Row 24, column 32 is the middle of the 64x48 output, clear of any edge effects of scaling.
      // The luma plane has one byte for each pixel, so the column is added to the row offset as it
      // is.
      EXPECT_NEAR(shown->constBaseAddress(0)[24 * shown->bytesPerRow(0) + 32], lumas[i], 3) << "frame " << i;
    }
  }
}

}  // namespace
