/*
 * Plays a video service from a folder of fixtures. Loading sorts the files: API records go into
 * state_, while bucket files, pages and pictures go to pictures_, a second server. A request to
 * server_ comes to serviceAnswer, which takes it for a stream file, a media file or an API route,
 * and asks state_ or media_ for the content. Access to state_ while requests are served goes
 * through mutex_, which is let go before media_ makes anything. The environment from configuration
 * points a program at both servers.
 */
#include "tests/support/SonbrixStandIn.h"

#include "tests/support/EncodedPictures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace testsupport {

namespace {
// Marks that fixtures hold in place of addresses known only at run time; withPictures puts the
// real ones in.
const QByteArray picturesMark = "{{pictures}}";
const QByteArray apiMark = "{{api}}";
const QByteArray mediaMark = "{{media}}";
const QString mediaFolder = QStringLiteral("/media");
// The storage bucket's static lists: plain files, served over plain HTTP beside the pictures.
const QString bucketFolder = QStringLiteral("bucket");
// The closing slash matters: cutting this prefix from "/v1/videos/p1" leaves "videos/p1", the form
// in which state_ takes its routes.
const QString apiFolder = QStringLiteral("/v1/");
const QByteArray userTokenHeader = "X-Sonbrix-Token";
// The service's own account, whose playlist the radio's first run offers.
const QString officialAccount = QStringLiteral("u5");
// withPictures makes this picture when a fixture names {{pictures}}/e63946.png.
const QString officialPicture = QStringLiteral("/e63946.png");

LocalHttpServer::Response answerOf(int status, QByteArray body, const QByteArray& contentType) {
  return {status, std::move(body), LocalHttpServer::Length::Announced, 0, {{"Content-Type", contentType}}};
}

// The post a request asks for alone ("GET /v1/videos/<post>"), which carries its project; empty for another.
QString postAskedAlone(const QByteArray& method, const QString& route) {
  // One path segment only: "videos/p1" gives "p1", while "videos/p1/likes" does not match and
  // gives an empty string.
  static const QRegularExpression single(QStringLiteral("^videos/([^/]+)$"));
  const QRegularExpressionMatch match = single.match(route);
  return method == "GET" && match.hasMatch() ? match.captured(1) : QString();
}

// Puts the project into the post as a JSON string, not as a nested object. A body that is no JSON
// object comes out as an object with appData alone.
QByteArray withAppData(const QByteArray& post, const QByteArray& appData) {
  QJsonObject record = QJsonDocument::fromJson(post).object();
  record.insert(QLatin1String("appData"), QString::fromUtf8(appData));
  return QJsonDocument(record).toJson(QJsonDocument::Compact);
}
}  // namespace

SonbrixStandIn::SonbrixStandIn(const QString& fixturesFolder) {
  serveFolder(fixturesFolder);
  // An uploaded picture is served as it came, under a name of its own (called with the lock held).
  state_.setPictureKeeper([this, uploads = 0](const QByteArray& picture) mutable {
    // The counter lives in the closure, so the first upload becomes /uploads/1 and the next
    // /uploads/2, even for equal bytes. The caller's lock guards it.
    const QString path = QStringLiteral("/uploads/%1").arg(++uploads);
    pictures_.serve(path, picture);
    return pictures_.url(path).toString();
  });
  // Gives the address alone; the video is asked of media_ only when a request for it reaches
  // mediaAnswer.
  state_.setVideoAddress([this](const QString& postId) {
    return server_.url(mediaFolder + QLatin1Char('/') + postId + QLatin1Char('/') + SonbrixStandInMedia::videoFile)
        .toString();
  });
  // A created post's files go to the storage beside the pictures, which takes every part.
  state_.setNewPostAddresses([this](const QString& postId) {
    const QString stored = QLatin1Char('/') + bucketFolder + QStringLiteral("/new/") + postId;
    for (const char* file : {".jpg", ".mp4"})
      pictures_.serve(stored + QLatin1String(file), LocalHttpServer::Response{200, {}});
    // The description address leads back to "videos/<post>" on the API, the route postAskedAlone
    // matches, so reading it can bring the project along.
    return QJsonObject{
        {QStringLiteral("page"),
         QJsonObject{{QStringLiteral("url"), pictures_.url(QStringLiteral("/p/") + postId).toString()}}},
        {QStringLiteral("description"),
         QJsonObject{{QStringLiteral("url"), server_.url(apiFolder + QStringLiteral("videos/") + postId).toString()}}},
        {QStringLiteral("thumbnail"),
         QJsonObject{{QStringLiteral("privateUrl"), pictures_.url(stored + QStringLiteral(".jpg")).toString()}}},
        {QStringLiteral("video"),
         QJsonObject{{QStringLiteral("privateUrl"), pictures_.url(stored + QStringLiteral(".mp4")).toString()}}},
        {QStringLiteral("sound"), pictures_.url(stored + QStringLiteral(".sound")).toString()},
    };
  });
  // Set last, so that requests reach serviceAnswer only when the fixtures and the callbacks of
  // state_ are in place.
  server_.setResponder([this](const LocalHttpServer::Request& request) { return serviceAnswer(request); });
}

