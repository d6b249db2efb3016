#pragma once

#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestTlsIdentity.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

namespace testsupport {

// The Sonbrix service as a person can click it: an HTTPS server on 127.0.0.1 with a
// throw-away certificate that answers the service's requests from fixture records,
// and a plain one beside it that serves the pictures the records name.
//
// A fixture is a JSON file under the fixtures folder whose path is the request's:
// "v1/posts/featured.json" answers "/v1/posts/featured", whatever the method and
// query. Files under "bucket/" are the storage bucket's lists and pictures (".png"),
// served as they are named over plain HTTP. In a fixture, "{{pictures}}/RRGGBB.png" names a picture of that colour
// and "{{api}}" stands for the stand-in's API address (where a profile's picture goes). A
// package adds its fixtures as files, and answers that a file cannot give through
// `server()`. Every request is recorded.
class SonbrixStandIn {
 public:
  using Environment = QList<std::pair<QByteArray, QByteArray>>;

  explicit SonbrixStandIn(const QString& fixturesFolder = defaultFixturesFolder());

  // The fixtures of this source tree.
  static QString defaultFixturesFolder();

  LocalHttpServer& server() { return server_; }
  const TestTlsIdentity& identity() const { return identity_; }
  QUrl apiBaseURL() const { return server_.url(QStringLiteral("/v1")); }
  // Answers `path` with `fixture`, its pictures named as in a fixture file.
  void serveFixture(const QString& path, QByteArray fixture);

  // Writes the pinned certificate into `certificatesFolder` and answers the
  // environment that points the program at this stand-in.
  Environment configuration(const QString& certificatesFolder) const;
  // The same as lines "NAME=value".
  static QByteArray shellLines(const Environment& environment);

 private:
  void serveFolder(const QString& folder);
  void serveBucketFile(const QString& path, QByteArray file);
  // `fixture` with its pictures served and their addresses filled in.
  QByteArray withPictures(QByteArray fixture);

  TestTlsIdentity identity_;
  LocalHttpServer server_{&identity_};
  LocalHttpServer pictures_;
};

}  // namespace testsupport
