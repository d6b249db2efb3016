// The parts of the stand-in's state that make it a service for several people: sign-up,
// the records every user has, answers by the word asked, and each user's Activity.
#include "tests/support/SonbrixStandInRecords.h"
#include "tests/support/SonbrixStandInState.h"

#include <QDateTime>
#include <QJsonDocument>

#include <algorithm>

namespace testsupport {

using namespace standinrecords;

namespace {

const QStringList postListsByWord = {QStringLiteral("posts/popular"), QStringLiteral("posts/trending"),
                                     QStringLiteral("posts/filter")};

QString serviceTimeNow() {
  return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz+0000"));
}

// `word` as a whole word of `text` (a "#" before it counts as a word's edge), any case.
bool namesWord(const QString& text, const QString& word) {
  // Escaped, so that signs such as "+" or "." in the word stand for themselves. "#sun" and "Sun!"
  // name "sun"; "sunset" and "sun_set" do not.
  const QRegularExpression shape(QStringLiteral("(^|\\W)%1(\\W|$)").arg(QRegularExpression::escape(word)),
                                 QRegularExpression::CaseInsensitiveOption);
  return shape.match(text).hasMatch();
}

// A tag runs to the first character that is no letter, digit or underscore, so "#Sun-set" gives
// "sun". Repeats are kept; search drops them.
QStringList hashtagsIn(const QString& text) {
  static const QRegularExpression hashtag(QStringLiteral("#(\\w+)"));
  QStringList tags;
  for (auto found = hashtag.globalMatch(text); found.hasNext();) tags << found.next().captured(1).toLower();
  return tags;
}

}  // namespace

// The fixture gives the shape of the answer and only its token and profile are replaced, so
// without one there is no sign-up. Both refusals come before anything is changed.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::signUp(const Request& request) {
  auto record = fixture(request.route);
  if (!record) return std::nullopt;
  const QString email =
      QJsonDocument::fromJson(request.body).object().value(QLatin1String("email")).toString().trimmed();
  // A missing body or field reads as an empty text and is refused here too.
  if (!email.contains(QLatin1Char('@'))) {
    return json({{QStringLiteral("message"), QStringLiteral("Please enter a valid e-mail address")}}, 400);
  }
  for (const QJsonObject& user : std::as_const(users_)) {
    if (user.value(QLatin1String("email")).toString().compare(email, Qt::CaseInsensitive) == 0) {
      return json({{QStringLiteral("message"), QStringLiteral("An account with this e-mail address already exists")}},
                  409);
    }
  }
  // Raised only after the checks, so a refused request uses up no number. These ids look like
  // those of newPost but live in another map.
  const QString id = QStringLiteral("n%1").arg(++usersMade_);
  const QString wanted = email.section(QLatin1Char('@'), 0, 0);
  QString username = wanted;
  const auto taken = [&](const QString& name) {
    return std::any_of(users_.cbegin(), users_.cend(), [&](const QJsonObject& user) {
      return user.value(QLatin1String("username")).toString().compare(name, Qt::CaseInsensitive) == 0;
    });
  };
  // Each try starts from the wanted name: with "ann" and "ann2" taken the result is "ann3", not
  // "ann23".
  for (int suffix = 2; taken(username); ++suffix) username = wanted + QString::number(suffix);
  // The new profile lives beside the others, where the record's own profile says.
  QString profileUrl = record->value(QLatin1String("profile")).toObject().value(QLatin1String("profileUrl")).toString();
  // Everything up to the last slash is kept: ".../profiles/7" becomes ".../profiles/n1". Without a
  // slash lastIndexOf gives -1, the kept part is empty and the id stands alone.
  profileUrl = profileUrl.left(profileUrl.lastIndexOf(QLatin1Char('/')) + 1) + id;
  users_.insert(id, QJsonObject{{QStringLiteral("profileID"), id},
                                {QStringLiteral("email"), email},
                                {QStringLiteral("username"), username},
                                {QStringLiteral("profileUrl"), profileUrl},
                                {QStringLiteral("followingCount"), 0},
                                {QStringLiteral("followersCount"), 0},
                                {QStringLiteral("collaboratorsCount"), 0},
                                {QStringLiteral("publicPostsCount"), 0}});
  record->insert(QLatin1String("accessToken"), openSession(id));
  record->insert(QLatin1String("profile"), profileOf(id, id));
  return json(*record);
}

