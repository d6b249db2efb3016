/*
 * Holds the fixed facts about share destinations: how their tiles look, what the analytics call
 * them and which ones are listed in which situation. The two lookups are keyed by share type and
 * answer an unknown number with an empty result instead of failing. A new destination needs an
 * entry in both tables and a place in at least one list.
 */
#include "studio/shareoptions/SBShareDestinations.h"

#include <QHash>

namespace SBShareDestinations {
namespace {
// Gives an opaque colour, which a tile draws as a filled disc; the entries with Qt::transparent
// get the white ring.
QColor rgb(int red, int green, int blue) { return QColor(red, green, blue); }

// Built once, on the first call, and shared by later ones. The fields follow the order of Tile:
// first line, second line, upper case, icon, circle colour, 1080p.
const QHash<int64_t, Tile>& tiles() {
  static const QHash<int64_t, Tile> table{
      {Sonbrix, {"VOCALYNE", {}, false, "SBAppShareSonbrix", rgb(225, 39, 42), false}},
      {Instagram, {"Instagram", {}, true, "SBAppShareInstagram", rgb(55, 98, 137), false}},
      {Facebook, {"FACEBOOK", {}, false, "SBAppShareFacebook", rgb(73, 94, 153), false}},
      {Messenger, {"FACEBOOK", "MESSENGER", false, "SBAppShareFacebookMessenger", rgb(30, 100, 243), false}},
      {Twitter, {"TWITTER", {}, false, "SBAppShareTwitter", rgb(73, 125, 230), false}},
      {YouTube, {"YOUTUBE", {}, false, "SBAppShareYouTube", rgb(190, 33, 35), true}},
      {Tumblr, {"Tumblr", {}, true, "SBAppShareTumblr", rgb(79, 112, 140), false}},
      {WhatsApp, {"WHATSAPP", {}, false, "SBAppShareWhatsApp", rgb(87, 180, 48), false}},
      {Line, {"LINE", {}, false, "SBAppShareLine", rgb(77, 176, 36), false}},
      {Email, {"Email", {}, true, "SBAppShareEmail", Qt::transparent, false}},
      {SMS, {"SMS", {}, false, "SBAppShareSMS", Qt::transparent, false}},
      {CameraRoll, {"CAMERA\nROLL", {}, false, "SBAppShareLibrary", Qt::transparent, true}},
      {MoreActivity, {"More", {}, true, "SBAppShareMore", rgb(73, 73, 73), false}},
      {TikTok, {"TIKTOK", {}, false, "SBAppShareMusically", rgb(255, 15, 80), false}},
      {FacebookReels, {"FACEBOOK", "REELS", false, "SBAppShareFacebookReels", rgb(23, 93, 238), false}},
  };
  return table;
}
}  // namespace

std::optional<Tile> tile(int64_t shareType) {
  const auto found = tiles().constFind(shareType);
  if (found == tiles().constEnd()) return std::nullopt;
  return *found;
}

// The names are not unique: Tumblr and MoreActivity both report "IOSACTIVITY", so a name cannot be
// turned back into a share type.
QString menuDisplayString(int64_t shareType) {
  static const QHash<int64_t, QString> names{
      {Sonbrix, "SONBRIX"},
      {Instagram, "INSTAGRAM"},
      {Facebook, "FACEBOOK"},
      {Messenger, "FACEBOOKMESSENGER"},
      {Twitter, "TWITTER"},
      {YouTube, "YOUTUBE"},
      {Tumblr, "IOSACTIVITY"},
      {WhatsApp, "WHATSAPP"},
      {Line, "LINE"},
      {Email, "EMAIL"},
      {SMS, "SMS"},
      {CameraRoll, "CAMERAROLL"},
      {MoreActivity, "IOSACTIVITY"},
      {TikTok, "TIKTOK"},
      {FacebookReels, "FACEBOOKREELS"},
  };
  return names.value(shareType);
}

// The checks run in order of precedence. Without a signed-in user the other two flags have no
// effect, and in send mode alreadyPosted has none.
std::vector<int64_t> destinations(bool nonSignedIn, bool sendMode, bool alreadyPosted) {
  if (nonSignedIn) {
    return {Instagram, TikTok, Facebook, FacebookReels, Messenger, YouTube, Twitter, Sonbrix, CameraRoll, SMS, Email};
  }
  if (sendMode) return {Messenger, WhatsApp, Line, SMS, Email, MoreActivity};
  std::vector<int64_t> list{Sonbrix,   CameraRoll, Instagram, TikTok, WhatsApp, SMS,     FacebookReels,
                            Messenger, Facebook,   Email,     Line,   YouTube,  Twitter, Tumblr};
  // Removes Sonbrix by position, so it has to stay first in the list above; 13 of the 14
  // destinations remain.
  if (alreadyPosted) list.erase(list.begin());
  return list;
}

// The bound is inclusive: 1901 passes and 1900 does not.
bool deviceCanRender1080p(int64_t physicalMemoryMiB) { return physicalMemoryMiB >= 1901; }
}  // namespace SBShareDestinations
