/*
 * Answers each question by opening the video afresh through openVideo, which gives null for a URL
 * that is not a local file; the callers turn that null into no tracks, 0 seconds or a default
 * image. Nothing is kept between calls, so two questions about one file open it twice.
 */
#include "studio/project/SBMediaVideoInspector.h"

#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"

namespace {

// Seconds become media time at this precision; the generator then rounds to the stream's own ticks.
constexpr int32_t requestTimescale = 600000;

std::shared_ptr<platform::media::Asset> openVideo(const QUrl& video) {
  return video.isLocalFile() ? platform::media::Asset::open(video.toLocalFile(), nullptr) : nullptr;
}

}  // namespace

QList<SBVocalyneAsset::VideoTrack> SBMediaVideoInspector::videoTracks(const QUrl& video) {
  QList<SBVocalyneAsset::VideoTrack> tracks;
  if (const auto asset = openVideo(video)) {
    for (const platform::media::AssetTrack& track : asset->tracksWithMediaType(platform::media::MediaType::Video)) {
      tracks << SBVocalyneAsset::VideoTrack{track.naturalSize, track.preferredTransform};
    }
  }
  return tracks;
}

double SBMediaVideoInspector::duration(const QUrl& video) {
  const auto asset = openVideo(video);
  // A duration that is not numeric also reads as 0, so 0 does not prove that opening failed.
  return asset && asset->duration().isNumeric() ? asset->duration().seconds() : 0;
}

platform::image::Image SBMediaVideoInspector::frameAt(const QUrl& video, double seconds) {
  const auto asset = openVideo(video);
  if (!asset) return {};
  platform::media::ImageGenerator generator(asset);
  return platform::image::Image(
      generator.copyImageAtTime(platform::media::MediaTime::withSeconds(seconds, requestTimescale), nullptr, nullptr));
}