QStringList SonbrixStandInState::postsOf(const QString& userId) const {
  QStringList ids;
  for (const QString& id : postOrder_) {
    if (posts_.value(id).value(QLatin1String("profileID")).toString() == userId) ids << id;
  }
  // Newest first. The times are compared as texts, which orders them rightly as long as all are
  // written in one format and zone. Equal times keep the order of postOrder_, and a post without a
  // time comes last.
  std::stable_sort(ids.begin(), ids.end(), [&](const QString& one, const QString& other) {
    return posts_.value(one).value(QLatin1String("createdTime")).toString() >
           posts_.value(other).value(QLatin1String("createdTime")).toString();
  });
  return ids;
}

// Derives a person's lists from the posts and users held, so that they need no fixture of their
// own; a fixture for exactly the same route goes first. None is also the answer for a post or user
// not held.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::profileRecords(const Request& request,
                                                                               const QString& me) {
  if (fixtures_.contains(request.route)) return std::nullopt;
  // Posts that name this one as their original; a known post nobody joined gets an empty list.
  if (const auto post = matched(request.route, QStringLiteral("posts/([^/]+)/collaborations"))) {
    if (!posts_.contains(post->at(0))) return std::nullopt;
    QStringList ids;
    for (const QString& id : postOrder_) {
      if (posts_.value(id).value(QLatin1String("originalPost")).toString() == post->at(0)) ids << id;
    }
    return json(page(QJsonObject{{dataKey, decorated(postsNamed(ids), me)}}, request.query));
  }
  // The last group may be empty, so a bare profile route matches as well: "profiles/7/posts" gives
  // "profiles", "7" and "posts", while "mediaservice/gain/profile/7" ends in an empty text.
  const auto asked = matched(request.route, QStringLiteral("(profiles?|mediaservice/gain/profile)/([^/]+)/?"
                                                           "(posts|posts/app|posts/recent|collaborative|"
                                                           "collaborations|collaborators|)"));
  if (!asked || !users_.contains(asked->at(1))) return std::nullopt;
  const QString& userId = asked->at(1);
  const QString& what = asked->at(2);
  if (what.isEmpty()) {
    if (asked->at(0) != QLatin1String("mediaservice/gain/profile")) return std::nullopt;
    return json({});
  }
  if (what.startsWith(QLatin1String("posts"))) {
    return json(page(QJsonObject{{dataKey, decorated(postsNamed(postsOf(userId)), me)}}, request.query));
  }
  // The posts the user plays on with others, or the others on them.
  QStringList posts;
  // Filled in the same pass as the posts: for user a, a post played by a, b and c adds b and c
  // here, each once however many posts they share.
  QStringList partners;
  for (const QString& id : postOrder_) {
    QStringList players;
    for (const QJsonValue& each : posts_.value(id).value(QLatin1String("collaborators")).toArray()) {
      players << userIdOf(each.toObject());
    }
    // Only the "collaborators" list counts, so a post's owner who is not in it is passed over.
    if (!players.contains(userId)) continue;
    posts << id;
    for (const QString& player : std::as_const(players)) {
      if (player != userId && !partners.contains(player)) partners << player;
    }
  }
  const QJsonArray records = what == QLatin1String("collaborators") ? usersNamed(partners) : postsNamed(posts);
  return json(page(QJsonObject{{dataKey, decorated(records, me)}}, request.query));
}

bool SonbrixStandInState::speaksOf(const QString& postId, const QString& word) const {
  const QJsonObject post = posts_.value(postId);
  const QJsonObject music = post.value(QLatin1String("music")).toObject();
  QStringList texts{post.value(QLatin1String("description")).toString(), post.value(QLatin1String("tag")).toString(),
                    music.value(QLatin1String("artistName")).toString(),
                    music.value(QLatin1String("trackName")).toString()};
  // Added beside the post's own description, not in its place, so words of either are found.
  if (const auto caption = captions_.constFind(postId); caption != captions_.constEnd()) {
    texts << caption->value(QLatin1String("description")).toString();
  }
  for (const QJsonValue& comment : commentsOf(postId)) {
    texts << comment.toObject().value(QLatin1String("comment")).toString();
  }
  if (std::any_of(texts.cbegin(), texts.cend(), [&](const QString& text) { return namesWord(text, word); })) {
    return true;
  }
  // A post listed under the tag counts although none of its texts carries the word. A missing
  // fixture reads as an empty list.
  const auto trending = fixture(QStringLiteral("hashtags/trending"));
  for (const QJsonValue& tag : trending.value_or(QJsonObject()).value(dataKey).toArray()) {
    if (tag.toObject().value(QLatin1String("tag")).toString().compare(word, Qt::CaseInsensitive) != 0) continue;
    for (const QJsonValue& each : tag.toObject().value(QLatin1String("posts")).toArray()) {
      if (each.toObject().value(QLatin1String("videoID")).toString() == postId) return true;
    }
  }
  return false;
}

