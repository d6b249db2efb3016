/*
 * Turns one stored comment into the attributed text a row shows and answers the taps on it. The
 * constructor does the text work once: stored ids become names, hashtags outside those names are
 * linked, and the result is placed after the author's name. Taps come back with the values set as
 * attributes here, a link string for the author or a hashtag and a record for a mention. Hashtags
 * and mentions push a new view model, while the author's link runs the user view model's own
 * command.
 */
#include "SonbrixKit/comments/SBCommentViewModel.h"

#include "SonbrixKit/comments/SBCommentModel.h"
#include "SonbrixKit/comments/SBCommentText.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/people/SBUserMentionModel.h"
#include "SonbrixKit/people/SBUserMentionViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBPopularFeedModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsViewModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBRelativeTime.h"

#include <QRegularExpression>
#include <QUrl>

using platform::ui::AttributedString;
using Record = std::shared_ptr<SBMediaPostCommentMention>;

namespace {
constexpr int commentReportType = 2;

// The mention whose "@" and user id start at `at`; of two whose ids both match
// there, the one with the longer id.
Record mentionAt(const QString& text, qsizetype at, const QList<Record>& mentions) {
  Record found;
  // Needs `at` to lie inside the text, which the loop in withMentions ensures.
  if (text[at] != QLatin1Char('@')) return found;
  const QStringView rest = QStringView(text).mid(at + 1);
  for (const auto& mention : mentions) {
    const QString& id = mention->userID();
    // With ids 12 and 123 and the text "@1234", both match and 123 wins, whatever the order of the
    // list. Of two records with the same id the first one stays.
    if (!id.isEmpty() && rest.startsWith(id) && (!found || id.size() > found->userID().size())) found = mention;
  }
  return found;
}

// Sends an analytics event and returns, so withMentions goes on building the text without that
// record. A model without a post sends an empty post id.
void reportMentionWithoutId(const SBCommentModel& model) {
  const auto post = model.post();
  QXAAnalytics::trackEvent(QStringLiteral("SonbrixSDKError"),
                           QVariantMap{{QStringLiteral("reason"), QStringLiteral("SBCommentViewModel crash")},
                                       {QStringLiteral("commentID"), model.commentID()},
                                       {QStringLiteral("postID"), post ? post->originalPostId : QString()}});
}

// The stored text with every "@" and user id written as "@" and the name, carrying
// the record. The stored text is read once from start to end, so a name put in is
// never searched again, whatever it holds.
AttributedString withMentions(const SBCommentModel& model) {
  QList<Record> mentions;
  for (const auto& mention : model.mentions()) {
    if (!mention) continue;
    // A record without an id would turn every "@" into its name.
    if (mention->userID().isEmpty()) {
      reportMentionWithoutId(model);
    } else {
      mentions << mention;
    }
  }
  const QString& stored = model.comment();
  AttributedString text;
  // Gathers the characters between mentions so that they go in as one run; it is flushed before a
  // mention and once more after the loop.
  QString plain;
  for (qsizetype at = 0; at < stored.size();) {
    const Record mention = mentionAt(stored, at, mentions);
    if (!mention) {
      plain += stored[at++];
      continue;
    }
    text.append(SBCommentText::body(plain));
    plain.clear();
    text.append(SBCommentText::link(QLatin1Char('@') + mention->username(), SBFeedCommentRow::mentionAttribute,
                                    QVariant::fromValue(mention)));
    // Steps over the "@" and the id in the stored text, whatever the length of the name shown
    // instead. With id 42 named bob, "hi @42 !" moves `at` from 3 to 6 and yields "hi @bob !".
    at += 1 + mention->userID().size();
  }
  text.append(SBCommentText::body(plain));
  return text;
}

// Links every "#tag" outside a mention.
void linkHashtags(AttributedString& text) {
  static const QRegularExpression hashtag(QStringLiteral("#(\\w+)"));
  // This copy stays in step with `text` through the loop, because a linked tag has the same
  // characters as the match it replaces and so moves no later range.
  const QString shown = text.string();
  for (auto it = hashtag.globalMatch(shown); it.hasNext();) {
    const auto match = it.next();
    const AttributedString::Range range{int(match.capturedStart()), int(match.capturedLength())};
    AttributedString::Range mention;
    if (text.attribute(SBFeedCommentRow::mentionAttribute, range.location, &mention).isValid()) continue;
    // A tag is linked whole or not at all: one that reaches past the stretch found at its start is
    // left as it is.
    if (mention.end() < range.end()) continue;
    text.replaceCharacters(
        range, SBCommentText::link(match.captured(), SBFeedCommentRow::hashtagAttribute,
                                   SBCommentViewModel::hashtagScheme + QStringLiteral("://") + match.captured(1)));
  }
}

QString tagOf(const QString& link) {
  const QString prefix = SBCommentViewModel::hashtagScheme + QStringLiteral("://");
  return link.startsWith(prefix) ? link.mid(prefix.size()) : QString();
}
}  // namespace

