/*
 * Builds the styled texts of activity rows piece by piece. For a quoted comment, writeMentions
 * first puts names in place of ids and records a span for each, the hashtags found in the
 * resulting text add theirs, and styled cuts the text along the spans. Positions refer to the text
 * with the names written in, so the hashtag search must come after that step.
 */
#include "SonbrixKit/activity/SBActivityMessageText.h"

#include "SonbrixKit/core/records/SBMediaPostComment.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBRelativeTime.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

using platform::ui::AttributedString;

namespace {
constexpr double textSize = 14;
// Serves both as the limit on names written and as the count above which the dots appear.
constexpr int shownNames = 5;

void appendName(AttributedString& message, const SBUserModel& user, AttributedString::Attributes attributes = {}) {
  message.append(user.username(), heavySonbrixShareFontWithSize(textSize), sbTextHighLightColor(),
                 std::move(attributes));
}

struct Span {
  int start;
  int length;
  QString attribute;
  QString value;
};

// The text in the quote style, the spans in the link style with their values.
AttributedString styled(const QString& text, std::vector<Span> spans) {
  // Spans arrive grouped by mention and then by hashtag, not by position, while the loop below
  // only moves forward.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  AttributedString result;
  // The end of the text already appended to the result.
  int at = 0;
  const auto plain = [&](int end) {
    if (end > at) result.append(text.mid(at, end - at), regularSBFeedFontWithSize(textSize), sbFeedDarkTextColor());
  };
  for (const Span& span : spans) {
    // In "@a#b" within its quotation marks the mention covers positions 1 to 4, so at is 5 and the
    // hashtag starting at 3 is dropped.
    if (span.start < at) continue;  // overlaps a span already styled
    plain(span.start);
    result.append(text.mid(span.start, span.length), regularSBFeedFontWithSize(textSize), sbFeedBlueColor(),
                  {{span.attribute, span.value}});
    at = span.start + span.length;
  }
  plain(int(text.size()));
  return result;
}

// Each mention's "@<id>" becomes "@<name>", scanning forward only, so a name that
// itself holds "@<id>" is never rewritten again.
QString writeMentions(QString text, const SBMediaPostComment& comment, std::vector<Span>& spans) {
  for (int index = 0; index < comment.mentions.size(); ++index) {
    const auto& mention = comment.mentions.at(index);
    // An empty id would match every bare "@" in the text.
    if (!mention || mention->userID().isEmpty()) continue;
    const QString written = QLatin1Char('@') + mention->userID();
    const QString shown = QLatin1Char('@') + mention->username();
    for (qsizetype at = text.indexOf(written); at >= 0; at = text.indexOf(written, at + shown.size())) {
      text.replace(at, written.size(), shown);
      for (Span& earlier : spans) {
        // Spans further right move with the change in length: writing "@anna" over "@12" at 4
        // moves a span from 10 to 12.
        if (earlier.start > at) earlier.start += int(shown.size() - written.size());
      }
      spans.push_back({int(at), int(shown.size()), SBActivityMessageText::mentionAttribute, QString::number(index)});
    }
  }
  return text;
}
}  // namespace

namespace SBActivityMessageText {

AttributedString names(const QList<std::shared_ptr<SBUserModel>>& users, qint64 totalCount) {
  AttributedString message;
  const int shown = std::min(int(users.size()), shownNames);
  for (int index = 0; index < shown; ++index) {
    if (index > 0) {
      // Three users give ", " before the second name and " & " before the third; two give just " &
      // ".
      const bool last = index == shown - 1;
      message.append(last ? QStringLiteral(" & ") : QStringLiteral(", "), mediumSonbrixShareFontWithSize(textSize),
                     sbProfileTextColor());
    }
    if (users.at(index)) appendName(message, *users.at(index), {{userNameAttribute, QString::number(index)}});
  }
  // With five names shown, a total of 5 adds no dots and a total of 6 does. A single name gets
  // none, whatever the total.
  if (shown > 1 && totalCount > shownNames) {
    message.append(QStringLiteral(" ..."), mediumSonbrixShareFontWithSize(textSize), sbProfileTextColor());
  }
  return message;
}

AttributedString name(const std::shared_ptr<SBUserModel>& user) {
  AttributedString message;
  if (user) appendName(message, *user);
  return message;
}

void appendBody(AttributedString& message, const QString& text, const QString& suffix) {
  if (text.isEmpty()) return;
  message.append(QLatin1Char(' ') + text + suffix, mediumSonbrixShareFontWithSize(textSize), sbProfileTextColor());
}

AttributedString quote(const SBMediaPostComment& comment) {
  std::vector<Span> spans;
  // The quotation marks go on before any span is measured; adding them afterwards would leave each
  // span one position too early.
  const QString text = writeMentions(QLatin1Char('"') + comment.comment + QLatin1Char('"'), comment, spans);
  static const QRegularExpression hashtag(QStringLiteral("#(\\w+)"));
  for (auto match = hashtag.globalMatch(text); match.hasNext();) {
    const auto found = match.next();
    spans.push_back({int(found.capturedStart()), int(found.capturedLength()), hashtagAttribute,
                     QStringLiteral("hash://") + found.captured().remove(QLatin1Char('#'))});
  }
  return styled(text, std::move(spans));
}

Texts withAge(AttributedString message, const QDateTime& date) {
  // The screen reader's text is taken before the short age is appended, so it gets the long form
  // only. An invalid date leaves both texts without an age or a trailing comma.
  Texts texts{message, message.string()};
  if (!date.isValid()) return texts;
  texts.message.append(QLatin1Char(' ') + SBRelativeTime::shortText(date), mediumSonbrixShareFontWithSize(textSize),
                       sbLineColor());
  texts.accessibility += QLatin1Char(',') + SBRelativeTime::longText(date);
  return texts;
}

}  // namespace SBActivityMessageText
