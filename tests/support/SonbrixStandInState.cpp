/*
 * Plays a service from recorded JSON answers and remembers what its users change while it runs.
 * Recorded answers go in first: each is kept under its route, and the posts and users inside it
 * are indexed by ID. A request then finds its user through the session token. Writes leave the
 * indexed records alone and note likes, follows, blocks, edits, captions and comments beside them.
 * Reads start from the raw records and lay those notes over them for the user who asks, then cut
 * the list to a page. An empty optional means there is no answer for that route here.
 */
#include "tests/support/SonbrixStandInState.h"

#include "tests/support/SonbrixStandInRecords.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace testsupport {

using namespace standinrecords;

namespace {

// How many of a post's newest comments its record carries; the rest come page by page.
constexpr qsizetype embeddedComments = 3;

// The record that says more of the same thing.
void keepFuller(QHash<QString, QJsonObject>& records, const QString& id, const QJsonObject& record) {
  // Fullness is the number of top-level fields, and on a tie the record already held stays. A post
  // known with 12 fields gives way to one with 20, but not to another with 12.
  const auto known = records.constFind(id);
  if (known == records.constEnd() || known->size() < record.size()) records.insert(id, record);
}

}  // namespace

// A second call for the same route replaces the stored answer, but what the first one added to the
// indexes stays there.
void SonbrixStandInState::setFixture(const QString& route, const QByteArray& json) {
  fixtures_.insert(route, json);
  const QJsonObject record = QJsonDocument::fromJson(json).object();
  // Indexing runs before the profile check below, so a record set under its own profile route
  // overwrites whatever shorter form of that user was found earlier.
  indexRecords(record);
  // A profile's own record is the fullest there is.
  if (const auto profile = matched(route, QStringLiteral("profiles/([^/]+)"))) users_.insert(profile->at(0), record);
  // The yes-or-no flags in the records, such as isLiked, were written from one user's view. The
  // login record tells which user that is, and recordFlag believes the flags for that user alone.
  if (route == QLatin1String("auth/login")) {
    sampleViewer_ = record.value(QLatin1String("profile")).toObject().value(QLatin1String("profileID")).toString();
  }
}

// Walks the JSON depth first, so records nested in lists or in other records are found too. A
// plain value becomes an empty object, which has no children to visit.
void SonbrixStandInState::indexRecords(const QJsonValue& value) {
  if (value.isArray()) {
    for (const QJsonValue& each : value.toArray()) indexRecords(each);
    return;
  }
  const QJsonObject record = value.toObject();
  for (const QJsonValue& child : record) indexRecords(child);
  // The post test has to come first: a post carries its owner's profileID and may carry the
  // username, so it could otherwise be filed as a user.
  if (isPost(record)) {
    const QString id = record.value(QLatin1String("videoID")).toString();
    // Keeps the order in which posts were first seen, which the hash of posts does not preserve. A
    // fuller record met later replaces the content but not the place.
    if (!postOrder_.contains(id)) postOrder_ << id;
    keepFuller(posts_, id, record);
  } else if (record.contains(QLatin1String("profileID")) && record.contains(QLatin1String("username"))) {
    const QString id = record.value(QLatin1String("profileID")).toString();
    // Unlike posts, the first record of a user stays, so a short mention in a later list cannot
    // replace the full profile put in by setFixture.
    if (!users_.contains(id)) users_.insert(id, record);
  }
}

// Parses the stored bytes anew on each call, so callers may change the object they get without
// touching the fixture. No fixture gives an empty optional; bytes that are not a JSON object give
// an empty object.
std::optional<QJsonObject> SonbrixStandInState::fixture(const QString& route) const {
  const auto found = fixtures_.constFind(route);
  if (found == fixtures_.constEnd()) return std::nullopt;
  return QJsonDocument::fromJson(*found).object();
}