QString SonbrixStandIn::defaultFixturesFolder() { return QStringLiteral(VOCALYNE_STANDIN_FIXTURES); }

void SonbrixStandIn::serveFolder(const QString& folder) {
  const QDir root(folder);
  QDirIterator files(folder, {QStringLiteral("*.json"), QStringLiteral("*.png"), QStringLiteral("*.html")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    // The path below the root becomes the address: "v1/videos/p1.json" ends as "/v1/videos/p1",
    // but "bucket/top.json" keeps its ending as "/bucket/top.json", since a storage bucket serves
    // files by their full names.
    QString route = root.relativeFilePath(path);
    const bool onBucket = route.startsWith(bucketFolder + QLatin1Char('/'));
    if (path.endsWith(QLatin1String(".html"))) {
      pictures_.serve(QLatin1Char('/') + route, answerOf(200, file.readAll(), "text/html; charset=utf-8"));
      continue;
    }
    if (path.endsWith(QLatin1String(".png"))) {
      // Pictures outside the bucket folder are passed over; those that fixtures name by colour are
      // made by withPictures instead.
      if (onBucket) pictures_.serve(QLatin1Char('/') + route, file.readAll());
      continue;
    }
    if (onBucket) {
      serveBucketFile(QLatin1Char('/') + route, file.readAll());
      continue;
    }
    route.chop(int(QStringLiteral(".json").size()));
    serveFixture(QLatin1Char('/') + route, file.readAll());
  }
}

void SonbrixStandIn::serveBucketFile(const QString& path, QByteArray file) {
  pictures_.serve(path, withPictures(std::move(file)));
}

void SonbrixStandIn::serveFixture(const QString& path, QByteArray fixture) {
  if (!path.startsWith(apiFolder)) {
    server_.serve(path, withPictures(std::move(fixture)));
    return;
  }
  // The marks are replaced before the lock is taken, so encoding pictures holds up no request that
  // needs state_.
  const QByteArray record = withPictures(std::move(fixture));
  std::lock_guard lock(mutex_);
  state_.setFixture(path.mid(apiFolder.size()), record);
}

void SonbrixStandIn::makeAudioAhead() {
  QList<std::pair<QString, qsizetype>> posts;
  {
    std::lock_guard lock(mutex_);
    // The position goes along with the id because media_ works from it, as pitchOf does; both are
    // copied here so that the making can run without the lock.
    for (const QString& id : state_.postIds()) posts.append({id, state_.postIndex(id)});
  }
  media_.makeAudioAhead(std::move(posts));
}

std::optional<double> SonbrixStandIn::pitchOf(const QString& postId) {
  std::lock_guard lock(mutex_);
  const qsizetype post = state_.postIndex(postId);
  if (post < 0) return std::nullopt;
  return SonbrixStandInMedia::pitchOf(post);
}

// An empty result means that nothing here answers the path or that the post is unknown, and leaves
// the request to server_.
std::optional<LocalHttpServer::Response> SonbrixStandIn::serviceAnswer(const LocalHttpServer::Request& request) {
  if (const auto stream = SonbrixStandInMedia::streamFileOf(request.path)) {
    qsizetype post = -1;
    {
      std::lock_guard lock(mutex_);
      post = state_.postIndex(stream->postId);
    }
    if (post < 0) return std::nullopt;
    auto file = media_.streamFile(*stream, post);
    if (!file) return std::nullopt;
    const bool playlist = stream->file.endsWith(QLatin1String(".m3u8"));
    return answerOf(200, std::move(*file), playlist ? "application/vnd.apple.mpegurl" : "video/mp2t");
  }
  if (const auto file = SonbrixStandInMedia::mediaFileOf(request.path)) return mediaAnswer(*file);
  if (!request.path.startsWith(apiFolder)) return std::nullopt;
  const QByteArray target = request.target;
  // For "/v1/videos?page=2" the mark is at 10 and the query is "page=2"; without a mark the index
  // is -1 and the query stays empty.
  const qsizetype question = target.indexOf('?');
  SonbrixStandInState::Request asked{request.method, request.path.mid(apiFolder.size()),
                                     QUrlQuery(question < 0 ? QString() : QString::fromUtf8(target.mid(question + 1))),
                                     request.body, request.header(userTokenHeader)};
  const QString alone = postAskedAlone(asked.method, asked.route);
  std::optional<SonbrixStandInState::Answer> answer;
  qsizetype post = -1;
  {
    // The answer and the position are taken under one lock, so no other request can change the
    // state between them.
    std::lock_guard lock(mutex_);
    answer = state_.answer(asked);
    post = state_.postIndex(alone);
  }
  if (!answer) return std::nullopt;
  // The project is made outside the lock, so that other requests are answered meanwhile.
  if (const auto project = answer->status == 200 && post >= 0 ? media_.project(alone, post) : std::nullopt) {
    // Reached only for a 200 answer to a GET of one known post. When the project cannot be made,
    // the post still goes out, without appData.
    answer->body = withAppData(answer->body, project->appData);
  }
  return answerOf(answer->status, answer->body, "application/json");
}

// A file other than the video is answered with the project's sound. An unknown post gives no
// answer, but a known one whose media cannot be made gives a 500, so that a test can tell the two
// apart.
std::optional<LocalHttpServer::Response> SonbrixStandIn::mediaAnswer(const SonbrixStandInMedia::StreamFile& file) {
  qsizetype post = -1;
  {
    std::lock_guard lock(mutex_);
    post = state_.postIndex(file.postId);
  }
  if (post < 0) return std::nullopt;
  if (file.file == SonbrixStandInMedia::videoFile) {
    QByteArray video = media_.video(file.postId, post);
    if (video.isEmpty()) return LocalHttpServer::Response{500, "the video could not be made"};
    return answerOf(200, std::move(video), "video/mp4");
  }
  auto project = media_.project(file.postId, post);
  if (!project) return LocalHttpServer::Response{500, "the project could not be made"};
  return answerOf(200, std::move(project->sound), "application/octet-stream");
}

// Must look for colours before the marks are replaced, as the pattern needs the mark itself.
// "{{pictures}}/ff0000.png" makes a 96 by 96 picture of colour #ff0000, serves it at /ff0000.png,
// and the replacement below then turns the text into that address.
QByteArray SonbrixStandIn::withPictures(QByteArray fixture) {
  static const QRegularExpression named(QStringLiteral(R"(\{\{pictures\}\}/([0-9a-fA-F]{6})\.png)"));
  for (auto match = named.globalMatch(QString::fromUtf8(fixture)); match.hasNext();) {
    const QString colour = match.next().captured(1);
    pictures_.serve(QStringLiteral("/%1.png").arg(colour),
                    encodedPicture({96, 96}, "PNG", QColor(QLatin1Char('#') + colour)));
  }
  const QByteArray picturesBase = pictures_.url({}).toString().toUtf8();
  return fixture.replace(picturesMark, picturesBase)
      .replace(apiMark, apiBaseURL().toString().toUtf8())
      .replace(mediaMark, server_.url(mediaFolder).toString().toUtf8());
}

// Only returns the variables and sets none in this process; the certificate files are written on
// each call.
SonbrixStandIn::Environment SonbrixStandIn::configuration(const QString& certificatesFolder) const {
  QDir().mkpath(certificatesFolder);
  writeCertificate(identity_.authority(), certificatesFolder + QStringLiteral("/ServiceCA.vexa"));
  // The streaming host is no pinned host: the program trusts it through an authority of its own.
  const QString authorityFile = certificatesFolder + QStringLiteral("/StreamingCA.pem");
  // Closed, and so flushed, when the function returns: the PEM is written out before the caller
  // can start a program with these variables.
  QFile authority(authorityFile);
  if (authority.open(QIODevice::WriteOnly)) authority.write(identity_.authority().toPem());
  return {{"VOCALYNE_SONBRIX_APIBASEURL", apiBaseURL().toString().toUtf8()},
          {"VOCALYNE_SONBRIX_CLIENTTOKEN", "standin-client-token"},
          {"VOCALYNE_SONBRIX_STORAGEBASEURL", pictures_.url(QLatin1Char('/') + bucketFolder).toString().toUtf8()},
          {"VOCALYNE_SONBRIX_STREAMINGHOST", streamingHost().toUtf8()},
          {"VOCALYNE_SONBRIX_STREAMINGBUCKET", streamingBucket().toUtf8()},
          {"VOCALYNE_SONBRIX_OFFICIALACCOUNTPROFILEID", officialAccount.toUtf8()},
          {"VOCALYNE_SONBRIX_OFFICIALACCOUNTPICTUREURL", pictures_.url(officialPicture).toString().toUtf8()},
          {"VOCALYNE_SONBRIX_PINNEDCERTIFICATESFOLDER", certificatesFolder.toUtf8()},
          {"VOCALYNE_CA_FILE", authorityFile.toUtf8()}};
}

// Values stand unquoted, one variable to a line, and the last line ends with a newline too.
QByteArray SonbrixStandIn::shellLines(const Environment& environment) {
  QByteArray lines;
  for (const auto& [name, value] : environment) lines += name + '=' + value + '\n';
  return lines;
}

}  // namespace testsupport
