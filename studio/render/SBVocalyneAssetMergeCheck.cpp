/*
 * Judges a merged movie by its length and its number of video frames before it is handed to the
 * caller. The expected count comes from the accept plan: frames drawn anew are counted on the
 * output grid, copied ones in the file they came from. A movie that passes goes on with its
 * poster; one that falls short is deleted. A faster accept then falls back to the full merge,
 * whose result comes through the same check again, while a shortfall of the full merge itself ends
 * in an error.
 */
#include "platform/media/Asset.h"
#include "platform/media/KeyFrameTimes.h"
#include "studio/project/SBClipAsset.h"
#include "studio/render/Logging.h"
#include "studio/render/SBRenderError.h"
#include "studio/render/SBVocalyneAssetMerge.h"

#include <QFile>

#include <algorithm>
#include <cmath>

using platform::media::Asset;
using platform::media::AssetTrack;
using platform::media::MediaTime;
using platform::media::MediaType;

namespace {

// The frames of the asset's last video track shown inside `range`, counted from its
// container; none when they cannot be read.
std::optional<qint64> framesIn(const std::shared_ptr<Asset>& asset, const platform::media::MediaTimeRange& range) {
  // The last video track is also the one the merge composes from, so both look at the same
  // pictures.
  const auto tracks = asset ? asset->tracksWithMediaType(MediaType::Video) : std::vector<AssetTrack>{};
  if (tracks.empty()) return std::nullopt;
  platform::foundation::Error error;
  const auto times = platform::media::frameTimes(asset->path(), tracks.back().trackId, &error);
  if (times.empty() && !error.description().isEmpty()) return std::nullopt;
  // The end is exclusive, so a frame on the border between two joined pieces is counted once, in
  // the later piece.
  return std::count_if(times.begin(), times.end(),
                       [&](const MediaTime& time) { return time >= range.start && time < range.end(); });
}

}  // namespace

// Returns nothing when the movie is complete, otherwise the reason as a phrase for the log.
std::optional<QString> SBVocalyneAssetMerge::shortfall(const SBAcceptPlan& plan, Frames frames, const QUrl& video,
                                                       const MediaTime& startTime, const QUrl& merged) {
  const MediaTime length = plan.length();
  std::optional<qint64> expected = SBAcceptPlan::gridFramesIn({MediaTime::zero(), length});
  if (frames == Frames::Copied) {
    const auto kept = plan.kept();
    // With nothing kept the composite adds a known zero; an unreadable composite leaves the count
    // unknown, which fails the check below.
    const auto composite = kept ? framesIn(openComposite(), *kept) : std::optional<qint64>(0);
    if (plan.path == SBAcceptPlan::Path::RenderSpan) {
      expected = composite ? std::optional(SBAcceptPlan::gridFramesIn(plan.rendered()) + *composite) : std::nullopt;
    } else {
      const auto camera = Asset::open(video.toLocalFile(), nullptr);
      if (plan.path == SBAcceptPlan::Path::TrimCamera) {
        expected = framesIn(camera, plan.take);
      } else {
        const auto take = framesIn(camera, {startTime, plan.take.duration});
        // For example, 60 camera frames, 12 bridge frames and 200 kept ones make 272, and 271 to
        // 273 then pass.
        expected = take && composite ? std::optional(*take + SBAcceptPlan::gridFramesIn(plan.bridge()) + *composite)
                                     : std::nullopt;
      }
    }
  }
  if (!expected) return QStringLiteral("the frames it is made of cannot be counted");

  const auto asset = openMerged(merged);
  const auto made = asset ? framesIn(asset, {MediaTime::zero(), asset->duration()}) : std::nullopt;
  if (!made) return QStringLiteral("its frames cannot be read");
  const double frame = SBVocalyneAssetMerge::frameDuration.seconds();
  const double seconds = asset->duration().seconds();
  // One frame of difference is allowed either way, and the tiny extra keeps rounding from failing
  // a movie that is off by exactly one.
  if (std::abs(seconds - length.seconds()) > frame + 1e-6 || std::abs(*made - *expected) > 1) {
    return QStringLiteral("it lasts %1 s with %2 frames where the accept makes %3 s with %4")
        .arg(seconds)
        .arg(*made)
        .arg(length.seconds())
        .arg(*expected);
  }
  return std::nullopt;
}

void SBVocalyneAssetMerge::handOverChecked(const SBAcceptPlan& plan, Frames frames, const QUrl& video,
                                           const MediaTime& startTime, const std::shared_ptr<SBClipAsset>& clip,
                                           const QUrl& merged, MergeHandler handler) {
  const auto why = shortfall(plan, frames, video, startTime, merged);
  if (!why) return handler(merged, compositePoster(plan, frames, video, startTime, merged), std::nullopt, 1.0);
  QFile::remove(merged.toLocalFile());
  // The cached asset is matched by path alone, so it must go together with its file.
  merged_.reset();
  if (plan.path == SBAcceptPlan::Path::FullMerge) {
    qCWarning(lcRender).noquote() << "The merged composite is not kept:" << *why;
    return handler(
        {}, {}, renderError(SBRenderErrorCode::RenderFailed, QStringLiteral("The merged video is incomplete.")), 1.0);
  }
  qCWarning(lcRender).noquote() << "The take is merged into the whole composite, since the faster one is not kept:"
                                << *why;
  renderFullMerge(video, startTime, planFullMerge(plan.take, *clip, QStringLiteral("the faster accept fell short")),
                  clip, handler);
}
