/*
 * Builds the record preview's single video track and the instruction that tells the compositor how
 * to draw it. The track is laid down strictly in order: frozen first picture, project video, then
 * black if needed, because later steps take their position from the track's duration so far. A
 * span that cannot be placed is logged and the build goes on.
 */
#include "studio/preview/SBRecordPreviewComposition.h"

#include "platform/media/ImageGenerator.h"
#include "studio/preview/Logging.h"
#include "studio/preview/SBVideoPreviewCompositor.h"

#include <algorithm>
#include <cmath>

using platform::media::Asset;
using platform::media::AssetTrack;
using platform::media::Composition;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using platform::media::MediaType;
using platform::media::VideoComposition;

namespace {

const MediaTime frame30(1, 30);
const MediaTime halfSecond(MediaTime::nanosecondScale / 2, MediaTime::nanosecondScale);

void insert(platform::media::CompositionTrack& target, const MediaTimeRange& range, const Asset& asset,
            const AssetTrack& track, const MediaTime& at) {
  platform::foundation::Error error;
  if (!target.insertTimeRange(range, asset, track, at, &error)) {
    qCWarning(lcPreview) << "Record preview: a span of" << asset.path()
                         << "could not be placed:" << error.description();
  }
}

// The black filler movie's last video track, if it can be read.
std::shared_ptr<const Asset> blackFiller(const QString& path, AssetTrack* track) {
  // The output track is written only on success; for an empty path, an unreadable file or one
  // without video the result is null.
  if (path.isEmpty()) return nullptr;
  auto asset = Asset::open(path, nullptr);
  if (!asset) return nullptr;
  const auto tracks = asset->tracksWithMediaType(MediaType::Video);
  if (tracks.empty()) return nullptr;
  *track = tracks.back();
  return asset;
}

}  // namespace

MediaTime SBRecordPreviewComposition::firstDecodablePictureTime(const std::shared_ptr<const Asset>& asset) {
  platform::media::ImageGenerator generator(asset);
  // Tries 0/30 to 299/30, so just under ten seconds, and returns the time the generator reports
  // for the picture, not the one asked for.
  for (int i = 0; i < 300; ++i) {
    MediaTime actual;
    if (!generator.copyImageAtTime(MediaTime(i, 30), &actual, nullptr).isNull()) return actual;
  }
  return MediaTime::zero();
}

std::shared_ptr<VideoComposition> SBRecordPreviewComposition::videoCompositionWithTrack(
    const std::shared_ptr<const Asset>& asset, const AssetTrack& track, Composition& composition,
    const MediaTimeRange& timeRange, const platform::image::LazyImage& firstFrame,
    SBVideoPreviewCompositionInstruction::FrameHandler recordedFrame,
    SBVideoPreviewCompositionInstruction::FrameHandler videoFrame, std::shared_ptr<SBVideoPreviewFrameReceiver> camera,
    const Project& project) {
  auto instruction = std::make_shared<SBVideoPreviewCompositionInstruction>();
  const auto preview = composition.addMutableTrack(MediaType::Video);
  // The cast keeps whole seconds only, so a fractional leadSeconds would be cut down.
  const MediaTime lead(std::int64_t(leadSeconds) * MediaTime::nanosecondScale, MediaTime::nanosecondScale);

  // The first picture stands still for the whole lead.
  const MediaTime first = firstDecodablePictureTime(asset);
  // A single frame of 1/30 s is placed at zero and then stretched to the 5 s lead, which makes it
  // a still picture.
  insert(*preview, {first, frame30}, *asset, track, MediaTime::zero());
  preview->scaleTimeRange({MediaTime::zero(), frame30}, lead);

  const MediaTime played = std::min(track.duration, timeRange.duration);
  insert(*preview, {MediaTime::zero(), played}, *asset, track, lead);
  // Measured before any black is added, so it covers the lead and the played video only: 12 s of
  // video give 17 s plus 1/120 s.
  instruction->setSourceFrameDuration(preview->duration() + MediaTime(1, 120));

  // Up to half a second of shortfall is tolerated: for a 20 s project, 19.5 s of video gets no
  // filler and 19.4 s does.
  if (track.duration + halfSecond < timeRange.duration) {
    instruction->setExtendDuration(true);
    AssetTrack blackTrack;
    if (const auto black = blackFiller(project.blackVideoPath, &blackTrack)) {
      // With 12 s of video in a 20 s project, end is 17 s. Half a second of black goes in at 17
      // and is stretched to 20 s, so the track ends at 37 s.
      const MediaTime end = preview->duration();
      insert(*preview, {MediaTime::zero(), halfSecond}, *black, blackTrack, end);
      // The black lasts as long as the whole project span, not only the missing part.
      preview->scaleTimeRange({preview->duration() - halfSecond, halfSecond}, timeRange.end());
    }
  }

  const QTransform& transform = track.preferredTransform;
  // A NaN in the transform's first element makes the track fall back to the identity.
  preview->setPreferredTransform(std::isnan(transform.m11()) ? QTransform() : transform);

  instruction->setEnableBackgrounding(false);
  // Covers the longer of the composition and the lead plus the project: 37 s against 25 s in the
  // same case, so the filler lies inside the instruction too.
  instruction->setTimeRange({MediaTime::zero(), std::max(composition.duration(), lead + timeRange.duration)});
  instruction->setSourceTracks({preview->trackID()});
  instruction->setCamera(std::move(camera));
  // Negating m12 and m21 reverses the rotation and keeps the translation: a quarter turn (0, 1,
  // -1, 0) becomes (0, -1, 1, 0).
  instruction->setPreferredTransform(
      QTransform(transform.m11(), -transform.m12(), -transform.m21(), transform.m22(), transform.dx(), transform.dy()));
  instruction->setRecordedImageBlk(std::move(recordedFrame));
  instruction->setRenderedFrameBlk(std::move(videoFrame));
  instruction->setFirstFrame(firstFrame);

  auto videoComposition = std::make_shared<VideoComposition>();
  videoComposition->instructions = {instruction};
  videoComposition->frameDuration = frame30;
  const QSize dimension = project.pixelDimension.toSize();
  videoComposition->renderSize =
      project.pixelDimension.width() < 1 || project.pixelDimension.height() < 1 ? QSize(1, 1) : dimension;
  videoComposition->customVideoCompositor = [] { return std::make_shared<SBVideoPreviewCompositor>(); };
  return videoComposition;
}
