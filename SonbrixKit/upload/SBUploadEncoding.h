#pragma once

#include "platform/media/Asset.h"
#include "platform/media/ExportSession.h"

#include <QSize>

#include <memory>

// What every upload render writes: H.264 (main profile, 2.5 Mb/s) and AAC
// (stereo, 44.1 kHz, 128 kb/s) in an MPEG-4 file laid out for network use.
namespace SBUploadEncoding {
inline constexpr long long videoBitRate = 2'500'000;

// The picture as shown: the natural size turned by the track's transform.
QSize uprightSize(const platform::media::AssetTrack& track);
// A session re-encoding `range` of `asset` at `size` into `output` (removed first).
std::shared_ptr<platform::media::ExportSession> exportSession(const platform::media::Asset& asset, QSize size,
                                                              const QString& output,
                                                              const platform::media::MediaTimeRange& range);
// A session copying the streams of `range` of `asset` unchanged.
std::shared_ptr<platform::media::ExportSession> passthroughSession(const platform::media::Asset& asset,
                                                                   const QString& output,
                                                                   const platform::media::MediaTimeRange& range);
}  // namespace SBUploadEncoding
