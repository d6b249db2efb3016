#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QXKService;

// The outside accounts a profile shows: at most one YouTube entry ("youtube") and
// one Instagram entry ("instagramlink"), the last of each kind with a handle; a
// YouTube handle that is a redirect ("redirect?") is never shown. The handles are
// other users' data, so an address made from one keeps the configured host and
// carries the handle as one escaped path segment or query value.
namespace SBLinkedServices {

inline const QString youTube = QStringLiteral("youtube");
inline const QString instagram = QStringLiteral("instagramlink");
inline const QString redirectMark = QStringLiteral("redirect?");

struct Filtered {
  // YouTube first.
  QList<std::shared_ptr<QXKService>> shown;
  // The last YouTube entry was a redirect and was left out.
  bool hadRedirect = false;
};
Filtered filter(const QList<std::shared_ptr<QXKService>>& services);
// Whether a profile with these services shows the links row: a YouTube handle that is
// not a redirect, or any Instagram handle.
bool showsLinks(const QList<std::shared_ptr<QXKService>>& services);
// Any YouTube entry that is not a redirect, or any Instagram entry, even one without
// a handle: the compact view's sizing rule.
bool countsForCompactHeight(const QList<std::shared_ptr<QXKService>>& services);

// `siteRoot` followed by the handle as one path segment; none without a usable root.
std::optional<QUrl> webAddress(const QString& siteRoot, const QString& handle);
// The Instagram app's user page for the handle.
QUrl instagramAppAddress(const QString& handle);
// Opens the service's page: YouTube's site, or the Instagram app and, when the system
// cannot open it, Instagram's site. A redirect handle opens nothing.
void open(const QXKService& service);

}  // namespace SBLinkedServices
