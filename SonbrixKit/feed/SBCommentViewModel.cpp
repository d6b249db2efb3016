/*
 * Turns a comment record into styled text whose tappable runs carry attributes, and acts on taps
 * on those runs. The text is built once, in the constructor: marked() rewrites mentions and finds
 * hashtags, then commentText() cuts the body at those marks and styles each piece. A tapped
 * hashtag comes back as a link and pushes a feed of popular posts for that tag, while mentions and
 * other links are only logged.
 */
#include "SonbrixKit/feed/SBCommentViewModel.h"

#include "SonbrixKit/core/QXKUser.h"
#include "SonbrixKit/core/SBLogger.h"
#include "SonbrixKit/core/SBMediaPostComment.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/social/SBColorExtensions.h"
#include "SonbrixKit/social/SBFeedPostModel.h"
#include "SonbrixKit/social/SBFontExtensions.h"
#include "SonbrixKit/social/SBModelFactory.h"
#include "SonbrixKit/social/SBPopularFeedModel.h"
#include "SonbrixKit/social/SBViewManager.h"

#include <QRegularExpression>

using platform::ui::AttributedString;

namespace {
// A run of the body that a tap may open: where it lies, which attribute it carries and the value
// the tap handler is given.
struct Mark {
  qsizetype start;
  qsizetype length;
  QString attribute;
  QString value;
};

// The text with every mention's "@" and user id written as "@" and the name, and the
// runs a tap may open.
std::vector<Mark> marked(QString& text, const SBMediaPostComment& comment) {
  std::vector<Mark> marks;
  for (const auto& mention : comment.mentions) {
    // With an empty id the search text would be a bare "@", which could match an unrelated place
    // in the comment.
    if (mention->userID().isEmpty()) continue;
    const QString id = QStringLiteral("@") + mention->userID();
    const qsizetype at = text.indexOf(id);
    if (at < 0) continue;
    const QString name = QStringLiteral("@") + mention->username();
    text.replace(at, id.size(), name);
    marks.push_back({at, name.size(), SBCommentViewModel::mentionAttribute, mention->username()});
  }
  // Hashtags are searched for after the names are in place, so their positions refer to the
  // rewritten text.
  static const QRegularExpression hashtag(QStringLiteral("#(\\w+)"));
  for (auto it = hashtag.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    // Two ranges overlap when each starts before the other ends. For a user named "a#b", "@a#b"
    // covers 0 to 4 and "#b" covers 2 to 4, so the hashtag is dropped and the mention keeps the
    // run.
    const bool insideMention = std::any_of(marks.begin(), marks.end(), [&](const Mark& mark) {
      return mark.attribute == SBCommentViewModel::mentionAttribute &&
             match.capturedStart() < mark.start + mark.length && mark.start < match.capturedEnd();
    });
    if (insideMention) continue;
    marks.push_back({match.capturedStart(), match.capturedLength(), SBCommentViewModel::hashtagAttribute,
                     SBCommentViewModel::hashtagScheme + QStringLiteral("://") + match.captured(1)});
  }
  // commentText() walks the marks from left to right, whereas here mentions stand in the record's
  // order with the hashtags after them.
  std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.start < b.start; });
  return marks;
}

AttributedString commentText(const SBMediaPostComment& comment) {
  const auto plainFont = regularSBFeedFontWithSize(14);
  AttributedString text;
  const QString author = comment.user ? comment.user->username : QString();
  if (!author.isEmpty()) {
    text.append(author, boldSBFeedFontWithSize(14), sbFeedBlueColor(),
                {{SBCommentViewModel::userNameAttribute, author}});
    text.append(QStringLiteral(" "), plainFont, sbFeedDarkTextColor());
  }
  QString body = comment.comment;
  qsizetype done = 0;
  // marked() runs once, before the first pass of the loop, so `body` already holds the rewritten
  // text when it is cut. `done` is the end of the last piece copied; the text between marks is
  // added plain, and the tail follows after the loop.
  for (const Mark& mark : marked(body, comment)) {
    text.append(body.mid(done, mark.start - done), plainFont, sbFeedDarkTextColor());
    text.append(body.mid(mark.start, mark.length), plainFont, sbFeedBlueColor(), {{mark.attribute, mark.value}});
    done = mark.start + mark.length;
  }
  text.append(body.mid(done), plainFont, sbFeedDarkTextColor());
  return text;
}
}  // namespace

// A null comment or one without text leaves both texts empty, so no lone author name is shown. The
// record is read only here and not kept.
SBCommentViewModel::SBCommentViewModel(std::shared_ptr<SBMediaPostComment> comment,
                                       std::shared_ptr<SBFeedPostModel> post,
                                       std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(std::move(post), std::move(viewManager)),
      comment_(comment ? comment->comment : QString()),
      commentWithUser_(comment && !comment->comment.isEmpty() ? commentText(*comment) : AttributedString()) {}

void SBCommentViewModel::shouldInteractWithMention(const QString& mention) {
  SBLog("INFO", QStringLiteral("Profiles are not shown yet; mention %1 left closed").arg(mention));
}

void SBCommentViewModel::shouldInteractWithURL(const QUrl& url) {
  // An author's name such as "ada" has no scheme, so it ends here too.
  if (url.scheme() != hashtagScheme || url.host().isEmpty()) {
    SBLog("INFO", QStringLiteral("Profiles are not shown yet; %1 left closed").arg(url.toString()));
    return;
  }
  // The cast relies on the constructor having given the base an SBFeedPostModel as its model.
  const auto factory = std::static_pointer_cast<SBFeedPostModel>(model())->modelFactory();
  if (!factory) return;
  viewManager()->pushViewModel(
      std::make_shared<SBHashtagFeedViewModel>(factory->popularPostsForHashtag(url.host()), viewManager(), 0));
}
