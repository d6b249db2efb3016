#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

// Where the share grid sends people outside the program: the destinations' own web
// pages that stand in for their apps on a desktop, and the maker's own pages of the
// after-share invitations. Build configuration, kept in one place.
namespace SBShareLinks {
// A destination that takes a video file on its web page: its name as a person knows
// it and the page to upload on.
struct WebUpload {
  QString name;
  QUrl page;
};
// None for share types without a web page that takes a file.
std::optional<WebUpload> webUpload(int64_t shareType);
// The web page that shares `link` through a messaging destination (WhatsApp, LINE,
// Messenger); empty for other share types.
QUrl webLinkSharePage(int64_t shareType, const QUrl& link);
QString referFriendLink();
QString instagramAccountName();
QString instagramAccountWebPage();
QString youTubeChannelPage();
// The app identifier the Reels hand-off puts beside the video.
QString facebookAppID();
}  // namespace SBShareLinks
