#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// What a project saved to the user's profile to finish later carries besides its
// render: the app data added to the render's collaboration metadata, and the
// "EditLaterProject" analytics report. Everything is read from the working project
// and the studio settings at the moment of the call. Main thread.
namespace SBVocalyneEditLaterReport {

// The render's metadata with the backing song's catalogue record ("sonbrixmusic"),
// the collaboration's first post ("initialPostId") and the push token
// ("sonbrixpushtoken") added when known; none when the result has no key at all.
std::optional<QVariantMap> dictionaryForUpload(const QVariantMap& renderedMetaData);
// "isPreviewTrack", "isRealTrack" or "NoMusic".
QString sonbrixMusicType();
// The backing song's track name; "Unknown" when it has none, "NoMusic" without a song.
QString musicSongName();
// The 18 properties of "EditLaterProject".
QVariantMap editLaterProperties(const QString& success, const QString& reason, const QString& postID);
void trackEditFunnel(const QString& success, const QString& reason, const QString& postID);

}  // namespace SBVocalyneEditLaterReport
