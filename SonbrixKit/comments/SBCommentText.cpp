/*
 * Converts comment text between an entry, which is plain text with a list of mention positions,
 * and an attributed string whose mention runs carry a record under one shared attribute. fromEntry
 * lays the runs down, while toEntry and rewriteMentions find them again by that attribute and pass
 * over a run that has no record.
 */
#include "SonbrixKit/comments/SBCommentText.h"

#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/feed/SBFeedCommentRow.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using platform::ui::AttributedString;
using Record = std::shared_ptr<SBMediaPostCommentMention>;

namespace SBCommentText {

AttributedString body(const QString& text) {
  return AttributedString(text, regularSBFeedFontWithSize(14), sbFeedDarkTextColor());
}

AttributedString link(const QString& text, const QString& attribute, const QVariant& value) {
  return AttributedString(text, regularSBFeedFontWithSize(14), sbFeedBlueColor(), {{attribute, value}});
}

AttributedString fromEntry(const SBMentionedCaption& entry) {
  AttributedString text;
  // First character not yet copied, so the mentions must come sorted by start and must not
  // overlap. "hi @bob ok" with a mention at 3 of length 4 splits into "hi ", "@bob" and " ok".
  qsizetype at = 0;
  for (const auto& mention : entry.mentions) {
    text.append(body(entry.text.mid(at, mention.start - at)));
    text.append(link(entry.text.mid(mention.start, mention.length), SBFeedCommentRow::mentionAttribute,
                     QVariant::fromValue(mention.record)));
    at = mention.start + mention.length;
  }
  text.append(body(entry.text.mid(at)));
  return text;
}

SBMentionedCaption toEntry(const AttributedString& text) {
  SBMentionedCaption entry{text.string(), {}};
  text.enumerateAttributeReverse(
      SBFeedCommentRow::mentionAttribute, {0, text.length()},
      [&entry](const QVariant& value, AttributedString::Range stretch) {
        const auto record = value.value<Record>();
        if (!record) return;
        // Runs arrive last first, so prepending restores the ascending order that fromEntry needs.
        entry.mentions.prepend({stretch.location, stretch.length, record->username(), record->userID(), record});
      });
  return entry;
}

void rewriteMentions(AttributedString& text, QList<Record>* met) {
  // From the end, so that a replacement never moves a run still to be visited.
  text.enumerateAttributeReverse(SBFeedCommentRow::mentionAttribute, {0, text.length()},
                                 [&](const QVariant& value, AttributedString::Range run) {
                                   const auto record = value.value<Record>();
                                   if (!record) return;
                                   if (met) met->append(record);
                                   // Taken anew for each run, since an earlier replacement may
                                   // have changed the characters that follow this one.
                                   const QString shown = text.string();
                                   if (shown.mid(run.location, run.length) != QLatin1Char('@') + record->username())
                                     return;
                                   QString id = QLatin1Char('@') + record->userID();
                                   // Keeps the id apart from what follows: with id 42, "@bob!"
                                   // becomes "@42 !".
                                   if (run.end() < shown.size() && shown.at(run.end()) != QLatin1Char(' '))
                                     id += QLatin1Char(' ');
                                   text.replaceCharacters(run, body(id));
                                 });
}

}  // namespace SBCommentText
