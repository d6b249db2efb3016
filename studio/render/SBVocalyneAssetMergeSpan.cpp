// The accept that draws the other cells from their takes over the take's span, where the
// camera file cannot stand for them, and copies the composite's frames after it.
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/CompositionTrack.h"
#include "platform/media/ExportSession.h"
#include "platform/media/KeyFrameTimes.h"
#include "studio/project/SBClipAsset.h"
#include "studio/render/Logging.h"
#include "studio/render/SBOtherCellsExactness.h"
#include "studio/render/SBVocalyneAssetMerge.h"

#include <QFile>

using platform::media::Asset;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using platform::media::MediaType;

namespace {

// Picks the last video track where there are several. An asset that did not open and one without
// video both give nothing, so callers test a single optional for either case.
std::optional<platform::media::AssetTrack> lastVideoTrackOf(const std::shared_ptr<Asset>& asset) {
  const auto tracks = asset ? asset->tracksWithMediaType(MediaType::Video) : std::vector<platform::media::AssetTrack>{};
  return tracks.empty() ? std::nullopt : std::optional(tracks.back());
}

// Where each frame of the track starts, in seconds; empty when they cannot be read.
std::vector<double> frameStartsOf(const Asset& asset, const platform::media::AssetTrack& track) {
  std::vector<double> starts;
  for (const MediaTime& time : platform::media::frameTimes(asset.path(), track.trackId, nullptr))
    starts.push_back(time.seconds());
  return starts;
}

}  // namespace

// Returns nothing when the camera file can be used, otherwise the reason as text. Doubt counts
// against the camera file: missing timing and unreadable composite frames give a reason too.
std::optional<QString> SBVocalyneAssetMerge::whyTheCameraCannotStandForOtherCells(const MediaTimeRange& timeRange) {
  if (timeRange.start > MediaTime::zero()) {
    // The camera file's frames hold the take from its own start; the composite's before it
    // are the composite's to keep.
    return QStringLiteral(
        "a take that starts after the project's start is rendered with the other cells from their"
        " takes");
  }
  if (!otherCellsTiming_) {
    return QStringLiteral(
        "the take does not say whether the other cells in the camera file kept time, so they are"
        " rendered from their takes");
  }
  const SBOtherCellsTiming& timing = *otherCellsTiming_;
  std::optional<double> offFrom;
  // With timing recorded frame by frame, it is checked against the composite's own frame starts;
  // without it, the coarser test is whether time was kept up to the take's end.
  if (const auto& frames = timing.frames()) {
    const auto composite = openComposite();
    const auto track = lastVideoTrackOf(composite);
    const std::vector<double> starts = track ? frameStartsOf(*composite, *track) : std::vector<double>{};
    if (starts.empty()) return QStringLiteral("the composite's frames cannot be read, so the other cells are rendered");
    // The track is present here, because without one the list of starts is empty and the line
    // above has returned.
    offFrom = SBOtherCellsExactness(starts, track->timeRange.end().seconds()).firstInexactFrame(*frames, 0);
  } else if (!timing.keptTimeUntil(timeRange.end().seconds())) {
    offFrom = timing.offFrom();
  }
  // Drift that begins at or after the take's end touches none of its frames. For a take ending at
  // 12 s, an offset from 12 s on is accepted, while one from 11.5 s gives the reason below.
  if (!offFrom || *offFrom >= timeRange.end().seconds()) return std::nullopt;
  return QStringLiteral(
             "the other cells in the camera file were out of time from %1 s (by up to %2 s), so they are"
             " rendered from their takes")
      .arg(*offFrom)
      .arg(timing.longestOffset());
}

SBAcceptPlan SBVocalyneAssetMerge::planRenderSpan(const MediaTimeRange& timeRange, const SBClipAsset& clip,
                                                  const QString& reason) {
  const auto track = lastVideoTrackOf(openComposite());
  // Without a composite video track there are no frames to copy after the take, so the whole merge
  // is planned instead, with the same reason.
  if (!track) return planFullMerge(timeRange, clip, reason);
  SBAcceptPlan plan;
  plan.path = SBAcceptPlan::Path::RenderSpan;
  plan.take = timeRange;
  plan.end = endAfterTake(timeRange, *track);
  // Copied frames have to begin at a key frame, because the compressed frames after it decode from
  // it. The kept part may therefore start later than the take ends.
  plan.keptFrom = firstUnchangedKeyFrame(clip, timeRange.end());
  plan.tags = compositeTagsAfterTake(clip, timeRange.end(), true);
  plan.reason = reason;
  return plan;
}

// Uses up the span file: it is deleted both when the join cannot be built and once the export has
// ended, whatever the outcome.
void SBVocalyneAssetMerge::joinRenderedSpan(const QUrl& video, const MediaTime& startTime, const SBAcceptPlan& plan,
                                            const std::shared_ptr<SBClipAsset>& clip, const QUrl& span,
                                            MergeHandler handler) {
  Error error;
  const auto rendered = Asset::open(span.toLocalFile(), &error);
  // Opened only after the span did, so the error of a failed first open is not overwritten by a
  // second one.
  const auto composite = rendered ? openComposite(&error) : nullptr;
  const auto renderedTrack = lastVideoTrackOf(rendered), keptTrack = lastVideoTrackOf(composite);
  const auto kept = plan.kept();
  auto composition = std::make_shared<platform::media::Composition>();
  const auto track = composition->addMutableTrack(MediaType::Video);
  // The order matters: the tracks and the kept range are tested before they are dereferenced, and
  // the first failed insert stops the rest. The rendered part goes in at zero, while the kept part
  // goes in at its own start, so a frame at 14 s in the composite stays at 14 s.
  const bool built = renderedTrack && keptTrack && kept &&
                     track->insertTimeRange(plan.rendered(), *rendered, *renderedTrack, MediaTime::zero(), &error) &&
                     track->insertTimeRange(*kept, *composite, *keptTrack, kept->start, &error);
  if (!built) {
    QFile::remove(span.toLocalFile());
    return handler({}, {}, error, 1.0);
  }
  exportMovie(
      composition, nullptr, QString::fromLatin1(platform::media::ExportPreset::passthrough),
      {MediaTime::zero(), plan.end}, 1.0,
      [self = shared_from_this(), video, startTime, plan, clip, span, handler](
          const QUrl& joined, const std::optional<Error>& failure, double progress) {
        if (progress < 1.0) return;
        // The composition reads from the span file, so it can go only after the export has ended.
        QFile::remove(span.toLocalFile());
        if (failure) {
          qCWarning(lcRender) << "The composite's frames after the take cannot follow it unchanged, so they are"
                                 " rendered again:"
                              << failure->description();
          // A failed copy is not reported to the handler; the same take is rendered again with a
          // plan that copies nothing, and that render answers instead.
          return self->renderFullMerge(video, startTime, plan.renderedToTheEnd(), clip, handler);
        }
        self->handOverChecked(plan, Frames::Copied, video, startTime, clip, joined, handler);
      },
      std::nullopt, plan.tags);
}