// The base is initialised first and gets a copy of `model`; the pointer is then moved into
// commentModel_. The body must therefore read commentModel_, as `model` is empty by then.
SBCommentViewModel::SBCommentViewModel(std::shared_ptr<SBCommentModel> model,
                                       std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, viewManager), commentModel_(std::move(model)) {
  if (commentModel_->user()) userViewModel_ = std::make_shared<SBUserViewModel>(commentModel_->user(), viewManager);
  // Leaves both texts empty, so an author's name does not appear with nothing after it.
  if (commentModel_->comment().isEmpty()) return;
  comment_ = withMentions(*commentModel_);
  // Must follow withMentions: the mention runs have to be in place for a "#" inside a user's name
  // to be left alone.
  linkHashtags(comment_);
  const QString author = userViewModel_ ? userViewModel_->username() : QString();
  if (!author.isEmpty()) {
    commentWithUser_.append(author, mediumSBFeedFontWithSize(14), sbFeedBlueColor(), {{userNameAttribute, userLink}});
    commentWithUser_.append(SBCommentText::body(QStringLiteral(" ")));
  }
  commentWithUser_.append(comment_);
}

// Worked out at each call and not stored, since the age grows while the comment is on screen.
AttributedString SBCommentViewModel::commentDate() const {
  const QDateTime& date = commentModel_->createdDate();
  if (!date.isValid()) return {};
  return AttributedString(QStringLiteral(" ") + SBRelativeTime::shortText(date), mediumSBFeedFontWithSize(14),
                          sbLineColor());
}

void SBCommentViewModel::shouldInteractWithURL(const QString& link) {
  if (link == userLink) {
    // The author's link ends here even when there is no user view model or command to run, so it
    // is not tried as a hashtag.
    if (const auto select = userViewModel_ ? userViewModel_->selectCommand() : std::nullopt) select->execute();
    return;
  }
  // The tag is taken as written: read as an address's host, "2024" would become
  // "0.0.7.232" and a tag of 64 characters or more no host at all.
  const QString tag = tagOf(link);
  const auto factory = commentModel_->modelFactory();
  if (tag.isEmpty() || !factory) return;
  viewManager()->pushViewModel(
      std::make_shared<SBHashtagFeedViewModel>(factory->popularPostsForHashtag(tag), viewManager(), 0));
}

void SBCommentViewModel::shouldInteractWithMention(const QVariant& mention) {
  const auto record = mention.value<Record>();
  // A variant that holds another type gives a null record, so such a value opens nothing.
  if (!record) return;
  const auto user = std::make_shared<SBUserMentionModel>(record, commentModel_->sessionModel());
  if (!user->userModel()) return;
  viewManager()->pushViewModel(std::make_shared<SBUserViewModel>(user->userModel(), viewManager()));
}

platform::reactive::Signal SBCommentViewModel::deleteComment() const { return commentModel_->deleteComment(); }

void SBCommentViewModel::showReportReasons() {
  auto reasons = std::make_shared<SBReportReasonsViewModel>(
      std::make_shared<SBReportReasonsModel>(commentModel_, SBReportReasonsModel::commentType,
                                             commentModel_->sessionModel()),
      viewManager());
  reasons->setReportType(commentReportType);
  viewManager()->presentViewModel(reasons);
}

std::shared_ptr<SBUserMentionViewModel> SBCommentViewModel::replyMentionModel() const {
  const auto& author = commentModel_->user();
  if (!author) return nullptr;
  // The author's id, name and picture go into a fresh mention record, so a reply uses the same
  // type as a user found by search. Without an author the result is null, which the caller must
  // allow for.
  auto record = std::make_shared<SBMediaPostCommentMention>();
  record->setUserID(author->profileId());
  record->setUsername(author->username());
  record->setThumbnailUrl(author->profileImageUrl());
  return std::make_shared<SBUserMentionViewModel>(
      std::make_shared<SBUserMentionModel>(record, commentModel_->sessionModel()), viewManager());
}