SonbrixStandInState::Answer SonbrixStandInState::json(const QJsonObject& object, int status) {
  return {status, QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

// Routes under auth/ are settled before the token is looked up, since they are how a token is
// obtained or given up. The rest splits into writes, handled by change, and reads, tried one
// handler after another.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::answer(const Request& request) {
  if (request.route == QLatin1String("auth/register")) return signUp(request);
  // Only drops the session and goes on: the next line still answers the logout from its own
  // fixture.
  if (request.route == QLatin1String("auth/logout")) sessions_.remove(QString::fromUtf8(request.token));
  if (request.route.startsWith(QLatin1String("auth/"))) return signIn(request);
  // A token it never handed out, or one signed out, names nobody.
  const QString me = sessions_.value(QString::fromUtf8(request.token));
  // An unknown token leaves me empty. Reads still work then, as seen by nobody in particular,
  // while change refuses with 401 wherever it needs a user.
  if (request.method != "GET") return change(request, me);
  // The first handler with an answer wins, so an earlier one takes precedence over a later one and
  // all of them over the plain fixture below. An empty optional passes the request on.
  for (const auto answering :
       {&SonbrixStandInState::list, &SonbrixStandInState::profileRecords, &SonbrixStandInState::postsByWord,
        &SonbrixStandInState::search, &SonbrixStandInState::activity, &SonbrixStandInState::mentionCandidates}) {
    if (auto answered = (this->*answering)(request, me)) return answered;
  }
  // Routes without a handler of their own still show the current state, because the recorded
  // answer is decorated for the viewer before it is paged.
  const auto record = fixture(request.route);
  if (!record) return std::nullopt;
  return json(page(decorated(*record, me).toObject(), request.query));
}

// Builds the answer from the route's fixture and replaces the parts that depend on who signs in:
// the profile and the access token.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::signIn(const Request& request) {
  auto record = fixture(request.route);
  if (!record) return std::nullopt;
  QJsonObject profile = record->value(QLatin1String("profile")).toObject();
  // Without a profile there is nobody to open a session for, so the record goes out as it is.
  if (profile.isEmpty()) return json(*record);
  QString userId = profile.value(QLatin1String("profileID")).toString();
  // An address one of the sample users has signs in as that user, any other as the record's.
  const QString email = QJsonDocument::fromJson(request.body).object().value(QLatin1String("email")).toString();
  // The check for an empty address matters: a user record without an email field reads as an empty
  // string and would otherwise match a request that sent none.
  for (auto user = users_.constBegin(); user != users_.constEnd() && !email.isEmpty(); ++user) {
    if (user->value(QLatin1String("email")).toString().compare(email, Qt::CaseInsensitive) == 0) userId = user.key();
  }
  // The user is also passed as the viewer, so the profile is built as their own, without
  // isFollowing or isBlocked added to it. An ID that is not indexed keeps the profile from the
  // fixture.
  if (users_.contains(userId)) profile = profileOf(userId, userId);
  // Each anonymous account is a person of its own: what one guest likes no other guest sees.
  if (request.route == QLatin1String("auth/create-anonymous-account")) {
    // The counter rises before use, so guests are g1, g2 and so on. The other profile fields stay
    // as prepared above; only the ID changes, and the session below is opened for that new ID.
    userId = QStringLiteral("g%1").arg(++guestsMade_);
    profile.insert(QLatin1String("profileID"), userId);
  }
  // The recorded token is overwritten, because only tokens entered in sessions_ are recognised by
  // later requests.
  record->insert(QLatin1String("accessToken"), openSession(userId));
  record->insert(QLatin1String("profile"), profile);
  return json(*record);
}

// Each call makes a new random token and leaves earlier ones valid, so one user can hold several
// sessions at once.
QString SonbrixStandInState::openSession(const QString& userId) {
  const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
  sessions_.insert(token, userId);
  return token;
}

