/*
 * Reads links that reach the app from outside. fromURL() takes links of the app's scheme, with the
 * action in the host and the post id in the query; universalLinkPostId() takes web links, with the
 * id in the path. Both check the id with SBLinkIdentifier before giving it out.
 */
#include "SonbrixKit/core/session/SBAppLink.h"

#include "SonbrixKit/core/session/SBLinkIdentifier.h"

#include <QUrlQuery>

SBAppLink::SBAppLink(Type type, QString mediaPostId, QUrl openURL)
    : type_(type), mediaPostId_(std::move(mediaPostId)), openURL_(std::move(openURL)) {}

SBAppLink SBAppLink::fromURL(const QString& appSchema, const QUrl& url) {
  const Type type = typeOfAction(url.host());
  const QString postId = postIdOf(url);
  // An empty `appSchema` or a link without a scheme does not count as foreign, though canOpenURL()
  // still refuses the latter.
  const bool foreignScheme = !appSchema.isEmpty() && !url.scheme().isEmpty() && url.scheme() != appSchema;
  // "make" and "import" may come without a post id, as may an unknown action.
  const bool missingPost = (type == open || type == collaborate) && postId.isEmpty();
  const bool invalidPost = !postId.isEmpty() && !SBLinkIdentifier::isValid(postId);
  const bool refused = foreignScheme || missingPost || invalidPost;
  return {type, invalidPost ? QString() : postId, refused ? QUrl() : url};
}

// The value of the "id" parameter wherever it stands ("ref=x&id=5" names 5); without
// one, the value of the first parameter, whatever its name ("postId=P8" names P8).
QString SBAppLink::postIdOf(const QUrl& url) {
  const QUrlQuery query(url);
  const QString idName = QStringLiteral("id");
  if (query.hasQueryItem(idName)) return query.queryItemValue(idName, QUrl::FullyDecoded);
  const auto items = query.queryItems(QUrl::FullyDecoded);
  return items.isEmpty() ? QString() : items.first().second;
}

SBAppLink::Type SBAppLink::typeOfAction(const QString& action) {
  if (action == QLatin1String("open") || action == QLatin1String("media")) return open;
  if (action == QLatin1String("make")) return make;
  if (action == QLatin1String("import")) return importPost;
  if (action == QLatin1String("collaborate")) return collaborate;
  return none;
}

std::optional<QString> SBAppLink::universalLinkPostId(const QUrl& url, const QStringList& webHosts) {
  const QString host = url.host();
  if (host.isEmpty() || !webHosts.contains(host)) return std::nullopt;
  const QString path = url.path(QUrl::FullyDecoded);
  if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
  // "/", then the non-empty segments, as the path's components read.
  const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // "/en/p/P8" gives "P8", and so does "/en//p/P8/" because empty segments are skipped. "/p/P8"
  // has two segments and gives none.
  if (segments.size() != 3 || segments[1] != QLatin1String("p")) return std::nullopt;
  if (!SBLinkIdentifier::isValid(segments[2])) return std::nullopt;
  return segments[2];
}