// The filters given all have to hold: a word and an owner together leave that owner's posts that
// speak of the word. No match is an empty list, not none.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::postsByWord(const Request& request, const QString& me) {
  if (!postListsByWord.contains(request.route)) return std::nullopt;
  const QUrlQuery& query = request.query;
  QString word = query.queryItemValue(QStringLiteral("hashtag"));
  if (word.isEmpty()) word = query.queryItemValue(QStringLiteral("tag"));
  const QString username = query.queryItemValue(QStringLiteral("username"));
  const QString owner = query.queryItemValue(QStringLiteral("profileID"));
  if (word.isEmpty() && username.isEmpty() && owner.isEmpty()) return std::nullopt;
  QStringList ids;
  for (const QString& id : postOrder_) {
    const QJsonObject post = posts_.value(id);
    if (!word.isEmpty() && !speaksOf(id, word)) continue;
    if (!owner.isEmpty() && post.value(QLatin1String("profileID")).toString() != owner) continue;
    if (!username.isEmpty() &&
        post.value(QLatin1String("username")).toString().compare(username, Qt::CaseInsensitive) != 0) {
      continue;
    }
    ids << id;
  }
  return json(page(QJsonObject{{dataKey, decorated(postsNamed(ids), me)}}, query));
}

// The first of "username", "tag" and "music" present in the query decides the kind of search, and
// the others are then ignored. A key with an empty value still counts as present, and an empty
// text is contained in every name.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::search(const Request& request, const QString& me) {
  if (request.route != QLatin1String("search")) return std::nullopt;
  const QUrlQuery& query = request.query;
  QJsonArray found;
  if (query.hasQueryItem(QStringLiteral("username"))) {
    const QString word = query.queryItemValue(QStringLiteral("username"));
    QStringList ids = users_.keys();
    // Gives each request the same order, so that successive pages fit together.
    ids.sort();
    for (const QString& id : std::as_const(ids)) {
      const QJsonObject face = faceOf(id);
      if (face.value(QLatin1String("username")).toString().contains(word, Qt::CaseInsensitive)) found.append(face);
    }
  } else if (query.hasQueryItem(QStringLiteral("tag"))) {
    // Each hashtag that begins with the word, with its newest post and how many posts carry it.
    const QString word = query.queryItemValue(QStringLiteral("tag")).toLower();
    QMap<QString, QStringList> tagged;
    for (const QString& id : postOrder_) {
      QStringList tags = hashtagsIn(posts_.value(id).value(QLatin1String("description")).toString());
      for (const QJsonValue& comment : commentsOf(id)) {
        tags << hashtagsIn(comment.toObject().value(QLatin1String("comment")).toString());
      }
      if (const QString tag = posts_.value(id).value(QLatin1String("tag")).toString(); !tag.isEmpty()) {
        tags << tag.toLower();
      }
      for (const QString& tag : std::as_const(tags)) {
        // The prefix test has to come first, because tagged[tag] creates the entry it looks for: a
        // tag that did not match would be left with an empty list, and front() below needs at
        // least one post. The second test counts a post once, even with the tag in both its
        // description and a comment.
        if (tag.startsWith(word) && !tagged[tag].contains(id)) tagged[tag] << id;
      }
    }
    // For "su", a post with "#sun #surf" and another with "#sun" give "sun" with count 2 and
    // "surf" with count 1.
    for (auto tag = tagged.constBegin(); tag != tagged.constEnd(); ++tag) {
      QJsonObject result = decoratedPost(posts_.value(tag->front()), me);
      result.insert(QLatin1String("tag"), tag.key());
      result.insert(QLatin1String("count"), tag->size());
      found.append(result);
    }
  } else if (query.hasQueryItem(QStringLiteral("music"))) {
    const QString word = query.queryItemValue(QStringLiteral("music"));
    // The key alone switches this on; its value is not read. The same goes for
    // "allowCollaboration" in a post.
    const bool collaborationsOnly = query.hasQueryItem(QStringLiteral("collab"));
    QStringList ids;
    for (const QString& id : postOrder_) {
      const QJsonObject post = posts_.value(id);
      if (collaborationsOnly && !post.contains(QLatin1String("allowCollaboration"))) continue;
      const QJsonObject music = post.value(QLatin1String("music")).toObject();
      for (const char* key : {"artistName", "trackName"}) {
        if (music.value(QLatin1String(key)).toString().contains(word, Qt::CaseInsensitive) && !ids.contains(id)) {
          ids << id;
        }
      }
    }
    found = decorated(postsNamed(ids), me).toArray();
  } else {
    return std::nullopt;
  }
  return json(page(QJsonObject{{dataKey, found}}, query));
}

