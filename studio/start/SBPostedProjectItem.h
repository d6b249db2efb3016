#pragma once

#include "platform/foundation/Error.h"

#include <QUrl>
#include <QVariantMap>

#include <optional>

// The app data of a posted project as the start menu reopens it: where its audio data
// is, whether it can be trusted enough to start a rebuild, and the length the studio
// takes from it. It is another user's data; nothing is fetched or replaced before
// `check` has passed it.
namespace SBPostedProjectItem {

inline const QString downloadUrlsKey = QStringLiteral("SBAppdataDownloadUrlsKey");
inline const QString downloadUrlKey = QStringLiteral("SBAppdataDownloadUrlKey");
// Besides the project's own keys (SBCollaborationMetadata::Key).
inline const QString imageURLKey = QStringLiteral("imageURL");
inline const QString initialPostIdKey = QStringLiteral("initialPostId");

// The recording length of a posted project, in seconds, and the bounds a post's is kept in.
constexpr double defaultLength = 15;
constexpr double shortestLength = 6;
constexpr double longestLength = 600;

// The first uploaded file's address, else "app-data/sound" beside the video; none
// when neither is there.
std::optional<QUrl> audioDataURL(const QVariantMap& item);
// The item without its upload addresses, as the rebuild takes it.
QVariantMap withoutDownloadUrls(QVariantMap item);
// None when the rebuild may start: both addresses https, a length of at most
// `longestLength`, a layout of the studio's own and clip sizes that are whole,
// not negative and add up.
std::optional<platform::foundation::Error> check(const QVariantMap& item, const QUrl& audioData);
// The posted length: `defaultLength` when below 1 second, else within the bounds.
double recordingLength(const QVariantMap& item);

}  // namespace SBPostedProjectItem
