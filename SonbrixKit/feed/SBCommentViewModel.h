#pragma once

#include "SonbrixKit/social/SBNavigateableBaseViewModel.h"
#include "platform/ui/views/AttributedString.h"

#include <QUrl>

#include <memory>

class SBFeedPostModel;
struct SBMediaPostComment;

// One comment of a post (or its caption) as a row shows it: the author's name, then
// the text with each mentioned user's id written as "@" and the name, and the
// hashtags marked. The runs a tap may open carry the attribute naming what they open.
// Main thread.
class SBCommentViewModel : public SBNavigateableBaseViewModel {
 public:
  static inline const QString userNameAttribute = QStringLiteral("SonbrixUserNameAdd");
  static inline const QString mentionAttribute = QStringLiteral("SonbrixMentionAdd");
  static inline const QString hashtagAttribute = QStringLiteral("SonbrixHashtagAdd");
  static inline const QString hashtagScheme = QStringLiteral("hash");

  SBCommentViewModel(std::shared_ptr<SBMediaPostComment> comment, std::shared_ptr<SBFeedPostModel> post,
                     std::shared_ptr<SBViewManager> viewManager);

  // The comment's own text; empty for a post without a caption.
  const QString& comment() const { return comment_; }
  const platform::ui::AttributedString& commentWithUser() const { return commentWithUser_; }

  // A tapped mention (the mentioned user's name).
  void shouldInteractWithMention(const QString& mention);
  // A tapped user name or hashtag ("hash://" and the tag): a hashtag opens its grid of
  // posts. Opening a user is the profiles' screens' and does nothing here.
  void shouldInteractWithURL(const QUrl& url);

 private:
  QString comment_;
  platform::ui::AttributedString commentWithUser_;
};
