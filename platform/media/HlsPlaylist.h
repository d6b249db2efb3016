#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QUrl>

#include <optional>
#include <vector>

namespace platform::media {

// One media segment of an HLS media playlist: its absolute address and its
// length in seconds as the playlist announces it.
struct HlsSegment {
  QUrl url;
  double duration = 0;
};

// The text of an HLS playlist read into its parts. A master playlist lists
// variant playlists; a media playlist lists segments. Every address is resolved
// against the playlist's own address and must be http or https.
class HlsPlaylist {
 public:
  // The longest a segment, or all of them together, may last: a post's sound is
  // far shorter, and a time past it serves no listener.
  static constexpr double longestDuration = 24 * 60 * 60;

  // Null with `error` filled when the text is no playlist, a duration is not a
  // number of seconds from zero to `longestDuration`, the segments together last
  // longer than that, or an address is not http(s).
  static std::optional<HlsPlaylist> parse(const QByteArray& text, const QUrl& address, foundation::Error* error);

  bool isMaster() const { return !variants_.empty(); }
  const std::vector<QUrl>& variants() const { return variants_; }
  const std::vector<HlsSegment>& segments() const { return segments_; }
  // The sum of the segments' durations, in seconds.
  double duration() const;

 private:
  std::vector<QUrl> variants_;
  std::vector<HlsSegment> segments_;
};

}  // namespace platform::media
