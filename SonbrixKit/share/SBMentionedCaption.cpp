/*
 * Turns a caption with user names into the form with user ids, working on copies of the text and
 * of the mention list.
 */
#include "SonbrixKit/share/SBMentionedCaption.h"

#include <algorithm>

std::optional<QString> SBMentionedCaption::formattedForService() const {
  if (text.isEmpty()) return std::nullopt;
  QList<Mention> ordered = mentions;
  std::sort(ordered.begin(), ordered.end(), [](const Mention& a, const Mention& b) { return a.start > b.start; });
  QString formatted = text;
  // From the end, so that earlier ranges keep their positions.
  for (const Mention& mention : ordered) {
    const qsizetype end = mention.start + mention.length;
    if (mention.start < 0 || end > formatted.size()) continue;
    // A stale range is skipped and its text stays as typed. With the id 42, "@bob, hi" becomes
    // "@42 , hi", while "@bob hi" becomes "@42 hi".
    if (formatted.mid(mention.start, mention.length) != QLatin1Char('@') + mention.username) continue;
    QString replacement = QLatin1Char('@') + mention.userID;
    if (end < formatted.size() && formatted.at(end) != QLatin1Char(' ')) replacement += QLatin1Char(' ');
    formatted.replace(mention.start, mention.length, replacement);
  }
  return formatted;
}
