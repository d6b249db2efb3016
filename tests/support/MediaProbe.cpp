#include "tests/support/MediaProbe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>

namespace testsupport {

namespace {

double rate(const QString& fraction) {
  const QStringList parts = fraction.split(QLatin1Char('/'));
  if (parts.size() != 2 || parts[1].toDouble() == 0) return 0;
  return parts[0].toDouble() / parts[1].toDouble();
}

// Walks the top-level boxes of an MPEG-4 or QuickTime file: is "moov" before "mdat"?
bool movieHeaderBeforeMediaData(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  qint64 offset = 0;
  while (offset + 8 <= file.size()) {
    file.seek(offset);
    const QByteArray header = file.read(16);
    quint64 size = qFromBigEndian<quint32>(header.constData());
    const QByteArray type = header.mid(4, 4);
    if (size == 1 && header.size() == 16) size = qFromBigEndian<quint64>(header.constData() + 8);
    if (type == "moov") return true;
    if (type == "mdat" || size < 8) return false;
    offset += static_cast<qint64>(size);
  }
  return false;
}

}  // namespace

const ProbedStream* ProbedFile::stream(const QString& codecType) const& {
  for (const ProbedStream& probed : streams) {
    if (probed.codecType == codecType) return &probed;
  }
  return nullptr;
}

ProbedFile probeMediaFile(const QString& path) {
  QProcess ffprobe;
  ffprobe.start(
      QStringLiteral("ffprobe"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"), QStringLiteral("-show_entries"),
       QStringLiteral("format=duration:stream=codec_type,codec_name,width,height,avg_frame_rate,duration,"
                      "nb_read_packets,sample_rate,channels,profile,bit_rate,bits_per_raw_sample,color_space,"
                      "color_primaries,color_transfer"),
       QStringLiteral("-of"), QStringLiteral("json"), path});
  ProbedFile probed;
  if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0) return probed;
  const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
  probed.readable = true;
  probed.duration =
      root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
  for (const QJsonValue& value : root.value(QStringLiteral("streams")).toArray()) {
    const QJsonObject stream = value.toObject();
    probed.streams.push_back(
        {stream.value(QStringLiteral("codec_type")).toString(), stream.value(QStringLiteral("codec_name")).toString(),
         stream.value(QStringLiteral("width")).toInt(), stream.value(QStringLiteral("height")).toInt(),
         rate(stream.value(QStringLiteral("avg_frame_rate")).toString()),
         stream.value(QStringLiteral("duration")).toString().toDouble(),
         stream.value(QStringLiteral("nb_read_packets")).toString().toLongLong(),
         stream.value(QStringLiteral("sample_rate")).toString().toInt(),
         stream.value(QStringLiteral("channels")).toInt(), stream.value(QStringLiteral("profile")).toString(),
         stream.value(QStringLiteral("bit_rate")).toString().toLongLong(),
         stream.value(QStringLiteral("bits_per_raw_sample")).toString().toInt(),
         stream.value(QStringLiteral("color_space")).toString(),
         stream.value(QStringLiteral("color_primaries")).toString(),
         stream.value(QStringLiteral("color_transfer")).toString()});
  }
  probed.movieHeaderFirst = movieHeaderBeforeMediaData(path);
  return probed;
}

}  // namespace testsupport
