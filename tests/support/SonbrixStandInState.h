#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace testsupport {

// The Sonbrix service's answers as a small stateful service for several people: the
// fixture records, the users who signed up since, and what each signed-in user did
// (follows, likes, blocks, the playlist, profile edits and pictures, comments, captions,
// collaboration requests and their answers) applied to every record it answers with,
// each as the asking user sees it, and told to the users it concerns in their Activity.
// Users are told apart by the access token each sign-in gets. The fixtures' own flags
// ("isLiked", "isFollowing", a requested collaboration) and their Activity entries are
// the view of the user the sign-in record names, and of nobody else. Not thread-safe.
class SonbrixStandInState {
 public:
  struct Request {
    QByteArray method;
    QString route;  // the path below the API's "/v1", as "posts/f1/likes"
    QUrlQuery query;
    QByteArray body;
    QByteArray token;  // the user's access token, empty for a viewer without one
  };
  struct Answer {
    int status = 200;
    QByteArray body;
  };

  // Keeps an uploaded picture where pictures are served and answers its address.
  using PictureKeeper = std::function<QString(const QByteArray& picture)>;
  void setPictureKeeper(PictureKeeper keeper) { keepPicture_ = std::move(keeper); }
  // The address of the video made for a post: a video post whose record names no video
  // of its own plays that one.
  using VideoAddress = std::function<QString(const QString& postId)>;
  void setVideoAddress(VideoAddress address) { videoAddress_ = std::move(address); }
  // The addresses of a post a user creates, as its creation answers them: its "page",
  // its "description" and the storage places of its "thumbnail" and "video".
  using NewPostAddresses = std::function<QJsonObject(const QString& postId)>;
  void setNewPostAddresses(NewPostAddresses addresses) { newPostAddresses_ = std::move(addresses); }

  // The record answering `route` ("posts/featured"), its pictures' addresses filled in.
  void setFixture(const QString& route, const QByteArray& json);
  // Null for a request the service has no record for.
  std::optional<Answer> answer(const Request& request);

  // Every post any record names, in the order met; a post's place gives its sound.
  qsizetype postIndex(const QString& postId) const { return postOrder_.indexOf(postId); }
  const QStringList& postIds() const { return postOrder_; }

 private:
  // What one user did: an entry says so, none leaves the records' own flag.
  // A flag the user turned: what the records said before the first turn, and what it is now.
  struct Turned {
    bool before = false;
    bool now = false;
  };
  using Flags = QHash<QString, Turned>;
  struct UserState {
    Flags follows;
    Flags likes;
    Flags blocks;
    Flags collaborationRequests;
    std::optional<QStringList> playlist;
    QJsonObject profileEdits;
  };
  struct Comment {
    QString postId;
    QJsonObject record;
  };
  // Something one user did that concerns another, as their Activity tells it.
  struct Event {
    QString type;  // "follow", "like", "comment", "mention", "collaboration_request", "collaboration_accepted"
    QString actor;
    QString concerns;
    QString postId;
    QJsonObject comment;
    QString when;
  };

  std::optional<Answer> change(const Request& request, const QString& me);
  // A post a user creates from the studio, its app data and the place of its takes' sound.
  std::optional<Answer> newPost(const Request& request, const QString& me);
  std::optional<Answer> list(const Request& request, const QString& me);
  std::optional<Answer> signIn(const Request& request);
  // A new session of `userId`: the access token that names it.
  QString openSession(const QString& userId);
  // What the records say before anyone turned it: whether `user` likes the post, as a
  // post's likers or a user's liked posts list it, or as the fixtures' own flag says
  // to their user.
  bool recordedLike(const QString& user, const QString& postId) const;
  // Refused when `owner` blocked `me`: a blocked user does not reach the one who blocked them.
  std::optional<Answer> refusedByBlock(const QString& me, const QString& owner) const;
  std::optional<Answer> mentionCandidates(const Request& request, const QString& me);
  std::optional<Answer> signUp(const Request& request);
  std::optional<Answer> profileRecords(const Request& request, const QString& me);
  std::optional<Answer> postsByWord(const Request& request, const QString& me);
  std::optional<Answer> search(const Request& request, const QString& me);
  std::optional<Answer> activity(const Request& request, const QString& me);
  std::optional<Answer> collaborationAnswer(const QString& me, const QStringList& asked);
  std::optional<Answer> comment(const Request& request, const QString& me, const QString& postId);
  std::optional<QJsonObject> fixture(const QString& route) const;
  std::optional<QStringList> playlistOf(const QString& userId) const;
  void indexRecords(const QJsonValue& value);

