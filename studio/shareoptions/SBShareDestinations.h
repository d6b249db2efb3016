#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The share destinations by their share type numbers, as the grid, its handlers,
// the share connector's callbacks and the share analytics number them.
namespace SBShareDestinations {
enum ShareType : int64_t {
  Sonbrix = 0,
  Instagram = 1,
  Facebook = 2,
  Messenger = 3,
  Twitter = 4,
  YouTube = 6,
  Tumblr = 7,
  WhatsApp = 8,
  Line = 9,
  Email = 13,
  SMS = 14,
  CameraRoll = 15,
  MoreActivity = 18,
  TikTok = 19,
  FacebookReels = 20,
};

// How a destination's tile looks. A second line is shown under the first; a clear
// circle colour draws a white ring instead of a filled disc.
struct Tile {
  QString labelKey;
  QString secondLineKey;
  bool upperCased = false;
  QString icon;
  QColor circleColor;
  bool offers1080p = false;
};

// The tile of a share type; none for numbers that name no destination.
std::optional<Tile> tile(int64_t shareType);
// The name the share analytics report a destination under; empty for numbers that
// name none.
QString menuDisplayString(int64_t shareType);

// The destinations the grid lists, in order: without a signed-in user; signed in and
// sending a collaboration; signed in otherwise, where a project already posted is
// not offered for posting again.
std::vector<int64_t> destinations(bool nonSignedIn, bool sendMode, bool alreadyPosted);

// Whether the device has the memory for a 1080p render at all (more than 1900 MiB).
bool deviceCanRender1080p(int64_t physicalMemoryMiB);
}  // namespace SBShareDestinations
