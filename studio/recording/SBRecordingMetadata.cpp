/*
 * Turns a take's metadata into the dictionaries that are handed on or stored, and reads the
 * geometry and time values back. Each outgoing form starts from a copy of metadata_, so building
 * one leaves the take's own map unchanged. The forms differ mainly in the captured-frame meta: one
 * drops it, while the others take it from the caller's argument. Readers report bad input as none,
 * a default or an invalid time.
 */
#include "studio/recording/SBRecordingMetadata.h"

#include "platform/foundation/GeometryText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace GeometryText = platform::foundation::GeometryText;

namespace {

// The transform's text form "[a, b, c, d, tx, ty]": Qt's m11, m12, m21, m22, dx, dy.
QString textOfTransform(const QTransform& transform) {
  QStringList numbers;
  for (const double value :
       {transform.m11(), transform.m12(), transform.m21(), transform.m22(), transform.dx(), transform.dy()}) {
    // The shortest form that still reads back as the same double, so a transform survives storing
    // exactly. The decimal mark is a point whatever the locale, which keeps the comma free as
    // separator.
    numbers << QString::number(value, 'g', QLocale::FloatingPointShortest);
  }
  return QLatin1Char('[') + numbers.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Brackets, commas and spaces all count as separators, so only the six numbers and their order
// matter. An empty text gives no parts and therefore none.
std::optional<QTransform> transformOfText(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[\\[\\],\\s]+"));
  const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
  if (parts.size() != 6) return std::nullopt;
  double values[6];
  for (int i = 0; i < 6; ++i) {
    bool ok = false;
    values[i] = parts[i].toDouble(&ok);
    if (!ok) return std::nullopt;
  }
  return QTransform(values[0], values[1], values[2], values[3], values[4], values[5]);
}

}  // namespace

bool SBRecordingMetadata::CapturedFrameMeta::canPlaceTake(bool withCrop) const {
  // Testing the sides against zero alone would let an infinite size through, so finiteness is
  // checked as well. The origin may be negative but must be finite.
  const auto usable = [](const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height()) &&
           r.width() > 0 && r.height() > 0;
  };
  return transform.isInvertible() && usable(recordingFrame) && (!withCrop || usable(recordingFrameCrop));
}

QVariantMap SBRecordingMetadata::CapturedFrameMeta::toDictionary() const {
  QVariantMap dictionary{
      {orientationKey, orientation},
      {recordingFrameKey, GeometryText::fromRect(recordingFrame)},
      {recordingFrameCropKey, GeometryText::fromRect(recordingFrameCrop)},
      {transformKey, textOfTransform(transform)},
      {widthKey, width},
      {frontFacingCameraKey, frontFacingCamera},
      {legacyRecordKey, legacyRecord ? 1 : 0},
  };
  if (recordingFrameCropRatio) {
    dictionary.insert(recordingFrameCropRatioKey, GeometryText::fromRect(*recordingFrameCropRatio));
  }
  return dictionary;
}

// Starts from a default meta and replaces what the dictionary supplies; a missing transform leaves
// the identity. The legacyRecord mark is the exception: its default is true, yet a dictionary
// without the key reads as false.
SBRecordingMetadata::CapturedFrameMeta SBRecordingMetadata::CapturedFrameMeta::fromDictionary(
    const QVariantMap& dictionary) {
  CapturedFrameMeta meta;
  meta.orientation = dictionary.value(orientationKey, meta.orientation).toInt();
  meta.recordingFrame =
      GeometryText::toRect(dictionary.value(recordingFrameKey).toString()).value_or(meta.recordingFrame);
  meta.recordingFrameCrop =
      GeometryText::toRect(dictionary.value(recordingFrameCropKey).toString()).value_or(meta.recordingFrameCrop);
  if (dictionary.contains(recordingFrameCropRatioKey)) {
    // A ratio that is present but unreadable ends up as none, the same as an absent one.
    meta.recordingFrameCropRatio = GeometryText::toRect(dictionary.value(recordingFrameCropRatioKey).toString());
  }
  meta.transform = transformOfText(dictionary.value(transformKey).toString()).value_or(meta.transform);
  // Read as a 32-bit float, as the compositors always have.
  meta.width = dictionary.value(widthKey, meta.width).toFloat();
  meta.frontFacingCamera = dictionary.value(frontFacingCameraKey, meta.frontFacingCamera).toBool();
  // A meta without the mark is not a plain-writer take.
  meta.legacyRecord = dictionary.value(legacyRecordKey).toBool();
  return meta;
}

QVariantMap SBRecordingMetadata::handedOnMetadata() const {
  QVariantMap handedOn = metadata_;
  handedOn.remove(capturedFrameMetaKey);
  return handedOn;
}

// The meta is either inserted or removed, so the result follows the argument alone and never
// carries over one left in metadata_.
QVariantMap SBRecordingMetadata::recordedPart(const std::optional<CapturedFrameMeta>& capturedFrameMeta) const {
  QVariantMap recorded = SBPendingTake::recordedPart(metadata_);
  if (capturedFrameMeta) {
    recorded.insert(capturedFrameMetaKey, capturedFrameMeta->toDictionary());
  } else {
    recorded.remove(capturedFrameMetaKey);
  }
  return recorded;
}

// Keys missing from metadata_ pass on as an empty URL or a duration of 0.
QVariantMap SBRecordingMetadata::pendingMetadata(const std::optional<CapturedFrameMeta>& capturedFrameMeta) const {
  return SBPendingTake::metadata(recordedPart(capturedFrameMeta), metadata_.value(videoURLKey).toUrl(),
                                 metadata_.value(audioURLKey).toUrl(), metadata_.value(durationKey).toDouble());
}

QVariant SBRecordingMetadata::timeValue(const platform::media::MediaTime& time) {
  // A time without a numeric value becomes an empty map, which timeOfValue reads back as invalid.
  if (!time.isNumeric()) return QVariantMap();
  // Count and timescale are kept as integers, so 1001 over 30000 returns exactly, where seconds as
  // a double would round.
  return QVariantMap{{QStringLiteral("value"), static_cast<qlonglong>(time.value())},
                     {QStringLiteral("timescale"), time.timescale()}};
}

platform::media::MediaTime SBRecordingMetadata::timeOfValue(const QVariant& value) {
  const QVariantMap map = value.toMap();
  bool valueOk = false;
  bool scaleOk = false;
  const qlonglong count = map.value(QStringLiteral("value")).toLongLong(&valueOk);
  const int timescale = map.value(QStringLiteral("timescale")).toInt(&scaleOk);
  // A missing key fails its conversion and is caught here too. A timescale of zero or less cannot
  // divide the count into seconds.
  if (!valueOk || !scaleOk || timescale <= 0) return platform::media::MediaTime::invalid();
  return platform::media::MediaTime(count, timescale);
}
