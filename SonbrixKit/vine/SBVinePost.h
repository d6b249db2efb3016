#pragma once

#include "SonbrixKit/vine/SBVineRecords.h"
#include "platform/reactive/Signal.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class SBVineSession;
class SBVineVideoRenderer;

// Posting a finished video to Vine: rendered square for Vine, its thumbnail written
// to the share folder, then both posted through the session. The thumbnail file
// exists only while the post runs.
namespace SBVinePost {
inline constexpr int captionLimit = 140;
inline const QString thumbnailFileName = QStringLiteral("WUROKqdUpNpEIZWxRhQy.jpeg");

QString thumbnailPath();

// Whether a caption of that text may be kept (at most 140 characters).
inline bool acceptsCaption(const QString& caption) { return caption.size() <= captionLimit; }

// Sends the post's answer. Progress runs from 0 to `share`: the first half over the
// render, the second over the uploads.
platform::reactive::Signal post(const std::shared_ptr<SBVineSession>& session,
                                const std::shared_ptr<SBVineVideoRenderer>& renderer, const QUrl& video,
                                const QString& caption, const SBVineChannel& channel, double share,
                                std::function<void(double)> progress);
}  // namespace SBVinePost
