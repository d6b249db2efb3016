#include "tests/support/SonbrixStandIn.h"

#include "tests/support/EncodedPictures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace testsupport {

namespace {
const QByteArray picturesMark = "{{pictures}}";
const QByteArray apiMark = "{{api}}";
// The storage bucket's static lists: plain files, served over plain HTTP beside the pictures.
const QString bucketFolder = QStringLiteral("bucket");
}  // namespace

SonbrixStandIn::SonbrixStandIn(const QString& fixturesFolder) { serveFolder(fixturesFolder); }

QString SonbrixStandIn::defaultFixturesFolder() { return QStringLiteral(VOCALYNE_STANDIN_FIXTURES); }

void SonbrixStandIn::serveFolder(const QString& folder) {
  const QDir root(folder);
  QDirIterator files(folder, {QStringLiteral("*.json"), QStringLiteral("*.png")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    QString route = root.relativeFilePath(path);
    const bool onBucket = route.startsWith(bucketFolder + QLatin1Char('/'));
    if (path.endsWith(QLatin1String(".png"))) {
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
  server_.serve(path, withPictures(std::move(fixture)));
}

QByteArray SonbrixStandIn::withPictures(QByteArray fixture) {
  static const QRegularExpression named(QStringLiteral(R"(\{\{pictures\}\}/([0-9a-fA-F]{6})\.png)"));
  for (auto match = named.globalMatch(QString::fromUtf8(fixture)); match.hasNext();) {
    const QString colour = match.next().captured(1);
    pictures_.serve(QStringLiteral("/%1.png").arg(colour),
                    encodedPicture({96, 96}, "PNG", QColor(QLatin1Char('#') + colour)));
  }
  const QByteArray picturesBase = pictures_.url({}).toString().toUtf8();
  return fixture.replace(picturesMark, picturesBase).replace(apiMark, apiBaseURL().toString().toUtf8());
}

SonbrixStandIn::Environment SonbrixStandIn::configuration(const QString& certificatesFolder) const {
  QDir().mkpath(certificatesFolder);
  writeCertificate(identity_.authority(), certificatesFolder + QStringLiteral("/ServiceCA.vexa"));
  return {{"VOCALYNE_SONBRIX_APIBASEURL", apiBaseURL().toString().toUtf8()},
          {"VOCALYNE_SONBRIX_CLIENTTOKEN", "standin-client-token"},
          {"VOCALYNE_SONBRIX_STORAGEBASEURL", pictures_.url(QLatin1Char('/') + bucketFolder).toString().toUtf8()},
          {"VOCALYNE_SONBRIX_PINNEDCERTIFICATESFOLDER", certificatesFolder.toUtf8()}};
}

QByteArray SonbrixStandIn::shellLines(const Environment& environment) {
  QByteArray lines;
  for (const auto& [name, value] : environment) lines += name + '=' + value + '\n';
  return lines;
}

}  // namespace testsupport
