#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SBMediaPostCommentMention;

// A caption as the composer edits it: its text and the users mentioned in it, each
// mention a range of the text that read "@" and the user's name when it was made.
struct SBMentionedCaption {
  struct Mention {
    qsizetype start = 0;
    qsizetype length = 0;
    QString username;
    QString userID;
    // The user's record, as the service listed it; none for a mention made without one.
    std::shared_ptr<SBMediaPostCommentMention> record;
  };

  QString text;
  QList<Mention> mentions;

  // The caption as the service stores it: each mention whose range still reads "@"
  // and its user's name becomes "@" and the user's id, followed by one blank unless
  // it ends the text or a blank follows already. Nothing for an empty caption.
  // This caption is left as it is, so the composer still shows names.
  std::optional<QString> formattedForService() const;
};