// Handles the requests that are not GET. Each matching branch returns by itself, and most ask for
// a signed-in user before they touch state_, which keeps an empty user ID from gaining a state of
// its own.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::change(const Request& request, const QString& me) {
  const QJsonObject body = QJsonDocument::fromJson(request.body).object();
  const QString& route = request.route;
  // For likes and collaboration requests, POST turns the thing on and any other method turns it
  // off.
  const bool adds = request.method == "POST";
  // Mind the sense of the result: a value is the 401 answer to return, and an empty optional means
  // the user is signed in and work can go on.
  const auto signedIn = [&]() -> std::optional<Answer> {
    if (me.isEmpty()) return json({{QStringLiteral("message"), QStringLiteral("Sign in first")}}, 401);
    return std::nullopt;
  };
  if (route == QLatin1String("profiles/follow") || route == QLatin1String("profiles/unfollow")) {
    if (auto refused = signedIn()) return refused;
    const bool follow = route.endsWith(QLatin1String("/follow"));
    const QString key =
        follow ? QStringLiteral("follow-user-profile-ids") : QStringLiteral("unfollow-user-profile-ids");
    const QStringList ids = textsOf(body.value(key));
    // Every ID is checked before the first follow is made, so a refusal for the second of three
    // leaves the first one unfollowed too. Unfollowing loops over an empty list here and so is not
    // stopped by a block.
    for (const QString& id : follow ? ids : QStringList()) {
      if (auto refused = refusedByBlock(me, id)) return refused;
    }
    for (const QString& id : ids) {
      if (id == me) continue;
      // Following someone already followed tells them nothing new.
      if (!turn(state_[me].follows, id, follow, recordFlag(me, users_.value(id), "isFollowing"))) continue;
      // An unfollow takes back the event under the same kind, people and post that the follow was
      // told with, so these arguments have to stay in step.
      if (follow) tell({QStringLiteral("follow"), me, id, {}, {}, {}});
      if (!follow) forget(QStringLiteral("follow"), me, id, {});
    }
    return json({});
  }
  if (const auto post = matched(route, QStringLiteral("posts/([^/]+)/likes"))) {
    if (auto refused = signedIn()) return refused;
    if (!posts_.contains(post->at(0))) return std::nullopt;
    const QString owner = posts_.value(post->at(0)).value(QLatin1String("profileID")).toString();
    // A block stops new likes only. Someone blocked after liking can still withdraw the like.
    if (auto refused = adds ? refusedByBlock(me, owner) : std::nullopt) return refused;
    // The result of turn guards the events: a second like in a row changes nothing and tells the
    // owner nothing. The recorded like goes in as the starting point, so one already in the
    // fixtures is not counted as new.
    if (turn(state_[me].likes, post->at(0), adds, recordedLike(me, post->at(0)))) {
      if (adds) tell({QStringLiteral("like"), me, owner, post->at(0), {}, {}});
      if (!adds) forget(QStringLiteral("like"), me, owner, post->at(0));
    }
    // Worked out after the turn, since decoratedPost adds the noted changes to the recorded count.
    return json({{QStringLiteral("likesCount"),
                  decoratedPost(posts_.value(post->at(0)), me).value(QLatin1String("likesCount"))}});
  }
  if (const auto user = matched(route, QStringLiteral("users/([^/]+)/(block|unblock)"))) {
    const bool block = user->at(1) == QLatin1String("block");
    // Each action takes one method, POST for block and DELETE for unblock. Any other pairing gets
    // no answer, even before the sign-in check.
    if (request.method != (block ? "POST" : "DELETE")) return std::nullopt;
    if (auto refused = signedIn()) return refused;
    if (!users_.contains(user->at(0))) return std::nullopt;
    if (user->at(0) == me) return json({{QStringLiteral("message"), QStringLiteral("You cannot block yourself")}}, 400);
    // Only the flag is stored. Existing follows and likes stay as they are; refusedByBlock looks
    // the flag up when the blocked user tries something new.
    turn(state_[me].blocks, user->at(0), block, recordFlag(me, users_.value(user->at(0)), "isBlocked"));
    return json({});
  }
  if (route == QLatin1String("playlist/posts")) {
    if (auto refused = signedIn()) return refused;
    // Replaces the whole playlist rather than adding to it. An empty list still counts as set, so
    // afterwards the recorded playlist is no longer used for this user.
    state_[me].playlist = textsOf(body.value(QLatin1String("postIds")));
    return json({});
  }
  if (auto made = newPost(request, me)) return made;
  if (const auto profile = matched(route, QStringLiteral("profiles/([^/]+)"))) {
    if (request.method != "PATCH") return std::nullopt;
    if (auto refused = signedIn()) return refused;
    if (profile->at(0) != me) return json({{QStringLiteral("message"), QStringLiteral("Not your profile")}}, 403);
    // Edits merge field by field: changing the name now keeps a picture changed earlier. They stay
    // apart from the user's record and are laid over it on reading.
    for (auto edit = body.constBegin(); edit != body.constEnd(); ++edit) {
      state_[me].profileEdits.insert(edit.key(), edit.value());
    }
    return json(profileOf(me, me));
  }
  if (const auto picture = matched(route, QStringLiteral("profiles/([^/]+)/image"))) {
    if (auto refused = signedIn()) return refused;
    if (picture->at(0) != me) return json({{QStringLiteral("message"), QStringLiteral("Not your profile")}}, 403);
    // Storing the picture is left to keepPicture_, whose result becomes the profileImageUrl. If it
    // is not set, an upload gets the same 400 as an empty body.
    if (request.body.isEmpty() || !keepPicture_) {
      return json({{QStringLiteral("message"), QStringLiteral("No picture was sent")}}, 400);
    }
    state_[me].profileEdits.insert(QLatin1String("profileImageUrl"), keepPicture_(request.body));
    return json(profileOf(me, me));
  }
  if (const auto post = matched(route, QStringLiteral("/?posts/description/([^/]+)"))) {
    if (auto refused = signedIn()) return refused;
    if (!posts_.contains(post->at(0))) return std::nullopt;
    if (posts_.value(post->at(0)).value(QLatin1String("profileID")).toString() != me) {
      return json({{QStringLiteral("message"), QStringLiteral("Not your post")}}, 403);
    }
    const QString caption = body.value(QLatin1String("description")).toString();
    // The caption is held beside the post and laid over it by decoratedPost. Mentions are worked
    // out afresh, so a person dropped from the text also drops from the list.
    captions_.insert(post->at(0), QJsonObject{{QStringLiteral("description"), caption},
                                              {QStringLiteral("descriptionMentions"), caption},
                                              {QStringLiteral("mentions"), mentionsIn(caption)}});
    return json({});
  }
  if (const auto post = matched(route, QStringLiteral("posts/([^/]+)/comment"))) {
    if (auto refused = signedIn()) return refused;
    // For an unknown post the owner is an empty string, which refusedByBlock lets pass; comment
    // then finds the post missing and gives no answer.
    if (auto refused = refusedByBlock(me, posts_.value(post->at(0)).value(QLatin1String("profileID")).toString())) {
      return refused;
    }
    return comment(request, me, post->at(0));
  }
  if (const auto removed = matched(route, QStringLiteral("posts/([^/]+)/comment/([^/]+)"))) {
    if (auto refused = signedIn()) return refused;
    const QString& id = removed->at(1);
    const bool added = std::any_of(addedComments_.cbegin(), addedComments_.cend(), [&](const Comment& each) {
      return each.record.value(QLatin1String("_id")).toString() == id;
    });
    // Only a comment that exists and is not yet deleted can be deleted, so a repeated request gets
    // no answer. The ID is merely noted as deleted, and commentsOf leaves it out on reading.
    if (deletedComments_.contains(id) || (!added && !fixtureCommentIds(removed->at(0)).contains(id))) {
      return std::nullopt;
    }
    deletedComments_.insert(id);
    // Comment and mention events both carry the comment's record, so this removes both kinds.
    // Events without a comment read as an empty ID, which the route pattern cannot produce.
    events_.removeIf([&](const Event& event) { return event.comment.value(QLatin1String("_id")).toString() == id; });
    return json({{QStringLiteral("_id"), id}});
  }
  if (const auto post = matched(route, QStringLiteral("collaborators/([^/]+)"))) {
    if (auto refused = signedIn()) return refused;
    if (!posts_.contains(post->at(0))) return std::nullopt;
    const QString owner = posts_.value(post->at(0)).value(QLatin1String("profileID")).toString();
    if (auto refused = adds ? refusedByBlock(me, owner) : std::nullopt) return refused;
    // Works like a like: the turn is kept per user and post, and the owner is told only when it
    // changes something.
    if (turn(state_[me].collaborationRequests, post->at(0), adds,
             recordFlag(me, posts_.value(post->at(0)), "collaborationRequested"))) {
      if (adds) tell({QStringLiteral("collaboration_request"), me, owner, post->at(0), {}, {}});
      if (!adds) forget(QStringLiteral("collaboration_request"), me, owner, post->at(0));
    }
    return json({});
  }
  if (const auto asked = matched(route, QStringLiteral("collaborators/([^/]+)/([^/]+)/(approve|delete)"))) {
    if (auto refused = signedIn()) return refused;
    return collaborationAnswer(me, *asked);
  }
  if (const auto post = matched(route, QStringLiteral("collaborators/([^/]+)/(start|shared)"))) {
    if (auto refused = signedIn()) return refused;
    // Nothing is kept for these two; the answer only confirms that the post is known.
    if (!posts_.contains(post->at(0))) return std::nullopt;
    return json({});
  }
  // Accepted without a signed-in user and without storing anything.
  if ((route.startsWith(QLatin1String("report/")) || route == QLatin1String("mediaservice/gain/posts")) && adds) {
    return json({});
  }
  // A write with no branch above gets its recorded answer, decorated for the viewer, and changes
  // no state.
  const auto record = fixture(route);
  if (!record) return std::nullopt;
  return json(decorated(*record, me).toObject());
}

