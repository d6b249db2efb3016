#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>

// A user of a linked outside network, or of the service itself: who a post is
// featured with. Network codes: 0 the service, 1 Vine first version, 2 Vine second
// version, 3 Instagram.
struct SBSocialNetworkUser {
  qint64 socialNetwork = 0;
  QString userName;
  QUrl userProfileURL;
  QUrl userProfileImageURL;
  bool limitFeature = false;

  // An outside network's account whose public page is `profilePath` on `webHost`, over https.
  static SBSocialNetworkUser onWebHost(qint64 network, QString userName, const QString& webHost,
                                       const QString& profilePath, QUrl profileImage) {
    QUrl profile;
    profile.setScheme(QStringLiteral("https"));
    profile.setHost(webHost);
    profile.setPath(profilePath);
    return {network, std::move(userName), profile, std::move(profileImage), false};
  }
};
