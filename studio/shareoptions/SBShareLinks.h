#pragma once

#include <QString>

// Where the share grid sends people outside the program: the store pages of the
// destination apps its install prompts open, and the maker's own pages of the
// after-share invitations. Build configuration, kept in one place.
namespace SBShareLinks {
QString storePage(const QString& app);
QString referFriendLink();
QString instagramAccountName();
QString instagramAccountWebPage();
QString youTubeChannelPage();
// The app identifier the Reels hand-off puts beside the video.
QString facebookAppID();
}  // namespace SBShareLinks
