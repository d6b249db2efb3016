/*
 * Builds the web addresses that sharing leads to. Some destinations have a fixed page where the
 * person uploads a file, others a page that carries a link in its query, and Messenger has both.
 * The remaining functions put together the store link and the account pages from the constants
 * below.
 */
#include "studio/shareoptions/SBShareLinks.h"

#include "studio/shareoptions/SBShareDestinations.h"

#include <QHash>

namespace SBShareLinks {
namespace {
const QString storeHost = QStringLiteral("https://apps.apple.com");
const QString vocalyneStoreID = QStringLiteral("id1020004481");
// Shared by the Instagram name, the Instagram page and the YouTube page, so a change here moves
// all three.
const QString makerAccount = QStringLiteral("vocalyneapp");
}  // namespace

std::optional<WebUpload> webUpload(int64_t shareType) {
  using namespace SBShareDestinations;
  // The "%23" in the Twitter entry is an escaped "#"; a bare one would start the page's fragment
  // and drop out of the text.
  static const QHash<int64_t, WebUpload> pages{
      {Instagram, {QStringLiteral("Instagram"), QUrl(QStringLiteral("https://www.instagram.com/"))}},
      {TikTok, {QStringLiteral("TikTok"), QUrl(QStringLiteral("https://www.tiktok.com/upload"))}},
      {Facebook, {QStringLiteral("Facebook"), QUrl(QStringLiteral("https://www.facebook.com/"))}},
      {FacebookReels,
       {QStringLiteral("Facebook Reels"), QUrl(QStringLiteral("https://www.facebook.com/reels/create"))}},
      {Messenger, {QStringLiteral("Messenger"), QUrl(QStringLiteral("https://www.messenger.com/"))}},
      {YouTube, {QStringLiteral("YouTube"), QUrl(QStringLiteral("https://www.youtube.com/upload"))}},
      {Twitter, {QStringLiteral("Twitter"), QUrl(QStringLiteral("https://twitter.com/intent/tweet?text=%23vocalyne"))}},
      {Tumblr, {QStringLiteral("Tumblr"), QUrl(QStringLiteral("https://www.tumblr.com/new/video"))}},
  };
  const auto found = pages.constFind(shareType);
  if (found == pages.constEnd()) return std::nullopt;
  return *found;
}

// The link goes inside another address as a query value, so "?a=1&b=2" at its end becomes
// "%3Fa%3D1%26b%3D2". StrictMode then takes the address as written, without trying to repair its
// percent signs.
QUrl webLinkSharePage(int64_t shareType, const QUrl& link) {
  using namespace SBShareDestinations;
  // Every reserved character of the link escaped, so its own "&", "?" and "#" stay part of it.
  const QString shared = QString::fromLatin1(QUrl::toPercentEncoding(link.toString(QUrl::FullyEncoded)));
  switch (shareType) {
    case WhatsApp:
      return QUrl(QStringLiteral("https://api.whatsapp.com/send?text=") + shared, QUrl::StrictMode);
    case Line:
      return QUrl(QStringLiteral("https://social-plugins.line.me/lineit/share?url=") + shared, QUrl::StrictMode);
    case Messenger:
      // The link fills both "%2" places. Passing both values to one arg() call replaces the
      // markers in a single pass, so an escape such as "%26" inside the link is not taken for a
      // marker.
      return QUrl(QStringLiteral("https://www.facebook.com/dialog/send?app_id=%1&link=%2&redirect_uri=%2")
                      .arg(facebookAppID(), shared),
                  QUrl::StrictMode);
    default:
      return {};
  }
}

QString referFriendLink() {
  return storeHost + QStringLiteral("/app/apple-store/") + vocalyneStoreID +
         QStringLiteral("?pt=118330632&ct=referafriend&mt=8");
}

QString instagramAccountName() { return makerAccount; }

QString instagramAccountWebPage() { return QStringLiteral("https://www.instagram.com/") + makerAccount; }

QString youTubeChannelPage() { return QStringLiteral("https://www.youtube.com/@") + makerAccount; }

// Also the app_id of the Messenger page above, so a change here reaches that page too.
QString facebookAppID() { return QStringLiteral("1597339543829461"); }
}  // namespace SBShareLinks
