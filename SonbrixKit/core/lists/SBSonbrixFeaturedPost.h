#pragma once

#include <QString>
#include <QUrl>

// One featured post as the host sees it: its thumbnail and id.
struct SBSonbrixFeaturedPost {
  QUrl thumbnailURL;
  QString postID;
};
