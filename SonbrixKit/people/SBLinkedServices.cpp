/*
 * Picks which linked accounts a profile shows and opens their pages. The three list functions
 * apply related but different rules: filter settles on the last entry of each kind, while the
 * other two accept any entry that qualifies. Opening a service builds an address from its handle,
 * trying the Instagram app before the web. No state is kept between calls, and the web host is
 * read from the configuration whenever it is needed.
 */
#include "SonbrixKit/people/SBLinkedServices.h"

#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/records/QXKService.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Application.h"

#include <QUrlQuery>

namespace SBLinkedServices {
namespace {
// The public site's root; the service's configuration names Instagram's web host.
const QString youTubeSite = QStringLiteral("https://www.youtube.com/");

bool isRedirect(const QXKService& service) { return service.username.contains(redirectMark); }
}  // namespace

// The last entry of a kind is chosen before its handle is looked at, so YouTube entries "abc" and
// then "" give no YouTube row. Null entries are skipped.
Filtered filter(const QList<std::shared_ptr<QXKService>>& services) {
  std::shared_ptr<QXKService> lastYouTube;
  std::shared_ptr<QXKService> lastInstagram;
  for (const auto& service : services) {
    if (!service) continue;
    if (service->name == youTube) lastYouTube = service;
    if (service->name == instagram) lastInstagram = service;
  }
  Filtered result;
  if (lastYouTube && !lastYouTube->username.isEmpty()) {
    if (isRedirect(*lastYouTube)) {
      result.hadRedirect = true;
    } else {
      result.shown << lastYouTube;
    }
  }
  if (lastInstagram && !lastInstagram->username.isEmpty()) result.shown << lastInstagram;
  return result;
}

// Stops at the first entry that qualifies, wherever it stands in the list.
bool showsLinks(const QList<std::shared_ptr<QXKService>>& services) {
  for (const auto& service : services) {
    if (!service || service->username.isEmpty()) continue;
    if (service->name == instagram || (service->name == youTube && !isRedirect(*service))) return true;
  }
  return false;
}

bool countsForCompactHeight(const QList<std::shared_ptr<QXKService>>& services) {
  for (const auto& service : services) {
    if (!service) continue;
    if (service->name == instagram || (service->name == youTube && !isRedirect(*service))) return true;
  }
  return false;
}

std::optional<QUrl> webAddress(const QString& siteRoot, const QString& handle) {
  QUrl root(siteRoot);
  if (!root.isValid() || root.host().isEmpty() || handle.isEmpty()) return std::nullopt;
  QString path = root.path(QUrl::FullyEncoded);
  if (!path.endsWith('/')) path += '/';
  // Encoded here, so a "/", "?", "#" or ".." in a handle stays inside its segment.
  root.setPath(path + QString::fromLatin1(QUrl::toPercentEncoding(handle)), QUrl::StrictMode);
  // Any query or fragment on the configured root is dropped, so the address ends with the handle.
  root.setQuery(QString());
  root.setFragment(QString());
  return root;
}

QUrl instagramAppAddress(const QString& handle) {
  QUrl address(QStringLiteral("instagram://user"));
  QUrlQuery query;
  // Encoded before it is added, because a raw "&" would start a second query item: "a&b" is sent
  // as "a%26b".
  query.addQueryItem(QStringLiteral("username"), QString::fromLatin1(QUrl::toPercentEncoding(handle)));
  address.setQuery(query);
  return address;
}

void open(const QXKService& service) {
  auto& application = platform::ui::Application::shared();
  if (service.name == youTube) {
    if (isRedirect(service)) return;
    if (const auto address = webAddress(youTubeSite, service.username)) application.openURL(*address);
    return;
  }
  if (service.name != instagram) return;
  const QUrl app = instagramAppAddress(service.username);
  // The app's address is opened only when the system reports a handler for it; otherwise the web
  // page is used.
  if (application.canOpenURL(app)) {
    application.openURL(app);
    return;
  }
  const auto configuration = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard());
  QString host =
      configuration.instagramWebHost.isEmpty() ? QStringLiteral("www.instagram.com") : configuration.instagramWebHost;
  // The configured host may be a bare name or a full root; only the bare form gets a scheme, so an
  // explicit one is kept.
  if (!host.contains(QStringLiteral("://"))) host.prepend(QStringLiteral("https://"));
  if (const auto address = webAddress(host, service.username)) application.openURL(*address);
}

}  // namespace SBLinkedServices