// Adds a comment made of the sent text, the current time and the author, and tells the post's
// owner and those mentioned.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::comment(const Request& request, const QString& me,
                                                                        const QString& postId) {
  if (!posts_.contains(postId)) return std::nullopt;
  const QString text = QJsonDocument::fromJson(request.body).object().value(QLatin1String("comment")).toString();
  // A fixture for the comment route serves as a template: fields not set below are kept from it.
  // Without one the record starts empty.
  QJsonObject record = fixture(request.route).value_or(QJsonObject());
  // Deleted comments are still among these IDs, because deletion removes nothing from either
  // source. Reusing such an ID would hide the new comment at once.
  QStringList taken = fixtureCommentIds(postId);
  for (const Comment& each : std::as_const(addedComments_)) taken << each.record.value(QLatin1String("_id")).toString();
  // The template's ID is used while it is free. With c9 in the template, the first comment becomes
  // c9, the next finds it taken and becomes s1, then s2.
  QString id = record.value(QLatin1String("_id")).toString();
  while (id.isEmpty() || taken.contains(id)) id = QStringLiteral("s%1").arg(++commentsMade_);
  const QJsonArray mentions = mentionsIn(text);
  const QJsonObject author = profileOf(me, me);
  record.insert(QLatin1String("_id"), id);
  record.insert(QLatin1String("comment"), text);
  record.insert(QLatin1String("mentions"), mentions);
  // The offset is plain text in the format, which is right only because the time is taken in UTC.
  record.insert(QLatin1String("createdDate"),
                QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz+0000")));
  record.insert(QLatin1String("user"),
                QJsonObject{{QStringLiteral("profileID"), me},
                            {QStringLiteral("username"), author.value(QLatin1String("username"))},
                            {QStringLiteral("profileImageUrl"), author.value(QLatin1String("profileImageUrl"))}});
  // Kept oldest first, across all posts; commentsOf picks out one post's and reverses them.
  addedComments_.append({postId, record});
  tell({QStringLiteral("comment"),
        me,
        posts_.value(postId).value(QLatin1String("profileID")).toString(),
        postId,
        record,
        {}});
  for (const QJsonValue& mention : mentions) {
    tell({QStringLiteral("mention"),
          me,
          mention.toObject().value(QLatin1String("userID")).toString(),
          postId,
          record,
          {}});
  }
  return json(record);
}

// Includes the comments deleted since, so callers who care must check deletedComments_ themselves.
// A post without a comments fixture gives an empty list.
QStringList SonbrixStandInState::fixtureCommentIds(const QString& postId) const {
  QStringList ids;
  const auto comments = fixture(QStringLiteral("posts/%1/comments").arg(postId));
  for (const QJsonValue& each : comments.value_or(QJsonObject()).value(dataKey).toArray()) {
    ids << each.toObject().value(QLatin1String("_id")).toString();
  }
  return ids;
}

// Rebuilds the lists that users can change from the recorded IDs plus the noted turns, instead of
// sending the fixture as it stands. Other routes get an empty optional, so the next handler is
// tried.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::list(const Request& request, const QString& me) {
  const QString& route = request.route;
  // Takes raw records. Decoration adds the count changes to the recorded counts, so passing posts
  // already decorated would add them twice.
  const auto listed = [&](const QJsonArray& records) {
    return json(page(QJsonObject{{dataKey, decorated(records, me)}}, request.query));
  };
  // The fixture's list where there is one, an empty one for a record the service knows.
  const auto base = [&](bool known) -> std::optional<QJsonArray> {
    // A fixture is enough by itself; known matters only when there is none, and decides between an
    // empty list and no answer.
    if (const auto record = fixture(route)) return record->value(dataKey).toArray();
    if (known) return QJsonArray();
    return std::nullopt;
  };
  if (const auto profile = matched(route, QStringLiteral("profiles/([^/]+)"))) {
    if (!users_.contains(profile->at(0))) return std::nullopt;
    return json(profileOf(profile->at(0), me));
  }
  if (const auto post = matched(route, QStringLiteral("videos/([^/]+)"))) {
    if (!posts_.contains(post->at(0))) return std::nullopt;
    return json(decoratedPost(posts_.value(post->at(0)), me));
  }
  if (const auto profile = matched(route, QStringLiteral("profiles/([^/]+)/(following|followers)"))) {
    if (!users_.contains(profile->at(0))) return std::nullopt;
    return listed(usersNamed(followIds(profile->at(0), profile->at(1) == QLatin1String("following"))));
  }
  if (const auto profile = matched(route, QStringLiteral("profiles/([^/]+)/likes"))) {
    const QString& id = profile->at(0);
    auto records = base(users_.contains(id));
    if (!records) return std::nullopt;
    QStringList ids;
    for (const QJsonValue& each : std::as_const(*records)) {
      const QString postId = each.toObject().value(QLatin1String("videoID")).toString();
      // Being in the recorded list is itself a recorded like, hence true as the default: the post
      // drops out only if the user has since turned it off.
      if (flag(id, &UserState::likes, postId, true)) ids << postId;
    }
    const Flags likes = state_.value(id).likes;
    // Adds likes made since, in front. With p1 and p2 recorded, unliking p1 and liking p3 gives
    // p3, p2.
    for (auto turned = likes.constBegin(); turned != likes.constEnd(); ++turned) {
      if (turned->now && !ids.contains(turned.key())) ids.prepend(turned.key());
    }
    return listed(postsNamed(ids));
  }
  if (const auto post = matched(route, QStringLiteral("posts/([^/]+)/likes"))) {
    const QString& id = post->at(0);
    auto records = base(posts_.contains(id));
    if (!records) return std::nullopt;
    QStringList ids;
    for (const QJsonValue& each : std::as_const(*records)) ids << userIdOf(each.toObject());
    for (auto user = state_.constBegin(); user != state_.constEnd(); ++user) {
      // A user who never turned this post is skipped, so the recorded list keeps its word on them.
      // For the others the latest turn decides.
      if (!user->likes.contains(id)) continue;
      if (user->likes.value(id).now && !ids.contains(user.key())) ids.prepend(user.key());
      if (!user->likes.value(id).now) ids.removeAll(user.key());
    }
    return listed(usersNamed(ids));
  }
  if (const auto post = matched(route, QStringLiteral("posts/([^/]+)/comments"))) {
    if (!posts_.contains(post->at(0))) return std::nullopt;
    return listed(commentsOf(post->at(0)));
  }
  if (route == QLatin1String("playlist/posts")) {
    // The query may name whose playlist is wanted; without it the viewer's own is shown.
    const QString owner = request.query.queryItemValue(QStringLiteral("profileId"));
    const auto playlist = playlistOf(owner.isEmpty() ? me : owner);
    if (!playlist) return std::nullopt;
    return listed(postsNamed(*playlist));
  }
  if (route == QLatin1String("collaborations/requested")) {
    // The sample records are of the user they were written for.
    const QJsonArray records = me == sampleViewer_ ? base(true).value_or(QJsonArray()) : QJsonArray();
    // The IDs start from the recorded requests, then requests made since go in front and withdrawn
    // ones come out.
    QStringList ids;
    for (const QJsonValue& each : records) ids << each.toObject().value(QLatin1String("videoID")).toString();
    const Flags requests = state_.value(me).collaborationRequests;
    for (auto turned = requests.constBegin(); turned != requests.constEnd(); ++turned) {
      if (turned->now && !ids.contains(turned.key())) ids.prepend(turned.key());
      if (!turned->now) ids.removeAll(turned.key());
    }
    return listed(postsNamed(ids));
  }
  return std::nullopt;
}

