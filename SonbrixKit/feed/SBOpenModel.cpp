/*
 * Builds app links from posts, partner apps, featured authors or received addresses, and sends
 * each one out of the program or back to its host. The factories for a post's own app go through
 * forPost() and linkFor(), which write the action as the link's host and the post id as its query.
 * When a link is followed, open() asks externalApp() which way it goes: outward as an outside
 * address, or into the session as the result that finishes it.
 */
#include "SonbrixKit/feed/SBOpenModel.h"

#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/net/SBOutsideAddress.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBApplicationManager.h"
#include "SonbrixKit/core/session/SBSessionModel.h"

#include <QUrlQuery>

namespace {
QUrl linkFor(const SBMediaPostAppLinks& appLinks, SBAppLink::Type type, const QString& postId) {
  QString scheme = appLinks.schema();
  // The scheme of the set's own openURL stands in for a missing one. If that is empty too, the
  // link has no scheme.
  if (scheme.isEmpty()) {
    scheme = appLinks.openURL.scheme();
    SBLog("WARN", QStringLiteral("Not a valid schema for post %1 defaulting to: %2").arg(postId, scheme));
  }
  QUrl url;
  url.setScheme(scheme);
  url.setHost(SBOpenModel::typeToString(type));
  if (!postId.isEmpty()) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), postId);
    url.setQuery(query);
  }
  return url;
}
}  // namespace

SBOpenModel::SBOpenModel(SBAppLink link, std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)), link_(std::make_shared<const SBAppLink>(std::move(link))) {}

// These words become the host part of the links that other apps receive, so changing one changes
// what those apps are asked to do. The switch has no default case, which lets a compiler warn
// about a type added later.
QString SBOpenModel::typeToString(SBAppLink::Type type) {
  switch (type) {
    case SBAppLink::open:
      return QStringLiteral("open");
    case SBAppLink::make:
      return QStringLiteral("make");
    case SBAppLink::importPost:
      return QStringLiteral("import");
    case SBAppLink::collaborate:
      return QStringLiteral("collaborate");
    case SBAppLink::none:
      break;
  }
  return {};
}

std::shared_ptr<SBOpenModel> SBOpenModel::forPost(SBAppLink::Type type, const SBMediaPost& post,
                                                  std::shared_ptr<SBSessionModel> sessionModel) {
  // A post without app links gets an empty set, so callers still receive a model rather than null.
  const SBMediaPostAppLinks appLinks = post.appLinks ? *post.appLinks : SBMediaPostAppLinks();
  return std::make_shared<SBOpenModel>(SBAppLink(type, post.id, linkFor(appLinks, type, post.id)),
                                       std::move(sessionModel));
}

std::shared_ptr<SBOpenModel> SBOpenModel::makeWithMediaPost(const SBMediaPost& post,
                                                            std::shared_ptr<SBSessionModel> sessionModel) {
  return forPost(SBAppLink::make, post, std::move(sessionModel));
}

std::shared_ptr<SBOpenModel> SBOpenModel::importWithMediaPost(const SBMediaPost& post,
                                                              std::shared_ptr<SBSessionModel> sessionModel) {
  return forPost(SBAppLink::importPost, post, std::move(sessionModel));
}

std::shared_ptr<SBOpenModel> SBOpenModel::collaborateWithMediaPost(const SBMediaPost& post,
                                                                   std::shared_ptr<SBSessionModel> sessionModel) {
  return forPost(SBAppLink::collaborate, post, std::move(sessionModel));
}

std::shared_ptr<SBOpenModel> SBOpenModel::makeWithAppLinks(const SBMediaPostAppLinks& appLinks,
                                                           std::shared_ptr<SBSessionModel> sessionModel) {
  return std::make_shared<SBOpenModel>(SBAppLink(SBAppLink::make, {}, linkFor(appLinks, SBAppLink::make, {})),
                                       std::move(sessionModel));
}

std::shared_ptr<SBOpenModel> SBOpenModel::featuredWithMediaPost(const SBMediaPost& post,
                                                                std::shared_ptr<SBSessionModel> sessionModel) {
  if (!post.featuredMeta) return nullptr;
  // The part after the last slash is the account: a path of "/people/ann" gives "ann", and one
  // that ends in a slash gives an empty name.
  const QString account = post.featuredMeta->userProfileUrl.fileName();
  QString address;
  switch (post.featuredMeta->socialNetwork()) {
    case SBMediaPostFeaturedMeta::instagram:
      address = QStringLiteral("instagram://user?username=%1").arg(account);
      break;
    case SBMediaPostFeaturedMeta::vineV2:
      address = QStringLiteral("vine://user/%1").arg(account);
      break;
    default:
      return nullptr;
  }
  return std::make_shared<SBOpenModel>(SBAppLink(SBAppLink::open, {}, QUrl(address)), std::move(sessionModel));
}

std::shared_ptr<SBOpenModel> SBOpenModel::withSchema(const QString& schema, const QUrl& url,
                                                     std::shared_ptr<SBSessionModel> sessionModel) {
  return std::make_shared<SBOpenModel>(SBAppLink::fromURL(schema, url), std::move(sessionModel));
}

bool SBOpenModel::externalApp() const { return !SBApplicationManager().URLWillOpenThisApp(openURL()); }

bool SBOpenModel::open() const {
  if (externalApp()) return SBOutsideAddress::open(openURL());
  // The result holds a shared pointer to a const SBAppLink, and a receiver must ask the QVariant
  // for exactly that type.
  if (sessionModel()) sessionModel()->finishSessionWithResult(QVariant::fromValue(link_));
  // True even without a session, since false would make SBOpenAppViewModel run its fallback for a
  // link that never left the program.
  return true;
}
