/*
 * Builds source clips with the ffmpeg program and turns a renderer's asynchronous signal into a
 * plain return value. `makeSource` blocks until ffmpeg exits, and `render` subscribes, runs the
 * main loop and hands back the result, error and progress it collected. Tests call the first for
 * an input and then the second on that path.
 */
#include "tests/SonbrixKit/upload/UploadSources.h"

#include "tests/support/RunLoop.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace uploadtests {

void makeSource(const QString& path, QSize size, double seconds, long long bitRate) {
  // `allf=t` makes the noise change from frame to frame, so prediction between frames cannot
  // remove it and the encoder has to spend bits on it.
  const QString picture = QStringLiteral("testsrc2=size=%1x%2:rate=30:duration=%3,noise=alls=20:allf=t")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(seconds);
  // One number serves as target, peak and buffer size, so the buffer holds one second of data: at
  // 4'000'000 bits per second it is 4'000'000 bits.
  const QString rate = QString::number(bitRate);
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), {"-v",
                                          "error",
                                          "-y",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          picture,
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                                          "-c:v",
                                          "libx264",
                                          "-preset",
                                          "ultrafast",
                                          "-pix_fmt",
                                          "yuv420p",
                                          "-b:v",
                                          rate,
                                          "-maxrate",
                                          rate,
                                          "-bufsize",
                                          rate,
                                          "-c:a",
                                          "aac",
                                          "-shortest",
                                          path});
  // Waits up to five minutes. A program that cannot be started fails here too, as
  // `waitForFinished` then returns false.
  ASSERT_TRUE(ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
}

RenderOutcome render(const std::shared_ptr<SBVideoRenderer>& renderer, const QString& source) {
  RenderOutcome outcome;
  bool ended = false;
  renderer
      ->renderVideoURL(QUrl::fromLocalFile(source),
                       [&](double fraction, double) { outcome.progress.push_back(fraction); })
      .subscribe(
          {[&](const QVariant& value) { outcome.result = value.value<std::shared_ptr<SBVideoRendererResult>>(); },
           [&](const platform::foundation::Error& error) {
             // An error ends the wait just as completion does; `result` then stays null unless a
             // value came first, so callers test which of the two is set.
             outcome.error = error;
             ended = true;
           },
           [&] { ended = true; }});
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return ended; }));
  return outcome;
}

}  // namespace uploadtests