// Serves both directions from the one place follows are kept, the follower's state. It starts from
// the fixture for the direction asked and corrects it by each later turn.
QStringList SonbrixStandInState::followIds(const QString& userId, bool following) const {
  QStringList ids;
  const auto records = fixture(QStringLiteral("profiles/%1/%2").arg(userId, following ? "following" : "followers"));
  for (const QJsonValue& each : records.value_or(QJsonObject()).value(dataKey).toArray()) {
    ids << userIdOf(each.toObject());
  }
  // Who follows whom, as each user turned it.
  for (auto user = state_.constBegin(); user != state_.constEnd(); ++user) {
    for (auto turned = user->follows.constBegin(); turned != user->follows.constEnd(); ++turned) {
      const QString& follower = user.key();
      const QString& followed = turned.key();
      // When u3 has followed u1, following lists for u3 yield u1, and follower lists for u1 yield
      // u3. Turns that do not have the wanted user on the asked side are skipped.
      if ((following ? follower : followed) != userId) continue;
      const QString other = following ? followed : follower;
      if (turned->now && !ids.contains(other)) ids << other;
      if (!turned->now) ids.removeAll(other);
    }
  }
  return ids;
}

// Newest first: added comments a then b come out as b, a, followed by the recorded ones in their
// own order. Deleted ones are dropped at the end, from both sources alike.
QJsonArray SonbrixStandInState::commentsOf(const QString& postId) const {
  QJsonArray comments;
  for (const Comment& each : addedComments_) {
    if (each.postId == postId) comments.prepend(each.record);
  }
  const auto records = fixture(QStringLiteral("posts/%1/comments").arg(postId));
  for (const QJsonValue& each : records.value_or(QJsonObject()).value(dataKey).toArray()) comments.append(each);
  QJsonArray kept;
  for (const QJsonValue& each : std::as_const(comments)) {
    if (!deletedComments_.contains(each.toObject().value(QLatin1String("_id")).toString())) kept.append(each);
  }
  return kept;
}

