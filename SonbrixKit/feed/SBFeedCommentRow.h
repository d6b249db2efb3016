#pragma once

#include "platform/ui/views/AttributedString.h"

#include <QString>
#include <QVariant>

// What a post's comment row in the feed reads of one comment (or of the caption):
// the author's name, then the text with each mention shown by name and the hashtags
// marked. The runs a tap may open carry the attribute naming what they open. The
// comments folder gives the real rows. Main thread.
class SBFeedCommentRow {
 public:
  // Values: the author name's "sbuser://actiontap", the mention's record, "hash://" and the tag.
  static inline const QString userNameAttribute = QStringLiteral("SonbrixUserNameAdd");
  static inline const QString mentionAttribute = QStringLiteral("SonbrixMentionAdd");
  static inline const QString hashtagAttribute = QStringLiteral("SonbrixHashtagAdd");
  static inline const QString userLink = QStringLiteral("sbuser://actiontap");

  virtual ~SBFeedCommentRow() = default;
  // Empty when the comment has no text.
  virtual platform::ui::AttributedString commentWithUser() const = 0;
  // A tapped mention: the value of its mention attribute.
  virtual void shouldInteractWithMention(const QVariant& mention) = 0;
  // A tapped author name or hashtag: the value of its attribute.
  virtual void shouldInteractWithURL(const QString& link) = 0;
};
