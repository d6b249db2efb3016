#pragma once

#include "platform/media/MediaTime.h"

#include <QDebug>
#include <QString>
#include <QVariantMap>

#include <algorithm>
#include <optional>

// How a fast accept makes the project's new composite, decided once before anything is
// written. Every range the accept cuts, renders or copies, and the tag the new composite
// carries, derive from it, so that the pieces meet frame for frame and the composite ends
// where the full merge's does.
struct SBAcceptPlan {
  using MediaTime = platform::media::MediaTime;
  using MediaTimeRange = platform::media::MediaTimeRange;

  enum class Path {
    TrimCamera,      // the camera file cut to the take's span, its pictures held to the span's end
    JoinWithBridge,  // the take, then the composite rendered with the cell black, then its kept frames copied
    RenderSpan,      // the composite rendered with the take from its start up to the kept frames, which are copied
    FullMerge,       // the take composited into the whole composite
  };

  Path path = Path::FullMerge;
  MediaTimeRange take;                // the take's span on the composite's time line
  MediaTime end;                      // where the new composite ends on the project's time line
  std::optional<MediaTime> keptFrom;  // the composite's frames from it copied (join, span); none: none are
  QVariantMap tags;                   // the new composite's container tags
  QString reason;                     // why the accept goes this way, for the log

  // The first time of the composites' frame grid at or after `time`.
  static MediaTime firstFrameFrom(const MediaTime& time);
  // How many frames of the grid a render of `range` makes: one every frame duration from its start.
  static qint64 gridFramesIn(const MediaTimeRange& range);
  // How long the new composite lasts: the cut camera file as long as the take's span, the
  // others up to the end.
  MediaTime length() const { return path == Path::TrimCamera ? take.duration : end; }
  // The take's last frame lasts up to the grid's first frame after its end.
  MediaTime bridgeStart() const { return firstFrameFrom(take.end()); }
  // The frames rendered with the take's cell black: from the bridge's start up to the kept
  // frames or the end; empty when the kept frames follow the take at once.
  MediaTimeRange bridge() const;
  // The composite's frames copied unchanged; none when every frame after the take is rendered.
  std::optional<MediaTimeRange> kept() const;
  // RenderSpan: the frames rendered, from the start up to the kept frames or the end.
  MediaTimeRange rendered() const { return {MediaTime::zero(), keptFrom ? std::min(*keptFrom, end) : end}; }
  // The same accept with every frame after the take rendered, for kept frames that cannot
  // follow the take unchanged.
  SBAcceptPlan renderedToTheEnd() const;
};

QDebug operator<<(QDebug debug, const SBAcceptPlan& plan);
