#pragma once

#include "platform/ui/views/AttributedString.h"

#include <QDateTime>
#include <QList>

#include <memory>

class SBUserModel;
struct SBMediaPostComment;

// The styled messages of the activity rows. Tappable parts carry a named value: an
// acting user's name "SonbrixUserNameAdd" = the user's index among the row's users,
// a mention of a quoted comment "SonbrixMentionAdd" = the mention's index among the
// comment's mentions, a hashtag "SonbrixHashtagAdd" = "hash://<tag>".
namespace SBActivityMessageText {

inline const QString userNameAttribute = QStringLiteral("SonbrixUserNameAdd");
inline const QString mentionAttribute = QStringLiteral("SonbrixMentionAdd");
inline const QString hashtagAttribute = QStringLiteral("SonbrixHashtagAdd");

// Up to five names joined by ", " and " & ", then " ..." when the row groups more
// than five actions; each name marked with its user's index.
platform::ui::AttributedString names(const QList<std::shared_ptr<SBUserModel>>& users, qint64 totalCount);
// One user's name in the name style, unmarked; empty for no user.
platform::ui::AttributedString name(const std::shared_ptr<SBUserModel>& user);
// Appends " <text>" (with `suffix` after it) in the body style; nothing for an empty text.
void appendBody(platform::ui::AttributedString& message, const QString& text, const QString& suffix = {});
// The comment in double quotation marks, its mentions written with the users' names
// and marked, its hashtags marked.
platform::ui::AttributedString quote(const SBMediaPostComment& comment);

// The message with its age appended, and the screen reader's text: the message,
// then "," and the long age.
struct Texts {
  platform::ui::AttributedString message;
  QString accessibility;
};
Texts withAge(platform::ui::AttributedString message, const QDateTime& date);

}  // namespace SBActivityMessageText
