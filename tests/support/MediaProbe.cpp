/*
 * Runs the command-line programs ffprobe and ffmpeg on a file and turns the text they write into
 * plain numbers, names and lists. Each public function starts its own process, waits for it within
 * a time limit and parses the output; nothing is kept between calls, so their order does not
 * matter. A program that fails or hangs shows as an unreadable result or an empty list, not as an
 * exception. Only the order of the boxes is read from the file directly.
 */
#include "tests/support/MediaProbe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <optional>

namespace testsupport {

namespace {

// ffprobe states rates as fractions: "30000/1001" gives about 29.97. A text without exactly one
// slash, or with a zero denominator such as "0/0", gives 0 in place of a division by zero.
double rate(const QString& fraction) {
  const QStringList parts = fraction.split(QLatin1Char('/'));
  if (parts.size() != 2 || parts[1].toDouble() == 0) return 0;
  return parts[0].toDouble() / parts[1].toDouble();
}

// Two minutes for each program started through `runProgram`; `probeMediaFile` has a limit of its
// own.
constexpr int probeTimeoutMs = 120000;

// What `program` writes to standard output and standard error; none when it fails or hangs.
std::optional<std::pair<QByteArray, QByteArray>> runProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // Also false when the program could not be started, in which case the kill has nothing to end.
  // After a real timeout the second wait lets the killed process finish before its QProcess is
  // destroyed.
  if (!process.waitForFinished(probeTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    return std::nullopt;
  }
  // A crash and an error exit both count as failure, so that output cut short is not taken for a
  // whole answer.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  return std::make_pair(process.readAllStandardOutput(), process.readAllStandardError());
}

// Walks the top-level boxes of an MPEG-4 or QuickTime file: is "moov" before "mdat"?
bool movieHeaderBeforeMediaData(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  qint64 offset = 0;
  // A box starts with a 32-bit big-endian size and a four-letter type, so fewer than 8 bytes left
  // cannot hold another one. With a 32-byte "ftyp" at 0, the next header is read at 32.
  while (offset + 8 <= file.size()) {
    file.seek(offset);
    const QByteArray header = file.read(16);
    quint64 size = qFromBigEndian<quint32>(header.constData());
    const QByteArray type = header.mid(4, 4);
    // Size 1 means that the real size follows the type as a 64-bit number, which is why 16 bytes
    // are read.
    if (size == 1 && header.size() == 16) size = qFromBigEndian<quint64>(header.constData() + 8);
    if (type == "moov") return true;
    // A size below 8 could not even cover its own header; with 0, which means "up to the end of
    // the file", the walk would stay where it is for good.
    if (type == "mdat" || size < 8) return false;
    offset += static_cast<qint64>(size);
  }
  return false;
}

}  // namespace

// The first stream of that type wins; null when there is none.
const ProbedStream* ProbedFile::stream(const QString& codecType) const& {
  for (const ProbedStream& probed : streams) {
    if (probed.codecType == codecType) return &probed;
  }
  return nullptr;
}

ProbedFile probeMediaFile(const QString& path) {
  QProcess ffprobe;
  // Counting packets makes ffprobe read the whole file, not just its headers; `frameCount` is this
  // count of packets.
  ffprobe.start(
      QStringLiteral("ffprobe"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"), QStringLiteral("-show_entries"),
       QStringLiteral("format=duration:stream=codec_type,codec_name,width,height,avg_frame_rate,duration,"
                      "nb_read_packets,sample_rate,channels,profile,bit_rate,bits_per_raw_sample,color_space,"
                      "color_primaries,color_transfer"),
       QStringLiteral("-of"), QStringLiteral("json"), path});
  ProbedFile probed;
  // The result returned here still has its defaults, so callers must look at `readable` before
  // trusting a zero.
  if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0) return probed;
  const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
  probed.readable = true;
  probed.duration =
      root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
  for (const QJsonValue& value : root.value(QStringLiteral("streams")).toArray()) {
    const QJsonObject stream = value.toObject();
    // The values go in by position and must keep the order of the fields in `ProbedStream`.
    // ffprobe writes width, height and channels as JSON numbers but durations, rates and counts as
    // strings, hence the `toString()` before those conversions: `toInt()` on a JSON string would
    // give 0. A missing entry ends as 0 or an empty string.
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

namespace {

// The first field of each line ffprobe writes for `entry` (as "frame=pts_time") of the first
// video stream; empty when the file cannot be read.
QList<QByteArray> probeFirstVideoStream(const QString& path, const QString& entry) {
  // "csv=p=0" leaves out the section name, so that the wanted field comes first on its line.
  const auto run = runProgram(
      QStringLiteral("ffprobe"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
       QStringLiteral("-show_entries"), entry, QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
  QList<QByteArray> fields;
  if (!run) return fields;
  // A line per frame or packet, the field first; a frame's side data may follow it.
  for (const QByteArray& line : run->first.split('\n')) {
    const QByteArray field = line.split(',').front().trimmed();
    if (!field.isEmpty()) fields << field;
  }
  return fields;
}

}  // namespace

// A field that is not a number becomes 0 and keeps its place, so the indices still match the
// frames.
std::vector<double> probeFrameTimes(const QString& path) {
  std::vector<double> times;
  for (const QByteArray& time : probeFirstVideoStream(path, QStringLiteral("frame=pts_time")))
    times.push_back(time.toDouble());
  return times;
}

std::vector<qint64> probePacketPositions(const QString& path) {
  std::vector<qint64> positions;
  for (const QByteArray& position : probeFirstVideoStream(path, QStringLiteral("packet=pos")))
    positions.push_back(position.toLongLong());
  return positions;
}

std::vector<double> framePsnr(const QString& path, const QString& reference, QSize size) {
  // The psnr filter needs both pictures in one size and pixel format, so the same chain is put on
  // both inputs.
  const QString scale = QStringLiteral("scale=%1:%2:flags=bicubic,format=yuv420p").arg(size.width()).arg(size.height());
  const auto run = runProgram(
      QStringLiteral("ffmpeg"),
      {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-i"), path, QStringLiteral("-i"),
       reference, QStringLiteral("-lavfi"), QStringLiteral("[0:v]%1[a];[1:v]%1[b];[a][b]psnr=stats_file=-").arg(scale),
       QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
  std::vector<double> values;
  if (!run) return values;
  // From "psnr_avg:41.25 psnr_y:40.10" this takes "41.25".
  static const QRegularExpression average(QStringLiteral("psnr_avg:(\\S+)"));
  for (const QByteArray& line : run->first.split('\n')) {
    const auto match = average.match(QString::fromLatin1(line));
    if (!match.hasMatch()) continue;
    const QString value = match.captured(1);
    values.push_back(value == QLatin1String("inf") ? std::numeric_limits<double>::infinity() : value.toDouble());
  }
  return values;
}

// The stream is copied, not decoded, while the trace_headers filter logs each header field to
// standard error; that is why `run->second` is read here.
std::vector<int> idrPictureIds(const QString& path) {
  const auto run = runProgram(
      QStringLiteral("ffmpeg"),
      {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-i"), path, QStringLiteral("-map"),
       QStringLiteral("0:v:0"), QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-bsf:v"),
       QStringLiteral("trace_headers"), QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
  std::vector<int> pictures;
  if (!run) return pictures;
  // Each syntax element is a line ending "<name> <bits> = <value>".
  static const QRegularExpression element(QStringLiteral("\\s(\\w+)\\s+[01]+ = (-?\\d+)$"));
  int nalType = 0;
  for (const QByteArray& line : run->second.split('\n')) {
    const auto match = element.match(QString::fromLatin1(line).trimmed());
    if (!match.hasMatch()) continue;
    const QString name = match.captured(1);
    const int value = match.captured(2).toInt();
    if (name == QLatin1String("nal_unit_type")) {
      // The type comes before the slice header it belongs to, so it is remembered for the lines
      // that follow.
      nalType = value;
    } else if (name == QLatin1String("first_mb_in_slice") && value == 0 && (nalType == 1 || nalType == 5)) {
      // Only the slice starting at macroblock 0 opens a new picture; further slices of the same
      // picture add none. The -1 stands until an idr_pic_id follows: an IDR picture with id 3 and
      // two others give 3, -1, -1.
      pictures.push_back(-1);
    } else if (name == QLatin1String("idr_pic_id") && !pictures.empty()) {
      pictures.back() = value;
    }
  }
  return pictures;
}

}  // namespace testsupport
