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
};
