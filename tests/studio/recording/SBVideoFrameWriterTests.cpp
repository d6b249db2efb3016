#include "platform/capture/SyntheticCamera.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/PixelBuffer.h"
#include "studio/recording/SBVideoFrameCache.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "studio/recording/SBVideoFrameWriterFast.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SyntheticCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <future>

#include <gtest/gtest.h>

using platform::capture::CameraPosition;
using platform::capture::SyntheticCamera;
using platform::media::MediaTime;
using platform::media::PixelBuffer;
using platform::media::PixelFormat;

namespace {

MediaTime seconds(double value) { return MediaTime::withSeconds(value, MediaTime::nanosecondScale); }
// Frame n of a 30 fps camera on the capture clock.
MediaTime frameTime(long long n) { return MediaTime(n, 30); }

QImage frameOfFile(const QString& path, double time) {
  platform::foundation::Error error;
  const auto asset = platform::media::Asset::open(path, &error);
  if (!asset) return {};
  platform::media::ImageGenerator generator(asset);
  MediaTime actual;
  return generator.copyImageAtTime(MediaTime::withSeconds(time, 600), &actual, &error);
}

class SBVideoFrameWriterTest : public testsupport::NullAudioSessionTest {
 protected:
  void SetUp() override { device->setLatencies(0.01, 0.02); }

  SBCameraCapturedImage cameraFrame(long long n, QSize size = {320, 180}) {
    SBCameraCapturedImage image;
    image.capturedPixelBuffer = PixelBuffer::create(size, PixelFormat::YCbCr420BiPlanarVideoRange);
    SyntheticCamera::drawFrame(*image.capturedPixelBuffer, n, CameraPosition::Back);
    image.presentationTime = frameTime(n);
    image.orientation = 3;
    image.recordingFrame = QRectF(0, 0, 320, 180);
    image.recordingFrameCrop = QRectF(0, 0, 320, 180);
    return image;
  }

  // A preview frame of the compositing path, plain blue, at `timeline`.
  static std::shared_ptr<const SBVideoFramePixelBuffer> bluePreview(const MediaTime& timeline) {
    auto preview = PixelBuffer::create({128, 128}, PixelFormat::BGRA32);
    QImage blue(128, 128, QImage::Format_ARGB32_Premultiplied);
    blue.fill(Qt::blue);
    PixelBuffer::ScopedLock lock(*preview, PixelBuffer::LockMode::ReadWrite);
    for (int y = 0; y < 128; ++y)
      std::memcpy(preview->baseAddress() + y * preview->bytesPerRow(), blue.constScanLine(y), 128 * 4);
    return std::make_shared<SBVideoFramePixelBuffer>(SBVideoFramePixelBuffer{preview, timeline});
  }
  // Camera frame n placed in the top-left quarter of a 128-pixel square project.
  SBCameraCapturedImage cellFrame(long long n) {
    auto image = cameraFrame(n, {320, 180});
    image.recordingFrame = QRectF(0, 64, 64, 64);  // bottom-left origin
    return image;
  }

  // A compositing writer for a 128-pixel square project, no latency, its take from
  // camera frame 0 to `endFrame`.
  std::shared_ptr<SBVideoFrameWriterFast> startedCompositingWriter(long long endFrame = 60) {
    auto writer = std::make_shared<SBVideoFrameWriterFast>(QUrl::fromLocalFile(path), QSizeF(128, 128));
    writer->setFrameDuration(MediaTime::zero());
    device->setLatencies(0, 0);
    writer->startWritingAtTime(0, frameTime(0), frameTime(endFrame));
    return writer;
  }

  static void finish(SBVideoFrameWriter& writer) {
    const testsupport::CompletionFlag done;
    writer.finishWritingWithCompletionHandler([done] { done.set(); });
    ASSERT_TRUE(done.wait());
  }

  QString path = QDir(home.path()).filePath(QStringLiteral("take.mov"));
};

TEST_F(SBVideoFrameWriterTest, WritesOnlyTheTakesWindowShiftedByTheLatency) {
  auto writer = std::make_shared<SBVideoFrameWriter>(QUrl::fromLocalFile(path), QSizeF(320, 180));
  writer->setFrameDuration(MediaTime::zero());
  // K = 1000 s, E = 1004 s; λ = 0.03 s: frames from 1000.03 s up to 1004.0633 s.
  writer->startWritingAtTime(0, seconds(1000), seconds(1004));
  int ends = 0;
  long long endingFrame = -1;
  for (long long n = 29950; n < 30140; ++n) {
    if (writer->appendCapturedImage(cameraFrame(n), nullptr)) {
      ++ends;
      if (endingFrame < 0) endingFrame = n;
    }
  }
  EXPECT_EQ(ends, 1) << "the end is reported once";
  EXPECT_EQ(endingFrame, 30122) << "the first frame after 1004.0633 s";
  finish(*writer);

  const auto probed = testsupport::probeMediaFile(path);
  ASSERT_TRUE(probed.readable);
  const auto* video = probed.stream(QStringLiteral("video"));
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->codecName, QStringLiteral("h264"));
  EXPECT_EQ(video->frameCount, 30122 - 30001) << "frames 30001 (1000.033 s) to 30121";
  EXPECT_EQ(testsupport::syntheticFrameNumber(frameOfFile(path, 0)), 30001) << "the first frame at or after K + λ";
  EXPECT_EQ(writer->recordedVideoStartTime(), MediaTime::zero());
  EXPECT_TRUE(events(SBVideoFrameWriter::invalidTimeEvent).empty());
}

