/*
 * Exports short generated movies and inspects the files that come out. The fixture builds a
 * composition from a video and a sound file, starts an export, waits for its completion block and
 * reports the status seen there with the number of calls. Finished files are then probed for
 * codec, size, duration and colour tags, or decoded again to compare pixels. Further tests cover a
 * missing output URL, a cancel from the frame delegate and an export of sound alone.
 */
#include "studio/composition/SBAppAVAssetExportSession.h"
#include "studio/composition/SBAppCubriloCompositor.h"
#include "studio/composition/SBVideoCompositionInstruction.h"

#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaError.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>

#include <future>

using namespace platform::media;

namespace {

// Times are counted in thirtieths of a second, so frames(15) is half a second.
MediaTime frames(int count) { return MediaTime(count, 30); }

// Looks at the first composed frame only, then steps aside, as the shareable render does.
class FirstFrameDelegate : public SBAppAVAssetExportSessionDelegate {
 public:
  // Records what it is shown, cancels if asked to, and then removes itself from the session. The
  // test holds its own shared pointer, so the recorded values can still be read after the export.
  void exportSession(SBAppAVAssetExportSession& session, PixelBuffer& frame, const MediaTime& time) override {
    ++calls;
    firstTime = time;
    // A base address is there to be drawn to while the buffer is locked, so this records whether
    // the session holds the lock during the call.
    writable = frame.baseAddress() != nullptr;
    if (cancel) session.cancelExport();
    session.setDelegate({});
  }

  int calls = 0;
  MediaTime firstTime;
  bool writable = false;
  bool cancel = false;
};

class SBAppAVAssetExportSessionTest : public testsupport::TemporaryHomeTest {
 protected:
  // Builds a composition of 96 by 64 video with one colour per frame, plus a mono sound track of
  // the same length. Both files go to fixed names in the temporary home.
  std::shared_ptr<Composition> take(int frameCount) {
    const QString video = home.path() + QStringLiteral("/take.mov");
    const QString sound = home.path() + QStringLiteral("/take.m4a");
    testsupport::writeVideoFile(video, {.size = {96, 64}, .frameColours = testsupport::distinctColours(frameCount)});
    // Multiplies before dividing to stay exact in integers: 15 frames give 48000 * 15 / 30 = 24000
    // samples, half a second at 48000 per second.
    testsupport::writeSineFile(sound, {AudioFileType::M4A, AudioCodec::AAC, 48000, 1, 96000}, 48000 * frameCount / 30);
    platform::foundation::Error error;
    const auto videoAsset = Asset::open(video, &error);
    const auto soundAsset = Asset::open(sound, &error);
    auto composition = Composition::withAsset(*videoAsset);
    // The sound is laid from time zero on a track of its own, beside the video that came with the
    // asset.
    composition->addMutableTrack(MediaType::Audio)
        ->insertTimeRange({MediaTime::zero(), frames(frameCount)}, *soundAsset,
                          soundAsset->tracksWithMediaType(MediaType::Audio).front(), MediaTime::zero(), nullptr);
    return composition;
  }