// The word after the @ is taken as a user ID, not a username, and ends at the first character that
// is not a letter, digit or underscore. Unknown IDs are passed over, and a person named twice
// appears twice.
QJsonArray SonbrixStandInState::mentionsIn(const QString& text) const {
  QJsonArray mentions;
  static const QRegularExpression mention(QStringLiteral("@(\\w+)"));
  for (auto found = mention.globalMatch(text); found.hasNext();) {
    const QString userId = found.next().captured(1);
    if (!users_.contains(userId)) continue;
    mentions.append(QJsonObject{{QStringLiteral("userID"), userId},
                                {QStringLiteral("username"), faceOf(userId).value(QLatin1String("username"))}});
  }
  return mentions;
}

// A playlist the user saved wins over the fixture, even when empty. With neither there is an empty
// optional, and profileOf then leaves the recorded count alone.
std::optional<QStringList> SonbrixStandInState::playlistOf(const QString& userId) const {
  if (auto playlist = state_.value(userId).playlist) return playlist;
  const auto record = fixture(QStringLiteral("playlist/posts"));
  if (!record) return std::nullopt;
  // The record is the playlist of the user it names, or of everyone when it names none.
  const QString named = record->value(QLatin1String("profileId")).toString();
  QStringList playlist;
  // A fixture naming someone else gives this user an empty list, which is still an answer, unlike
  // a missing fixture.
  if (named.isEmpty() || named == userId) {
    for (const QJsonValue& each : record->value(dataKey).toArray()) {
      playlist << each.toObject().value(QLatin1String("videoID")).toString();
    }
  }
  return playlist;
}

// The cursor is simply an index into the list. Of 7 records with size 3 and after 3, the page
// holds indexes 3 to 5 and the next cursor is 6; asking after 6 gives the last record and adds no
// cursor.
QJsonObject SonbrixStandInState::page(QJsonObject list, const QUrlQuery& query) {
  // Answers that hold no list pass through unchanged, which lets answer send any fixture through
  // here.
  if (!list.value(dataKey).isArray()) return list;
  const QJsonArray records = list.value(dataKey).toArray();
  // Clamping keeps the index in range: a missing or unreadable cursor starts at 0, and one past
  // the end gives an empty page.
  const qsizetype start =
      std::clamp<qsizetype>(query.queryItemValue(QStringLiteral("after")).toLongLong(), 0, records.size());
  bool sized = false;
  const qsizetype size = query.queryItemValue(QStringLiteral("size")).toLongLong(&sized);
  // A size that is missing, not a number or not above zero means the whole rest of the list.
  const qsizetype end = sized && size > 0 ? std::min(records.size(), start + size) : records.size();
  QJsonArray shown;
  for (qsizetype i = start; i < end; ++i) shown.append(records.at(i));
  list.insert(dataKey, shown);
  if (end < records.size()) {
    list.insert(QLatin1String("pagination"),
                QJsonObject{{QStringLiteral("cursors"), QJsonObject{{QStringLiteral("after"), qint64(end)}}}});
  }
  return list;
}

// Rebuilds a JSON value from the inside out, so posts and users nested at any depth are brought up
// to date as well. Plain values come back as they are.
QJsonValue SonbrixStandInState::decorated(const QJsonValue& value, const QString& me) const {
  if (value.isArray()) {
    QJsonArray array;
    for (const QJsonValue& each : value.toArray()) array.append(decorated(each, me));
    return array;
  }
  if (!value.isObject()) return value;
  QJsonObject record = value.toObject();
  for (auto child = record.begin(); child != record.end(); ++child) *child = decorated(*child, me);
  if (isPost(record)) return decoratedPost(record, me);
  if (!userIdOf(record).isEmpty()) return decoratedUser(record, me);
  return record;
}

