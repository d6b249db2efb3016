#include "studio/shareoptions/SBShareLinks.h"

#include <QUrl>

namespace SBShareLinks {
namespace {
const QString storeHost = QStringLiteral("https://apps.apple.com");
const QString vocalyneStoreID = QStringLiteral("id1020004481");
const QString makerAccount = QStringLiteral("vocalyneapp");
}  // namespace

QString storePage(const QString& app) {
  return storeHost + QStringLiteral("/app/") + QString::fromLatin1(QUrl::toPercentEncoding(app.toLower()));
}

QString referFriendLink() {
  return storeHost + QStringLiteral("/app/apple-store/") + vocalyneStoreID +
         QStringLiteral("?pt=118330632&ct=referafriend&mt=8");
}

QString instagramAccountName() { return makerAccount; }

QString instagramAccountWebPage() { return QStringLiteral("https://www.instagram.com/") + makerAccount; }

QString youTubeChannelPage() { return QStringLiteral("https://www.youtube.com/@") + makerAccount; }

QString facebookAppID() { return QStringLiteral("1597339543829461"); }
}  // namespace SBShareLinks
