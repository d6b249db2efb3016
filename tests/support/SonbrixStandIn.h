#pragma once

#include "tests/support/LocalHttpServer.h"
#include "tests/support/SonbrixStandInMedia.h"
#include "tests/support/SonbrixStandInState.h"
#include "tests/support/TestTlsIdentity.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <mutex>
#include <utility>

namespace testsupport {

// The Sonbrix service as people can click it: an HTTPS server on 127.0.0.1 with a
// throw-away certificate that answers the service's requests from fixture records as
// a small stateful service for several people (SonbrixStandInState: who signs up, and
// what each signed-in user follows, likes, blocks, plays, edits, comments and asks to
// join, shows in every record it answers next, each user's own flags to that user, and
// in the Activity of those it concerns), that is the streaming host of the posts' audio
// and that serves the posts' video files and their projects' sound (a post asked for
// alone carries its project's "appData", so the studio can import or join it); a plain
// one beside it serves the pictures (uploaded ones as they came).
//
// A fixture is a JSON file under the fixtures folder whose path is the record's:
// "v1/posts/featured.json" answers "GET /v1/posts/featured", a page of it by the
// query's "size" and "after". A request no record answers gets 404. Files under
// "bucket/" are the storage bucket's lists and pictures (".png"), served as they are
// named over plain HTTP, and so are the web pages under "pages/" (".html"). In a
// fixture, "{{pictures}}/RRGGBB.png" names a picture of that colour,
// "{{media}}/<post>/video.mp4" that post's video file (a video post whose record names
// none is answered with that address), and "{{api}}" stands for
// the stand-in's API address (where a profile's picture goes). A package adds its
// fixtures as files; `serve` on `server()` answers a path as given, ahead of the
// records (an error, a delay). Every request is recorded.
class SonbrixStandIn {
 public:
  using Environment = QList<std::pair<QByteArray, QByteArray>>;

  explicit SonbrixStandIn(const QString& fixturesFolder = defaultFixturesFolder());

  // The fixtures of this source tree.
  static QString defaultFixturesFolder();

  LocalHttpServer& server() { return server_; }
  const TestTlsIdentity& identity() const { return identity_; }
  QUrl apiBaseURL() const { return server_.url(QStringLiteral("/v1")); }
  // Answers `path` with `fixture`, its pictures named as in a fixture file; below
  // "/v1/" it is the record the state answers from.
  void serveFixture(const QString& path, QByteArray fixture);
  // Where the posts' audio streams are: the streaming host ("127.0.0.1:port") and bucket.
  QString streamingHost() const { return server_.url({}).authority(); }
  static QString streamingBucket() { return SonbrixStandInMedia::bucket; }
  // Starts making every post's audio on a thread of its own, so that a post plays at
  // once when first asked for (a test leaves it to the first request).
  void makeAudioAhead();
  // The pitch of a post's audio, in Hz; none for a post it does not know.
  std::optional<double> pitchOf(const QString& postId);

  // Writes the pinned certificate into `certificatesFolder` (and the same as a PEM
  // authority for the streaming host) and answers the environment that points the
  // program at this stand-in.
  Environment configuration(const QString& certificatesFolder) const;
  // The same as lines "NAME=value".
  static QByteArray shellLines(const Environment& environment);

 private:
  void serveFolder(const QString& folder);
  void serveBucketFile(const QString& path, QByteArray file);
  std::optional<LocalHttpServer::Response> serviceAnswer(const LocalHttpServer::Request& request);
  // A post's video or project sound ("/media/<post>/...").
  std::optional<LocalHttpServer::Response> mediaAnswer(const SonbrixStandInMedia::StreamFile& file);
  // `fixture` with its pictures served and their addresses filled in.
  QByteArray withPictures(QByteArray fixture);

  // Before the servers, whose threads answer from them until the servers are gone.
  std::mutex mutex_;
  SonbrixStandInState state_;
  SonbrixStandInMedia media_;
  TestTlsIdentity identity_;
  // Before the API's server, whose threads keep uploaded pictures on it.
  LocalHttpServer pictures_;
  LocalHttpServer server_{&identity_};
};

}  // namespace testsupport
