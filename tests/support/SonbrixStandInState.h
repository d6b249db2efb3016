#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace testsupport {

// The Sonbrix service's answers as a small stateful service: the fixture records, and
// what each signed-in user did since (follows, likes, blocks, the playlist, profile
// edits, comments and collaboration requests) applied to every record it answers with.
// Users are told apart by the access token it hands out at sign-in. Not thread-safe.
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

  // The record answering `route` ("posts/featured"), its pictures' addresses filled in.
  void setFixture(const QString& route, const QByteArray& json);
  // Null for a request the service has no record for.
  std::optional<Answer> answer(const Request& request);

  // Every post any record names, in the order met; a post's place gives its sound.
  qsizetype postIndex(const QString& postId) const { return postOrder_.indexOf(postId); }
  // The address of a post's video file, when it has one ("videoUrl").
  QString videoOf(const QString& postId) const;

 private:
  // What one user did: an entry says so, none leaves the record's own flag.
  // A flag the user turned: what it was before the first turn (the opposite of that
  // turn, since a person unfollows only whom they follow) and what it is now.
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

  std::optional<Answer> change(const Request& request, const QString& me);
  std::optional<Answer> list(const Request& request, const QString& me);
  std::optional<Answer> signIn(const Request& request);
  std::optional<Answer> comment(const Request& request, const QString& me, const QString& postId);
  std::optional<QJsonObject> fixture(const QString& route) const;
  std::optional<QStringList> playlistOf(const QString& userId) const;
  void indexRecords(const QJsonValue& value);

  QJsonValue decorated(const QJsonValue& value, const QString& me) const;
  QJsonObject decoratedPost(QJsonObject post, const QString& me) const;
  QJsonObject decoratedUser(QJsonObject user, const QString& me) const;
  QJsonObject profileOf(const QString& userId, const QString& me) const;
  QJsonArray postsNamed(const QStringList& ids) const;
  QJsonArray usersNamed(const QStringList& ids) const;
  static void turn(Flags& flags, const QString& key, bool now);
  // The flag as `user` sees it: as turned, else as the record says.
  bool flag(const QString& user, Flags UserState::*flags, const QString& key, bool recorded) const;
  // How much the users' turns of `key` changed a count of them.
  qint64 countChange(Flags UserState::*flags, const QString& key) const;
  qint64 commentsChange(const QString& postId) const;
  QStringList fixtureCommentIds(const QString& postId) const;
  // One page of `records` by the request's "size" and "after" cursor.
  static QJsonObject page(QJsonObject list, const QUrlQuery& query);
  static Answer json(const QJsonObject& object, int status = 200);

  QHash<QString, QByteArray> fixtures_;
  QHash<QString, QJsonObject> posts_;
  QStringList postOrder_;
  QHash<QString, QJsonObject> users_;
  QHash<QString, UserState> state_;
  QList<Comment> addedComments_;
  QSet<QString> deletedComments_;
  int commentsMade_ = 0;
};

}  // namespace testsupport