// Offers the users whose name begins with what was typed, without the asker. An empty prefix
// offers everyone else.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::mentionCandidates(const Request& request,
                                                                                  const QString& me) {
  if (request.route != QLatin1String("users/autocomplete")) return std::nullopt;
  // Decoded in full, so that an escaped sign is compared as the character it stands for.
  const QString prefix = request.query.queryItemValue(QStringLiteral("prefix"), QUrl::FullyDecoded);
  QList<QJsonObject> faces;
  for (auto user = users_.constBegin(); user != users_.constEnd(); ++user) {
    const QJsonObject face = faceOf(user.key());
    if (user.key() != me && face.value(QLatin1String("username")).toString().startsWith(prefix, Qt::CaseInsensitive)) {
      faces << face;
    }
  }
  std::sort(faces.begin(), faces.end(), [](const QJsonObject& one, const QJsonObject& other) {
    return one.value(QLatin1String("username"))
               .toString()
               .compare(other.value(QLatin1String("username")).toString(), Qt::CaseInsensitive) < 0;
  });
  QJsonArray found;
  for (const QJsonObject& face : std::as_const(faces)) {
    // The same face under this route's names: "profileID" becomes "userID" and "profileImageUrl"
    // becomes "thumbnailUrl".
    found.append(QJsonObject{{QStringLiteral("userID"), face.value(QLatin1String("profileID"))},
                             {QStringLiteral("username"), face.value(QLatin1String("username"))},
                             {QStringLiteral("thumbnailUrl"), face.value(QLatin1String("profileImageUrl"))}});
  }
  return json(page(QJsonObject{{dataKey, found}}, request.query));
}

// Appends, so events_ runs from oldest to newest, which activity relies on when it reads from the
// end. The time is set here, over any in the event, and an event that concerns nobody is dropped.
void SonbrixStandInState::tell(Event event) {
  if (event.concerns.isEmpty()) return;
  event.when = serviceTimeNow();
  events_.append(std::move(event));
}

// Removes each event that agrees in these four fields; time and comment text are not compared, so
// several alike go together.
void SonbrixStandInState::forget(const QString& type, const QString& actor, const QString& concerns,
                                 const QString& postId) {
  events_.removeIf([&](const Event& event) {
    return event.type == type && event.actor == actor && event.concerns == concerns && event.postId == postId;
  });
}

std::optional<SonbrixStandInState::Answer> SonbrixStandInState::collaborationAnswer(const QString& me,
                                                                                    const QStringList& asked) {
  const QString& postId = asked.at(0);
  const QString& userId = asked.at(1);
  if (!users_.contains(userId)) return std::nullopt;
  // Any verdict closes the request. The key, such as "p1/u2", has to be built as activity builds
  // it, or the request would stay listed.
  answeredRequests_.insert(postId + QLatin1Char('/') + userId);
  // The roles turn round: the one who approves is the actor and the one who asked is told.
  if (asked.at(2) == QLatin1String("approve"))
    tell({QStringLiteral("collaboration_accepted"), me, userId, postId, {}, {}});
  return json({});
}

QJsonObject SonbrixStandInState::activityEntry(const Event& event) const {
  QJsonObject actor = faceOf(event.actor);
  if (!event.comment.isEmpty()) actor.insert(QLatin1String("comment"), event.comment);
  QJsonObject entry{{QStringLiteral("type"), event.type},
                    {QStringLiteral("totalCount"), 1},
                    {QStringLiteral("createDate"), event.when},
                    {QStringLiteral("lastUpdate"), event.when},
                    {QStringLiteral("users"), QJsonArray{actor}}};
  if (!event.postId.isEmpty()) {
    const QJsonObject post = posts_.value(event.postId);
    entry.insert(QLatin1String("postId"), event.postId);
    for (const char* key : {"thumbnailUrl", "videoUrl"}) {
      // Left out when the post lacks them, instead of sent as null.
      if (post.contains(QLatin1String(key))) entry.insert(QLatin1String(key), post.value(QLatin1String(key)));
    }
  }
  return entry;
}

