/*
 * Builds the export sessions that the upload renders run. Both public builders go through one
 * private helper, which sets the output file, container and time range. The re-encoding one then
 * adds scaling, H.264 and AAC settings, while the passthrough one adds nothing, as its streams are
 * copied. A session is returned unstarted, so the caller can still change it.
 */
#include "SonbrixKit/upload/SBUploadEncoding.h"

#include "platform/media/Composition.h"

#include <QFile>

using platform::media::ExportSession;

namespace SBUploadEncoding {

namespace {

std::shared_ptr<ExportSession> session(const platform::media::Asset& asset, const QString& preset,
                                       const QString& output, const platform::media::MediaTimeRange& range) {
  auto session = ExportSession::create(platform::media::Composition::withAsset(asset), preset);
  QFile::remove(output);
  session->setOutputPath(output);
  session->setOutputFileType(platform::media::MovieFileType::MPEG4);
  session->setShouldOptimizeForNetworkUse(true);
  session->setTimeRange(range);
  return session;
}

}  // namespace

// mapRect gives the box around the turned picture, so its size stays positive: 1920 × 1080 under a
// quarter turn comes out as 1080 × 1920.
QSize uprightSize(const platform::media::AssetTrack& track) {
  return track.preferredTransform.mapRect(QRectF(QPointF(0, 0), track.naturalSize)).size().toSize();
}

std::shared_ptr<ExportSession> exportSession(const platform::media::Asset& asset, QSize size, const QString& output,
                                             const platform::media::MediaTimeRange& range) {
  auto encoding = session(asset, QString(), output, range);
  // A caller that sets a video composition of its own later replaces this scaling one.
  if (auto scaling = ExportSession::videoCompositionScalingAsset(*encoding->asset(), size)) {
    encoding->setVideoComposition(std::move(scaling));
  }
  platform::media::VideoEncoderSettings video;
  video.size = size;
  video.averageBitRate = videoBitRate;
  video.profile = QStringLiteral("main");
  encoding->setVideoSettings(video);
  encoding->setAudioSettings({platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, 44100, 2, 128000});
  return encoding;
}

std::shared_ptr<ExportSession> passthroughSession(const platform::media::Asset& asset, const QString& output,
                                                  const platform::media::MediaTimeRange& range) {
  return session(asset, QString::fromLatin1(platform::media::ExportPreset::passthrough), output, range);
}

}  // namespace SBUploadEncoding