TEST_F(SBVideoFrameWriterTest, AFrameAtTheLastTimeIsAcceptedThenRefusedOnTheWriterQueue) {
  auto writer = std::make_shared<SBVideoFrameWriter>(QUrl::fromLocalFile(path), QSizeF(320, 180));
  writer->setFrameDuration(MediaTime::zero());
  device->setLatencies(0, 0);
  writer->startWritingAtTime(0, frameTime(300), frameTime(400));
  for (long long n = 300; n < 310; ++n) writer->appendCapturedImage(cameraFrame(n), nullptr);
  finish(*writer);
  EXPECT_EQ(events(SBVideoFrameWriter::invalidTimeEvent).size(), 1u);
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
  ASSERT_TRUE(probed.stream(QStringLiteral("video")));
  EXPECT_EQ(probed.stream(QStringLiteral("video"))->frameCount, 9);
}

TEST_F(SBVideoFrameWriterTest, ATakeCutShortStaysReadableUpToItsLastFragment) {
  auto writer = std::make_shared<SBVideoFrameWriter>(QUrl::fromLocalFile(path), QSizeF(320, 180));
  writer->setFrameDuration(MediaTime::zero());
  device->setLatencies(0, 0);
  writer->startWritingAtTime(0, frameTime(300), frameTime(600));
  for (long long n = 300; n < 405; ++n) writer->appendCapturedImage(cameraFrame(n), nullptr);
  SBVideoFrameWriter::writerQueue().sync([] {});

  // The file as a crash now would leave it: never finished.
  const QString crashed = QDir(home.path()).filePath(QStringLiteral("crashed.mov"));
  ASSERT_TRUE(QFile::copy(path, crashed));
  const auto probed = testsupport::probeMediaFile(crashed);
  ASSERT_TRUE(probed.readable);
  const auto* video = probed.stream(QStringLiteral("video"));
  ASSERT_NE(video, nullptr);
  EXPECT_GE(video->frameCount, 90) << "three whole seconds of the 3.5 written";
  EXPECT_LE(video->frameCount, 104);
  // Frames after K: 301 onwards.
  EXPECT_EQ(testsupport::syntheticFrameNumber(frameOfFile(crashed, 0)), 301);
  EXPECT_EQ(testsupport::syntheticFrameNumber(frameOfFile(crashed, 2.5)), 376);

  finish(*writer);
  const testsupport::ProbedFile finished = testsupport::probeMediaFile(path);
  ASSERT_TRUE(finished.stream(QStringLiteral("video")));
  EXPECT_EQ(finished.stream(QStringLiteral("video"))->frameCount, 104);
}

TEST_F(SBVideoFrameWriterTest, AWriterNeverStartedLeavesNoFile) {
  auto writer = std::make_shared<SBVideoFrameWriter>(QUrl::fromLocalFile(path), QSizeF(320, 180));
  EXPECT_FALSE(writer->appendCapturedImage(cameraFrame(1), nullptr));
  finish(*writer);
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(events(SBVideoFrameWriter::failedEvent).empty());
}