// Turned round from activityEntry: the actor's name and picture are on the entry itself and the
// post is in a list. "userName" therefore means the actor outside and the post's owner inside
// "posts".
QJsonObject SonbrixStandInState::followingEntry(const Event& event) const {
  const QJsonObject actor = faceOf(event.actor);
  const QJsonObject post = posts_.value(event.postId);
  QJsonObject acted{{QStringLiteral("postId"), event.postId},
                    {QStringLiteral("userName"),
                     faceOf(post.value(QLatin1String("profileID")).toString()).value(QLatin1String("username"))},
                    {QStringLiteral("thumbnailUrl"), post.value(QLatin1String("thumbnailUrl"))}};
  if (!event.comment.isEmpty()) acted.insert(QLatin1String("comment"), event.comment);
  // "isFollowing" is fixed because activity passes only events of people the user follows.
  return {{QStringLiteral("type"), event.type},
          {QStringLiteral("isFollowing"), true},
          {QStringLiteral("userId"), event.actor},
          {QStringLiteral("userName"), actor.value(QLatin1String("username"))},
          {QStringLiteral("profileImageUrl"), actor.value(QLatin1String("profileImageUrl"))},
          {QStringLiteral("totalCount"), 1},
          {QStringLiteral("createDate"), event.when},
          {QStringLiteral("lastUpdate"), event.when},
          {QStringLiteral("posts"), QJsonArray{acted}}};
}

// One event can appear in several lists: when b, whom a follows, likes a's post, a finds it under
// both "notifications/me" and "notifications/following".
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::activity(const Request& request, const QString& me) {
  const QString& route = request.route;
  const bool mine = route == QLatin1String("notifications/me");
  const bool following = route == QLatin1String("notifications/following");
  const bool collaborations = route == QLatin1String("notifications/me/collaborations");
  if (!(mine || following || collaborations)) return std::nullopt;
  if (me.isEmpty()) return json({{QStringLiteral("message"), QStringLiteral("Sign in first")}}, 401);
  const auto answered = [&](const QString& postId, const QString& userId) {
    return answeredRequests_.contains(postId + QLatin1Char('/') + userId);
  };
  const QStringList followed = followIds(me, true);
  QJsonArray entries;
  // Newest first; what one does to oneself is no news to oneself.
  for (auto event = events_.crbegin(); event != events_.crend(); ++event) {
    // Keeps the two collaboration types out of "notifications/me"; they have a list of their own.
    const bool social = QStringList{"follow", "like", "comment", "mention"}.contains(event->type);
    const bool toMe = event->concerns == me && event->actor != me;
    if (mine && social && toMe) entries.append(activityEntry(*event));
    if (following && (event->type == QLatin1String("like") || event->type == QLatin1String("comment")) &&
        followed.contains(event->actor) && event->actor != me) {
      entries.append(followingEntry(*event));
    }
    // A request is listed until it is answered; an acceptance stays.
    if (collaborations && toMe &&
        ((event->type == QLatin1String("collaboration_request") && !answered(event->postId, event->actor)) ||
         event->type == QLatin1String("collaboration_accepted"))) {
      entries.append(activityEntry(*event));
    }
  }
  // The sample entries are of the user they were written for; anyone else's Activity is what happened to them.
  QJsonObject record = me == sampleViewer_ ? fixture(route).value_or(QJsonObject()) : QJsonObject();
  // The fixture's entries follow the live ones, and its requests are dropped once answered just as
  // live ones are. Entries of other types pass as they are.
  for (const QJsonValue& each : record.value(dataKey).toArray()) {
    const QJsonObject entry = each.toObject();
    const bool open = entry.value(QLatin1String("type")).toString() == QLatin1String("collaboration_request");
    const QJsonArray requesters = entry.value(QLatin1String("users")).toArray();
    const QString requester = requesters.isEmpty() ? QString() : userIdOf(requesters.at(0).toObject());
    if (!open || !answered(entry.value(QLatin1String("postId")).toString(), requester)) entries.append(entry);
  }
  // Only the list is replaced, so other fields of the fixture stay in the record.
  record.insert(dataKey, entries);
  return json(page(decorated(record, me).toObject(), request.query));
}

}  // namespace testsupport
