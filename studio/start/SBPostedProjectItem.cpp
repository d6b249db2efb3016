/*
 * Reads the loosely typed fields of a posted item without changing the caller's copy. audioDataURL
 * comes first, since check takes its result along with the item; recordingLength then turns
 * whatever duration check let through into a usable one.
 */
#include "studio/start/SBPostedProjectItem.h"

#include "studio/project/SBCollaborationError.h"
#include "studio/project/SBCollaborationMetadata.h"

#include <algorithm>
#include <cmath>

namespace SBPostedProjectItem {

namespace {

bool isSecure(const QUrl& url) {
  return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
         !url.host().isEmpty();
}

}  // namespace

std::optional<QUrl> audioDataURL(const QVariantMap& item) {
  const QVariantList uploads = item.value(downloadUrlsKey).toList();
  const QString uploaded = uploads.isEmpty() ? QString() : uploads.first().toMap().value(downloadUrlKey).toString();
  if (!uploaded.isEmpty()) return QUrl(uploaded);
  const QUrl video = item.value(SBCollaborationMetadata::Key::videoURL).toUrl();
  if (!video.isValid() || video.isEmpty() || video.path().isEmpty()) return std::nullopt;
  QString folder = video.path();
  // Keeps the path up to its last slash: "/posts/7/movie.mp4" becomes "/posts/7/", and the sound
  // "/posts/7/app-data/sound".
  folder.truncate(folder.lastIndexOf(QLatin1Char('/')) + 1);
  QUrl sound = video.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
  sound.setPath(folder + QStringLiteral("app-data/sound"));
  return sound;
}

QVariantMap withoutDownloadUrls(QVariantMap item) {
  item.remove(downloadUrlsKey);
  return item;
}

std::optional<platform::foundation::Error> check(const QVariantMap& item, const QUrl& audioData) {
  if (!isSecure(item.value(SBCollaborationMetadata::Key::videoURL).toUrl()) || !isSecure(audioData)) {
    return sbCollaborationError(SBCollaborationErrorCode::InvalidMetadata,
                                QStringLiteral("The project's files are not at secure (https) addresses."));
  }
  bool isNumber = false;
  const double length = item.value(SBCollaborationMetadata::Key::duration).toDouble(&isNumber);
  // A missing duration passes, and so do small or negative ones, because recordingLength replaces
  // or raises them.
  if (item.contains(SBCollaborationMetadata::Key::duration) &&
      (!isNumber || !std::isfinite(length) || length > longestLength)) {
    return sbCollaborationError(SBCollaborationErrorCode::InvalidMetadata,
                                QStringLiteral("The project's length is not one the studio records."));
  }
  platform::foundation::Error error;
  if (!SBCollaborationMetadata::fromDictionary(item, &error)) return error;
  return std::nullopt;
}

double recordingLength(const QVariantMap& item) {
  const double posted = std::trunc(item.value(SBCollaborationMetadata::Key::duration).toDouble());
  // Written as a negation so that NaN also gets the default. After truncation 0.9 gives 15, 3.7
  // gives 6 and 75.9 gives 75.
  if (!(posted >= 1)) return defaultLength;
  return std::clamp(posted, shortestLength, longestLength);
}

}  // namespace SBPostedProjectItem