// Expects a record as it was recorded. The like count is the recorded number plus the changes, so
// a second pass over the result would add them again.
QJsonObject SonbrixStandInState::decoratedPost(QJsonObject post, const QString& me) const {
  const QString id = post.value(QLatin1String("videoID")).toString();
  // These are the values from before any turn made here. They serve as defaults below, where flag
  // lets the viewer's own later turn win.
  const bool liked = recordFlag(me, post, "isLiked") || recordedLike(me, id);
  const bool followed = recordFlag(me, post, "isFollowed");
  const bool requested = recordFlag(me, post, "collaborationRequested");
  // With 10 likes recorded, a recorded like withdrawn and a new one from someone else make 10 - 1
  // + 1 = 10. Posts without the field do not gain one.
  if (post.contains(QLatin1String("likesCount"))) {
    post.insert(QLatin1String("likesCount"),
                post.value(QLatin1String("likesCount")).toInteger() + countChange(&UserState::likes, id));
  }
  // The count and the newest page are of the comments held, whoever wrote them.
  const QJsonArray comments = commentsOf(id);
  post.insert(QLatin1String("totalComments"), comments.size());
  // Uses the same paging as the comments route, so when there are more than three comments the
  // embedded cursor, 3, can be sent there as after to fetch the rest.
  QUrlQuery firstPage;
  firstPage.addQueryItem(QStringLiteral("size"), QString::number(embeddedComments));
  post.insert(QLatin1String("comments"), page(QJsonObject{{dataKey, decorated(comments, me)}}, firstPage));
  const auto caption = captions_.constFind(id);
  if (caption != captions_.constEnd()) {
    for (auto field = caption->constBegin(); field != caption->constEnd(); ++field) post.insert(field.key(), *field);
  }
  const QString ownerId = post.value(QLatin1String("profileID")).toString();
  const QJsonObject ownerEdits = state_.value(ownerId).profileEdits;
  // A post repeats its owner's name and picture, so edits to the profile have to be copied onto it
  // here.
  for (const char* key : {"username", "profileImageUrl"}) {
    if (ownerEdits.contains(QLatin1String(key))) post.insert(QLatin1String(key), ownerEdits.value(QLatin1String(key)));
  }
  // A recorded address is kept; only a video without one asks videoAddress_, and only if that is
  // set.
  if (post.value(QLatin1String("postType")).toString() == QLatin1String("VIDEO") &&
      post.value(QLatin1String("videoUrl")).toString().isEmpty() && videoAddress_) {
    post.insert(QLatin1String("videoUrl"), videoAddress_(id));
  }
  post.insert(QLatin1String("isLiked"), flag(me, &UserState::likes, id, liked));
  if (ownerId != me) post.insert(QLatin1String("isFollowed"), flag(me, &UserState::follows, ownerId, followed));
  // The field appears when the request stands or was recorded. A recorded request since withdrawn
  // is therefore shown as false, while a post never asked about has no such field.
  if (flag(me, &UserState::collaborationRequests, id, requested) || requested) {
    post.insert(QLatin1String("collaborationRequested"), flag(me, &UserState::collaborationRequests, id, requested));
  } else {
    post.remove(QLatin1String("collaborationRequested"));
  }
  return post;
}

// Like decoratedPost, this expects undecorated counts, since it adds changes to them. Fields for
// counts are updated only where the record has them.
QJsonObject SonbrixStandInState::decoratedUser(QJsonObject user, const QString& me) const {
  const QString id = userIdOf(user);
  if (user.contains(QLatin1String("followersCount"))) {
    user.insert(QLatin1String("followersCount"),
                user.value(QLatin1String("followersCount")).toInteger() + countChange(&UserState::follows, id));
  }
  // What a user changed of their own profile, everyone sees.
  const UserState state = state_.value(id);
  // Only fields already in the record are replaced, so a short form of a user in a list does not
  // grow. profileOf adds the rest for a full profile.
  for (auto edit = state.profileEdits.constBegin(); edit != state.profileEdits.constEnd(); ++edit) {
    if (user.contains(edit.key())) user.insert(edit.key(), edit.value());
  }
  if (user.contains(QLatin1String("followingCount"))) {
    qint64 change = 0;
    // Counts this user's own turns, where the followers count above sums everyone's turns towards
    // them. Two new follows and one recorded follow dropped change the number by 2 - 1 = 1.
    for (const Turned& turned : state.follows) change += int(turned.now) - int(turned.before);
    user.insert(QLatin1String("followingCount"), user.value(QLatin1String("followingCount")).toInteger() + change);
  }
  // Nobody follows or blocks themselves, so the viewer's own record is left without the two flags.
  if (id == me) return user;
  user.insert(QLatin1String("isFollowing"), flag(me, &UserState::follows, id, recordFlag(me, user, "isFollowing")));
  user.insert(QLatin1String("isBlocked"), flag(me, &UserState::blocks, id, recordFlag(me, user, "isBlocked")));
  return user;
}

