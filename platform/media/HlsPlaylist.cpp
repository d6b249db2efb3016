/*
 * Parses playlist text in one pass over its trimmed lines. A tag line leaves something pending, a
 * segment's duration or a variant mark, and the next address line uses it up, so a tag counts only
 * when it comes before its address. The first unacceptable duration or address ends the parse
 * through `refuse`, so a caller never gets part of a playlist.
 */
#include "platform/media/HlsPlaylist.h"

#include "platform/media/MediaError.h"

#include <QList>

#include <numeric>
#include <optional>

namespace platform::media {

namespace {

const QByteArray playlistTag = "#EXTM3U";
const QByteArray segmentTag = "#EXTINF:";
const QByteArray variantTag = "#EXT-X-STREAM-INF";

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

// Lies outside the accepted range, so a segment of zero length is still told apart from none
// pending.
constexpr double noDuration = -1;

// "10.005," or "4,title" → seconds; `noDuration` when it is no number from zero to the longest duration.
double segmentDuration(const QByteArray& line) {
  const QByteArray value = line.mid(segmentTag.size()).split(',').value(0).trimmed();
  bool ok = false;
  const double seconds = value.toDouble(&ok);
  // NaN fails both comparisons and infinity the upper one, so neither can reach the running total.
  return ok && seconds >= 0 && seconds <= HlsPlaylist::longestDuration ? seconds : noDuration;
}

std::optional<HlsPlaylist> refuse(foundation::Error* error, const QString& description) {
  if (error) *error = mediaError(MediaErrorCode::Unsupported, description);
  return std::nullopt;
}

}  // namespace

std::optional<HlsPlaylist> HlsPlaylist::parse(const QByteArray& text, const QUrl& address, foundation::Error* error) {
  QList<QByteArray> lines = text.split('\n');
  // Trimming also drops the carriage return of CRLF line ends, which would otherwise become part
  // of the addresses.
  for (QByteArray& line : lines) line = line.trimmed();
  if (!lines.isEmpty() && lines.first().startsWith("\xEF\xBB\xBF")) lines.first().remove(0, 3);
  if (lines.isEmpty() || !lines.first().startsWith(playlistTag))
    return refuse(error, QStringLiteral("Not an HLS playlist"));

  HlsPlaylist playlist;
  double pendingDuration = noDuration;
  double total = 0;
  bool pendingVariant = false;
  for (const QByteArray& line : lines.mid(1)) {
    if (line.isEmpty()) continue;
    if (line.startsWith(segmentTag)) {
      pendingDuration = segmentDuration(line);
      if (pendingDuration == noDuration)
        return refuse(error, QStringLiteral("A segment's duration is not a length of time up to a day"));
      continue;
    }
    if (line.startsWith(variantTag)) {
      pendingVariant = true;
      continue;
    }
    if (line.startsWith('#')) continue;
    const QUrl url = address.resolved(QUrl(QString::fromUtf8(line)));
    if (!isWebAddress(url)) return refuse(error, QStringLiteral("The playlist names an address outside http(s)"));
    // The variant mark wins over a pending duration. An address with neither before it is checked
    // like the others, then dropped.
    if (pendingVariant) {
      playlist.variants_.push_back(url);
    } else if (pendingDuration != noDuration) {
      total += pendingDuration;
      // Two segments of 50000 s each pass alone, but the second brings the total to 100000, past
      // 86400, and is refused.
      if (total > longestDuration) return refuse(error, QStringLiteral("The playlist lasts longer than a day"));
      playlist.segments_.push_back({url, pendingDuration});
    }
    // Both are cleared after each address, so one tag never describes two.
    pendingVariant = false;
    pendingDuration = noDuration;
  }
  return playlist;
}

double HlsPlaylist::duration() const {
  return std::accumulate(segments_.begin(), segments_.end(), 0.0,
                         [](double sum, const HlsSegment& segment) { return sum + segment.duration; });
}

}  // namespace platform::media