// A slow machine can end a take before any camera frame reached the file: the finish
// still answers, and the take is either readable or not there at all.
TEST_F(SBVideoFrameWriterTest, ATakeEndingBeforeItsFirstFrameIsWrittenIsReadableOrGone) {
  // Offers camera frame n of the take to the writer under test.
  using Offer = std::function<void(long long n)>;
  struct Case {
    const char* name;
    bool compositing;
    // Offers frames around a finish requested while the writer queue is held.
    std::function<void(const Offer&, const std::function<void()>& requestFinish)> take;
    int framesKept;  // in the file; 0: no file
  };
  const auto frameAfterFinish = [](const Offer& offer, const auto& requestFinish) {
    requestFinish();
    offer(10);
  };
  const Case cases[] = {
      {"no frame came", false, [](const Offer&, const auto& requestFinish) { requestFinish(); }, 0},
      {"the first frame came after the finish", false, frameAfterFinish, 0},
      {"the composited frame came after the finish", true, frameAfterFinish, 0},
      {"every frame came after the stop", true,
       [](const Offer& offer, const auto& requestFinish) {
         for (long long n = 70; n < 80; ++n) offer(n);
         requestFinish();
       },
       0},
      // A third of a second late, the frame also stands in for the take's start.
      {"one frame waited behind the busy queue", true,
       [](const Offer& offer, const auto& requestFinish) {
         offer(10);
         requestFinish();
       },
       2},
  };
  // The take runs from frame 30000 to 30060 of the capture clock, as a camera running for a while has it.
  const long long takeStart = 30000;
  device->setLatencies(0, 0);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    platform::services::AnalyticsClient::sharedInstance().clearRecords();
    const QSizeF size = test.compositing ? QSizeF(128, 128) : QSizeF(320, 180);
    std::shared_ptr<SBVideoFrameWriter> writer =
        test.compositing ? std::make_shared<SBVideoFrameWriterFast>(QUrl::fromLocalFile(path), size)
                         : std::make_shared<SBVideoFrameWriter>(QUrl::fromLocalFile(path), size);
    writer->setFrameDuration(MediaTime::zero());
    writer->startWritingAtTime(0, frameTime(takeStart), frameTime(takeStart + 60));
    SBVideoFrameCache cache;
    std::promise<void> release;
    SBVideoFrameWriter::writerQueue().async([busy = release.get_future().share()] { busy.wait(); });
    const testsupport::CompletionFlag done;
    const Offer offer = [&](long long n) {
      cache.cacheVideoFrame(bluePreview(MediaTime(5, 1) + frameTime(n)));
      writer->appendCapturedImage(test.compositing ? cellFrame(takeStart + n) : cameraFrame(takeStart + n),
                                  test.compositing ? &cache : nullptr);
    };
    test.take(offer, [&] { writer->finishWritingWithCompletionHandler([done] { done.set(); }); });
    release.set_value();
    ASSERT_TRUE(done.wait()) << "the finish answers";

    const auto failures = events(SBVideoFrameWriter::failedEvent);
    if (test.framesKept == 0) {
      EXPECT_FALSE(QFileInfo::exists(path)) << "no movie without a frame";
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_EQ(failures[0].value(QStringLiteral("reason")), SBVideoFrameWriter::noFrameReason);
      continue;
    }
    EXPECT_TRUE(failures.empty());
    const auto probed = testsupport::probeMediaFile(path);
    ASSERT_TRUE(probed.readable);
    ASSERT_NE(probed.stream(QStringLiteral("video")), nullptr);
    EXPECT_EQ(probed.stream(QStringLiteral("video"))->frameCount, test.framesKept);
    EXPECT_FALSE(frameOfFile(path, 0).isNull());
  }
}

TEST_F(SBVideoFrameWriterTest, CompositingWriterPutsTheCameraInItsCellOverThePreview) {
  const auto writer = startedCompositingWriter();
  SBVideoFrameCache cache;
  // The preview: one frame per camera frame, on the timeline from 5 s.
  for (int n = 0; n < 3; ++n) cache.cacheVideoFrame(bluePreview(MediaTime(5, 1) + frameTime(n)));
  for (long long n = 1; n <= 3; ++n) writer->appendCapturedImage(cellFrame(n), &cache);
  // No preview frame left, and the compositor is not at the end yet: white behind.
  cache.reset();
  writer->appendCapturedImage(cellFrame(4), &cache);
  finish(*writer);

  EXPECT_TRUE(writer->isFastRecording());
  const QImage first = frameOfFile(path, 0);
  ASSERT_FALSE(first.isNull());
  const QColor outside = first.pixelColor(96, 96);
  EXPECT_LT(outside.red(), 40);
  EXPECT_GT(outside.blue(), 200) << "the preview around the cell";
  const QColor inside = first.pixelColor(40, 40);
  EXPECT_GT(inside.red(), inside.blue()) << "the back camera's reddish picture in the cell";
  const QImage last = frameOfFile(path, 3.0 / 30);
  ASSERT_FALSE(last.isNull());
  EXPECT_GT(qGray(last.pixel(96, 96)), 230) << "white without a preview frame";
}