  // Starts the export and waits for its end; the status the completion block saw and how often it ran.
  std::pair<SBAppAVAssetExportSession::Status, int> run(const std::shared_ptr<SBAppAVAssetExportSession>& session,
                                                        bool audioOnly = false) {
    // The counter and the promise are shared with the block, which runs on its own schedule and
    // may be called after this function's locals have gone.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto seen = std::make_shared<std::promise<SBAppAVAssetExportSession::Status>>();
    // The status is read inside the block because the session may reset it afterwards, as the
    // cancel test shows. Only the first call sets the promise, since setting it twice would throw;
    // further calls are just counted.
    const auto block = [session, calls, seen] {
      if (++*calls == 1) seen->set_value(session->status());
    };
    if (audioOnly) {
      session->exportAudioOnlyAsynchronouslyWithCompletionHandler(block);
    } else {
      session->exportAsynchronouslyWithCompletionHandler(block);
    }
    // It makes no difference if the block has already run: the promise keeps the value until the
    // future asks for it.
    auto status = seen->get_future();
    EXPECT_EQ(status.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // Leaves time for an unwanted second call of the block to be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return {status.get(), calls->load()};
  }

  // The 96 by 64 picture of `composition`'s video track as the studio's compositor draws it, through `filter`.
  static VideoComposition drawnByTheStudio(const Composition& composition, int filter = QXVideoCompositorFilter::None) {
    auto instruction = std::make_shared<SBVideoCompositionInstruction>();
    // One instruction spans the whole composition, so each frame is drawn by it. The composition
    // needs at least one video track, as the first one is taken as the source.
    instruction->setTimeRange({MediaTime::zero(), composition.duration()});
    instruction->setSourceTracks({composition.tracksWithMediaType(MediaType::Video).front()->trackID()});
    instruction->setFilterType(filter);
    VideoComposition drawn;
    drawn.renderSize = {96, 64};
    drawn.instructions = {instruction};
    // A factory rather than an instance, which makes a new compositor whenever it is called.
    drawn.customVideoCompositor = [] { return std::make_shared<SBAppCubriloCompositor>(); };
    return drawn;
  }

  // Differs from the source sound, 48000 Hz mono, in both rate and channels, so a file that
  // matches these values was really converted.
  const AudioWriterSettings aac{AudioFileType::M4A, AudioCodec::AAC, 44100, 2, 128000};
};

TEST_F(SBAppAVAssetExportSessionTest, WritesExactlyTheAskedSettingsWhateverTheSourceSize) {
  const auto session = SBAppAVAssetExportSession::exportSessionWithAsset(take(15));
  const QString path = home.path() + QStringLiteral("/share.mp4");
  session->setOutputURL(QUrl::fromLocalFile(path));
  session->setShouldOptimizeForNetworkUse(true);
  // Larger than the 96 by 64 source and of another shape, 4:5 instead of 3:2, so the size cannot
  // have come from the source.
  session->setVideoSettings({.size = {768, 960}, .averageBitRate = 2'500'000, .profile = QStringLiteral("main")});
  session->setAudioSettings(aac);
  const auto delegate = std::make_shared<FirstFrameDelegate>();
  session->setDelegate(delegate);

  const auto [status, calls] = run(session);
  EXPECT_EQ(status, SBAppAVAssetExportSession::Status::Completed) << session->error().description().toStdString();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(session->progress(), 1.0f);
  EXPECT_EQ(delegate->calls, 1) << "a delegate that steps aside sees no further frame";
  EXPECT_EQ(delegate->firstTime, MediaTime::zero());
  EXPECT_TRUE(delegate->writable) << "the frame is locked for drawing during the call";

  const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
  const testsupport::ProbedStream* video = probed.stream(QStringLiteral("video"));
  const testsupport::ProbedStream* audio = probed.stream(QStringLiteral("audio"));
  // Both streams are dereferenced below, so the test stops here if either is absent.
  ASSERT_TRUE(video && audio);
  EXPECT_EQ(video->codecName, QStringLiteral("h264"));
  EXPECT_EQ(QSize(video->width, video->height), QSize(768, 960));
  EXPECT_NEAR(video->frameRate, 30, 0.01) << "without a composition the frames come at 30 per second";
  // 15 frames at 30 per second last 0.5 seconds; one frame more or less is accepted.
  EXPECT_NEAR(video->duration, 0.5, 1 / 30.0);
  EXPECT_EQ(audio->codecName, QStringLiteral("aac"));
  EXPECT_EQ(audio->sampleRate, 44100);
  EXPECT_EQ(audio->channels, 2);
  // Follows from asking for network use: the header comes first so that playback can begin before
  // the whole file has arrived.
  EXPECT_TRUE(probed.movieHeaderFirst);
}

TEST_F(SBAppAVAssetExportSessionTest, EveryFrameIsComposedByTheStudiosCompositor) {
  const auto composition = take(15);
  const VideoComposition grey = drawnByTheStudio(*composition, QXVideoCompositorFilter::Grayscale);

  const auto session = SBAppAVAssetExportSession::exportSessionWithAsset(composition);
  const QString path = home.path() + QStringLiteral("/grey.mp4");
  session->setOutputURL(QUrl::fromLocalFile(path));
  session->setVideoComposition(grey);
  session->setVideoSettings({.size = {96, 64}});
  session->setAudioSettings(aac);
  const auto [status, calls] = run(session);
  ASSERT_EQ(status, SBAppAVAssetExportSession::Status::Completed) << session->error().description().toStdString();

  platform::foundation::Error error;
  ImageGenerator generator(Asset::open(path, &error));
  // The first, middle and last of the 15 frames.
  for (int frame : {0, 7, 14}) {
    const QColor shown = generator.copyImageAtTime(frames(frame), nullptr, &error).pixelColor(72, 48);
    // Lossy encoding and the conversion to YUV and back can shift the channels slightly, so grey
    // here allows a spread of 6.
    EXPECT_LE(
        std::max({shown.red(), shown.green(), shown.blue()}) - std::min({shown.red(), shown.green(), shown.blue()}), 6)
        << "frame " << frame << " is grey";
    // A black frame would pass the grey check too, so the picture must also have some brightness.
    EXPECT_GT(shown.red(), 20) << "frame " << frame << " still has its picture";
  }
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
  ASSERT_TRUE(probed.stream(QStringLiteral("video")));
  EXPECT_NEAR(probed.stream(QStringLiteral("video"))->duration, 0.5, 1 / 30.0);
}

TEST_F(SBAppAVAssetExportSessionTest, TheFileIsTaggedWithTheColoursOfTheFirstSourceAndShowsThemAlike) {
  struct Case {
    const char* what;
    AVColorSpace matrix;
    const char* tag;
  };
  // A strong colour is needed: greys decode alike with both matrices and would hide a wrong one.
  const QColor orange(230, 120, 40);
  for (const Case& c : {Case{"BT.601", AVCOL_SPC_SMPTE170M, "smpte170m"}, Case{"BT.709", AVCOL_SPC_BT709, "bt709"}}) {
    SCOPED_TRACE(c.what);
    const QString source = home.path() + QStringLiteral("/source.mov");
    testsupport::writeVideoFile(source,
                                {.size = {96, 64}, .frameColours = QList<QColor>(6, orange), .colourMatrix = c.matrix});
    platform::foundation::Error error;
    const auto composition = Composition::withAsset(*Asset::open(source, &error));
    const VideoComposition rendered = drawnByTheStudio(*composition);

    const auto session = SBAppAVAssetExportSession::exportSessionWithAsset(composition);
    const QString path = home.path() + QStringLiteral("/rendered.mp4");
    // Both rounds write to the same path, so the first result must be gone before the second
    // export.
    QFile::remove(path);
    session->setOutputURL(QUrl::fromLocalFile(path));
    session->setVideoComposition(rendered);
    session->setVideoSettings({.size = {96, 64}});
    ASSERT_EQ(run(session).first, SBAppAVAssetExportSession::Status::Completed)
        << session->error().description().toStdString();

    const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
    const testsupport::ProbedStream* video = probed.stream(QStringLiteral("video"));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->colorSpace, QLatin1String(c.tag));
    EXPECT_EQ(video->colorPrimaries, QLatin1String(c.tag));
    EXPECT_EQ(video->colorTransfer, QLatin1String(c.tag));
    // Read as tagged, the picture keeps its colour: the frames were converted with the tagged matrix.
    const QColor shown =
        ImageGenerator(Asset::open(path, &error)).copyImageAtTime(frames(3), nullptr, &error).pixelColor(72, 48);
    // Encoding with one matrix and decoding with the other would shift the orange; a tolerance of
    // 8 leaves room for compression only.
    EXPECT_TRUE(testsupport::closeTo(shown, orange, 8)) << shown.name().toStdString();
  }
}

TEST_F(SBAppAVAssetExportSessionTest, WithoutAnOutputURLTheBlockRunsAtOnceWithTheExportError) {
  const auto session = SBAppAVAssetExportSession::exportSessionWithAsset(take(3));
  int calls = 0;
  // Capturing the local counter by reference works because the block has run by the time this call
  // returns.
  session->exportAsynchronouslyWithCompletionHandler([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(session->error().code, -11820);
  EXPECT_EQ(session->error().description(), QStringLiteral("Output URL not set"));
  // The export never began, so the error is set while the status stays as it was.
  EXPECT_EQ(session->status(), SBAppAVAssetExportSession::Status::Unknown);
  session->cancelExport();  // on a session that never ran: nothing happens
  EXPECT_EQ(calls, 1);
}

TEST_F(SBAppAVAssetExportSessionTest, ACancelEndsWithStatusCancelledNoFileAndAResetSession) {
  const auto session = SBAppAVAssetExportSession::exportSessionWithAsset(take(15));
  const QString path = home.path() + QStringLiteral("/cancelled.mp4");
  session->setOutputURL(QUrl::fromLocalFile(path));
  session->setVideoSettings({.size = {96, 64}});
  const auto delegate = std::make_shared<FirstFrameDelegate>();
  // The cancel comes from within the first frame callback, so the export is certain to be under
  // way.
  delegate->cancel = true;
  session->setDelegate(delegate);

  const auto [status, calls] = run(session);
  EXPECT_EQ(status, SBAppAVAssetExportSession::Status::Cancelled);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(QFile::exists(path));
  // run() saw Cancelled inside the block, while the same session read afterwards is back at
  // Unknown.
  EXPECT_EQ(session->status(), SBAppAVAssetExportSession::Status::Unknown) << "reset after the block";
}

TEST_F(SBAppAVAssetExportSessionTest, TheAudioOnlyFormWritesNoVideo) {
  const auto session = SBAppAVAssetExportSession::exportSessionWithAsset(take(15));
  const QString path = home.path() + QStringLiteral("/sound.m4a");
  session->setOutputURL(QUrl::fromLocalFile(path));
  session->setAudioSettings(aac);
  const auto [status, calls] = run(session, true);
  EXPECT_EQ(status, SBAppAVAssetExportSession::Status::Completed) << session->error().description().toStdString();
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
  EXPECT_FALSE(probed.stream(QStringLiteral("video")));
  ASSERT_TRUE(probed.stream(QStringLiteral("audio")));
  EXPECT_EQ(probed.stream(QStringLiteral("audio"))->codecName, QStringLiteral("aac"));
  // An AAC packet holds 1024 samples, about 0.023 seconds at 44100 Hz, so the tolerance covers one
  // packet of padding.
  EXPECT_NEAR(probed.stream(QStringLiteral("audio"))->duration, 0.5, 0.03);
}

}  // namespace
