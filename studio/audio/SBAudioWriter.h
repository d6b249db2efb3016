#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AssetWriter.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace platform::media {
class AudioSampleBuffer;
class RealTimeAudioWriter;
}  // namespace platform::media

// Writes PCM blocks at given frame positions into an M4A file (movie fragments
// every second, the session starting at time zero): the plain file writer the
// microphone writers use to turn a finished recording into another one. Used from
// one thread at a time.
class SBAudioWriter {
 public:
  static inline const QString failureEvent = QStringLiteral("SBAudioStreamWriterFailure");
  static inline const QString errorDomain = QStringLiteral("co.sonbrix.vocalyne");

  // Null with `error` (of the studio's domain, code -1) when the file cannot be written with those settings.
  static std::unique_ptr<SBAudioWriter> initForWriting(const QUrl& url, platform::media::AudioWriterSettings settings,
                                                       platform::foundation::Error* error);
  ~SBAudioWriter();

  // Writes `buffer` so that it starts at `position` frames; a refused block is
  // reported as the failure event and not counted.
  void writePCMBuffer(const platform::media::AudioSampleBuffer& buffer, long long position);
  void markAsFinished();
  // Closes the file and calls `completion` on the calling thread.
  void finishWritingWithCompletionHandler(const std::function<void()>& completion);

  long long length() const { return length_; }
  platform::foundation::Error error() const;
  QUrl url() const { return url_; }

 private:
  SBAudioWriter(QUrl url, std::unique_ptr<platform::media::RealTimeAudioWriter> writer);

  QUrl url_;
  std::unique_ptr<platform::media::RealTimeAudioWriter> writer_;
  long long length_ = 0;
};