// A machine too slow to compose the preview in real time: each preview frame comes
// after the camera frame of its moment, from the lead on.
TEST_F(SBVideoFrameWriterTest, CompositingWriterBehindASlowPreviewKeepsThePreviewAroundTheCell) {
  const auto writer = startedCompositingWriter();
  SBVideoFrameCache cache;
  const MediaTime lag(1, 2);
  for (long long n = 0; n < 10; ++n) {
    cache.cacheVideoFrame(bluePreview(MediaTime(5, 1) + frameTime(n) - lag));
    writer->appendCapturedImage(cellFrame(n), &cache);
  }
  finish(*writer);

  for (double seconds : {0.0, 0.25}) {
    const QImage frame = frameOfFile(path, seconds);
    ASSERT_FALSE(frame.isNull()) << seconds;
    const QColor outside = frame.pixelColor(96, 96);
    EXPECT_GT(outside.blue(), 200) << seconds << " s: the preview around the cell, not white";
    EXPECT_LT(outside.red(), 40) << seconds;
    const QColor inside = frame.pixelColor(40, 40);
    EXPECT_GT(inside.red(), inside.blue()) << seconds << " s: the camera in the cell";
  }
}

// A machine too slow to composite in real time: the writer queue is busy while the
// camera goes on.
TEST_F(SBVideoFrameWriterTest, CompositingWriterFallenBehindDropsFramesBeyondItsBacklog) {
  const auto writer = startedCompositingWriter(300);
  std::promise<void> release;
  SBVideoFrameWriter::writerQueue().async([busy = release.get_future().share()] { busy.wait(); });
  SBVideoFrameCache cache;
  for (long long n = 0; n < 60; ++n) {
    cache.cacheVideoFrame(bluePreview(MediaTime(5, 1) + frameTime(n)));
    writer->appendCapturedImage(cellFrame(n), &cache);
  }
  release.set_value();
  finish(*writer);

  const testsupport::ProbedFile probed = testsupport::probeMediaFile(path);
  ASSERT_TRUE(probed.stream(QStringLiteral("video")));
  EXPECT_EQ(probed.stream(QStringLiteral("video"))->frameCount, SBVideoFrameWriterFast::maxPendingFrames + 1)
      << "the frames that waited, none of the rest, and the last picture held to the last frame's end";
}

// However many camera frames a busy machine drops, the take lasts from its first camera
// frame to the end of its last one on the capture clock: frames 1 to 60 of a 30 fps camera
// (frame 0 at the take's first instant is refused, 61 ends it).
TEST_F(SBVideoFrameWriterTest, ATakeLastsAsLongOnTheCaptureClockWhateverFramesAreDropped) {
  struct Case {
    const char* name;
    // Offers frames 0 to 61 of the camera, or some of them; `hold` keeps the writer queue
    // busy until the returned release, which waits for what queued meanwhile.
    std::function<void(const std::function<void(long long)>& offer, const std::function<std::function<void()>()>& hold)>
        take;
  };
  const auto offerRange = [](const std::function<void(long long)>& offer, long long from, long long to) {
    for (long long n = from; n <= to; ++n) offer(n);
  };
  const Case cases[] = {
      {"every frame written", [&](const auto& offer, const auto&) { offerRange(offer, 0, 61); }},
      {"the composition fell behind until the end",
       [&](const auto& offer, const auto& hold) {
         const auto release = hold();
         offerRange(offer, 0, 61);
         release();
       }},
      {"the frames just before the last dropped",
       [&](const auto& offer, const auto& hold) {
         offerRange(offer, 0, 40);
         const auto release = hold();
         offerRange(offer, 41, 59);
         release();
         offerRange(offer, 60, 61);
       }},
      {"the camera skipped the frames before its last",
       [&](const auto& offer, const auto&) {
         offerRange(offer, 0, 40);
         offerRange(offer, 60, 61);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto writer = startedCompositingWriter(60);
    SBVideoFrameCache cache;
    bool held = false;
    // Unless the queue is held, each frame is composited before the next comes.
    const auto offer = [&](long long n) {
      cache.cacheVideoFrame(bluePreview(MediaTime(5, 1) + frameTime(n)));
      writer->appendCapturedImage(cellFrame(n), &cache);
      if (!held) SBVideoFrameWriter::writerQueue().sync([] {});
    };
    const auto hold = [&] {
      held = true;
      auto release = std::make_shared<std::promise<void>>();
      SBVideoFrameWriter::writerQueue().async([busy = release->get_future().share()] { busy.wait(); });
      return std::function<void()>([&held, release] {
        release->set_value();
        SBVideoFrameWriter::writerQueue().sync([] {});
        held = false;
      });
    };
    test.take(offer, hold);
    finish(*writer);

    platform::foundation::Error error;
    const auto asset = platform::media::Asset::open(path, &error);
    ASSERT_TRUE(asset) << error.description().toStdString();
    EXPECT_NEAR(asset->duration().seconds(), 2.0, 1.0 / 100) << "frames 1 to 60, each 1/30 s";
  }
}

}  // namespace