  QJsonValue decorated(const QJsonValue& value, const QString& me) const;
  QJsonObject decoratedPost(QJsonObject post, const QString& me) const;
  QJsonObject decoratedUser(QJsonObject user, const QString& me) const;
  QJsonObject profileOf(const QString& userId, const QString& me) const;
  QJsonObject faceOf(const QString& userId) const;
  // Who `userId` follows (or who follows them), as the records say and the users turned it.
  QStringList followIds(const QString& userId, bool following) const;
  // The user's own posts, newest first.
  QStringList postsOf(const QString& userId) const;
  // Whether a post speaks of `word`: in its caption, its comments, its owner's name or
  // its music, or as a trending hashtag's post.
  bool speaksOf(const QString& postId, const QString& word) const;
  // A post's comments as the service holds them, newest first.
  QJsonArray commentsOf(const QString& postId) const;
  // The users a text mentions as "@" + id, as the service lists them beside it.
  QJsonArray mentionsIn(const QString& text) const;
  QJsonObject activityEntry(const Event& event) const;
  QJsonObject followingEntry(const Event& event) const;
  void tell(Event event);
  void forget(const QString& type, const QString& actor, const QString& concerns, const QString& postId);
  QJsonArray postsNamed(const QStringList& ids) const;
  QJsonArray usersNamed(const QStringList& ids) const;
  // `recorded` is what the records said before the first turn. True when the flag changed.
  static bool turn(Flags& flags, const QString& key, bool now, bool recorded);
  // The flag as `user` sees it: as turned, else as the records say.
  bool flag(const QString& user, Flags UserState::*flags, const QString& key, bool recorded) const;
  // A record's own flag as `user` sees it before any turn: the fixtures' user's alone.
  bool recordFlag(const QString& user, const QJsonObject& record, const char* key) const;
  // How much the users' turns of `key` changed a count of them.
  qint64 countChange(Flags UserState::*flags, const QString& key) const;
  QStringList fixtureCommentIds(const QString& postId) const;
  // One page of `records` by the request's "size" and "after" cursor.
  static QJsonObject page(QJsonObject list, const QUrlQuery& query);
  static Answer json(const QJsonObject& object, int status = 200);

  QHash<QString, QByteArray> fixtures_;
  QHash<QString, QJsonObject> posts_;
  QStringList postOrder_;
  QHash<QString, QJsonObject> users_;
  // Each access token handed out, with the user it names.
  QHash<QString, QString> sessions_;
  // The user the fixtures' own flags and Activity belong to: the one the sign-in record names.
  QString sampleViewer_;
  QHash<QString, UserState> state_;
  QList<Comment> addedComments_;
  QSet<QString> deletedComments_;
  int commentsMade_ = 0;
  int usersMade_ = 0;
  int guestsMade_ = 0;
  QHash<QString, QJsonObject> captions_;
  // Collaboration requests answered, as "post/user".
  QSet<QString> answeredRequests_;
  QList<Event> events_;
  PictureKeeper keepPicture_;
  VideoAddress videoAddress_;
  NewPostAddresses newPostAddresses_;
  // The posts the users created, by id, with their app data once sent.
  QHash<QString, QJsonObject> newPosts_;
};

}  // namespace testsupport