// The full profile: edits are laid on last and without a check for the field, so they win over the
// record and may add fields it lacks.
QJsonObject SonbrixStandInState::profileOf(const QString& userId, const QString& me) const {
  QJsonObject profile = decoratedUser(users_.value(userId), me);
  if (const auto playlist = playlistOf(userId)) profile.insert(QLatin1String("playlistPostsCount"), playlist->size());
  const QJsonObject edits = state_.value(userId).profileEdits;
  for (auto edit = edits.constBegin(); edit != edits.constEnd(); ++edit) profile.insert(edit.key(), edit.value());
  return profile;
}

// Keeps the order of the IDs and passes over those not indexed. The records are raw, and the
// caller decorates them once.
QJsonArray SonbrixStandInState::postsNamed(const QStringList& ids) const {
  QJsonArray posts;
  for (const QString& id : ids) {
    if (posts_.contains(id)) posts.append(posts_.value(id));
  }
  return posts;
}

QJsonArray SonbrixStandInState::usersNamed(const QStringList& ids) const {
  QJsonArray users;
  for (const QString& id : ids) {
    if (users_.contains(id)) users.append(faceOf(id));
  }
  return users;
}

// Built without a viewer and cut down to ID, name and picture. It carries no counts, so the later
// decoration in list can safely run over it and add the flags for the actual viewer.
QJsonObject SonbrixStandInState::faceOf(const QString& userId) const {
  // A list names a user by their face, not their whole profile.
  const QJsonObject user = profileOf(userId, {});
  QJsonObject face{{QStringLiteral("profileID"), userId}};
  for (const char* key : {"username", "profileImageUrl"}) {
    if (user.contains(QLatin1String(key))) face.insert(QLatin1String(key), user.value(QLatin1String(key)));
  }
  return face;
}

// The first turn stores the recorded value as the starting point, and later ones change only now.
// From unliked, a like gives before false and now true and returns true; the same again returns
// false; an unlike returns true and leaves no net change.
bool SonbrixStandInState::turn(Flags& flags, const QString& key, bool now, bool recorded) {
  auto found = flags.find(key);
  if (found == flags.end()) found = flags.insert(key, {recorded, recorded});
  const bool changed = found->now != now;
  found->now = now;
  return changed;
}

// For anyone but the sample viewer the answer is false, whatever the record says, because its
// flags describe that one user's view.
bool SonbrixStandInState::recordFlag(const QString& user, const QJsonObject& record, const char* key) const {
  return !user.isEmpty() && user == sampleViewer_ && record.value(QLatin1String(key)).toBool();
}

// A like can be recorded in three places: the post's own flag, the post's list of likers and the
// user's list of liked posts. Missing one would make a repeated like look new and raise a count
// that already includes it.
bool SonbrixStandInState::recordedLike(const QString& user, const QString& postId) const {
  if (user.isEmpty()) return false;
  if (recordFlag(user, posts_.value(postId), "isLiked")) return true;
  const auto likers = fixture(QStringLiteral("posts/%1/likes").arg(postId));
  for (const QJsonValue& each : likers.value_or(QJsonObject()).value(dataKey).toArray()) {
    if (userIdOf(each.toObject()) == user) return true;
  }
  const auto liked = fixture(QStringLiteral("profiles/%1/likes").arg(user));
  for (const QJsonValue& each : liked.value_or(QJsonObject()).value(dataKey).toArray()) {
    if (each.toObject().value(QLatin1String("videoID")).toString() == postId) return true;
  }
  return false;
}

// Asks whether the other user blocks me, so the record is read from their side. An empty optional
// means go ahead, also for oneself and for an unknown owner.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::refusedByBlock(const QString& me,
                                                                               const QString& other) const {
  if (other.isEmpty() || other == me) return std::nullopt;
  if (!flag(other, &UserState::blocks, me, recordFlag(other, users_.value(me), "isBlocked"))) return std::nullopt;
  return json({{QStringLiteral("message"), QStringLiteral("This user has blocked you")}}, 403);
}

// A noted turn wins over the recorded value, which is returned when the user has no state or never
// turned this key. The lookup is read-only and creates no empty state.
bool SonbrixStandInState::flag(const QString& user, Flags UserState::*flags, const QString& key, bool recorded) const {
  const auto state = state_.constFind(user);
  if (state == state_.constEnd()) return recorded;
  const Flags& turned = (*state).*flags;
  const auto found = turned.constFind(key);
  return found == turned.constEnd() ? recorded : found->now;
}

// Each user adds 1, 0 or -1, the difference between now and the recorded start. Someone who liked
// and then unliked adds 0, so the recorded count is not lowered by a like it never held.
qint64 SonbrixStandInState::countChange(Flags UserState::*flags, const QString& key) const {
  qint64 change = 0;
  for (const UserState& state : state_) {
    const auto found = (state.*flags).constFind(key);
    if (found != (state.*flags).constEnd()) change += int(found->now) - int(found->before);
  }
  return change;
}

}  // namespace testsupport
