/*
 * Turns a posted project's dictionary into typed values within the limits a project can hold.
 * fromJSON parses the bytes and hands the object to fromDictionary, which refuses the whole
 * project over its layout, video address or clip sizes, but clamps, drops or defaults other
 * unusable values. Its clip loop also hands out the grid cells and adds up the byte sizes.
 * missingCellFrames relies on the cells handed out there and lays the grid out again from frameID.
 */
#include "studio/project/SBCollaborationMetadata.h"

#include "platform/foundation/GeometryText.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/project/SBClipEffectRanges.h"
#include "studio/project/SBCollaborationError.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Key = SBCollaborationMetadata::Key;
using platform::foundation::Error;

// No single clip of a project comes near this; a larger size is not a clip.
constexpr qint64 maximumFileSize = qint64(1) << 40;

// QVariant also converts text, so "1.5" counts as a number; "nan" and "inf" convert too, which is
// why the finite check is needed.
std::optional<double> finiteNumber(const QVariantMap& dictionary, const QString& key) {
  if (!dictionary.contains(key)) return std::nullopt;
  bool isNumber = false;
  const double number = dictionary.value(key).toDouble(&isNumber);
  return isNumber && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// An absent key and an unreadable value both give 0. Where absence has a meaning of its own, as
// with pitch, finiteNumber is used directly.
double numberOrZero(const QVariantMap& dictionary, const QString& key) {
  return finiteNumber(dictionary, key).value_or(0);
}

// 900 becomes 600 and -5 becomes 0. The value must be finite, since clamping lets NaN through.
double clampedDuration(double seconds) { return std::clamp(seconds, 0.0, SBCollaborationMetadata::maximumDuration); }

// The type is checked because toMap() turns anything else into an empty map, which would look like
// a dictionary that was really sent.
std::optional<QVariantMap> dictionaryValue(const QVariantMap& dictionary, const QString& key) {
  const QVariant value = dictionary.value(key);
  return value.typeId() == QMetaType::QVariantMap ? std::optional(value.toMap()) : std::nullopt;
}

// Each side is clamped on its own, so the shape can change: 3840 x 1080 becomes 1920 x 1080. The
// lower bound of 1 lets a caller divide by the width.
std::optional<QSizeF> clampedSize(const QString& text) {
  const auto size = platform::foundation::GeometryText::toSize(text);
  if (!size || !std::isfinite(size->width()) || !std::isfinite(size->height())) return std::nullopt;
  const double side = SBCollaborationMetadata::maximumSide;
  return QSizeF(std::clamp(size->width(), 1.0, side), std::clamp(size->height(), 1.0, side));
}

std::optional<QRectF> clampedRect(const QString& text) {
  const auto rect = platform::foundation::GeometryText::toRect(text);
  if (!rect) return std::nullopt;
  const double values[] = {rect->x(), rect->y(), rect->width(), rect->height()};
  if (!std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); }))
    return std::nullopt;
  const QRectF bounds(0, 0, SBCollaborationMetadata::maximumSide, SBCollaborationMetadata::maximumSide);
  // A negative width is turned round before the cut: x 100 with width -40 becomes x 60 with width
  // 40. A rectangle wholly outside the bounds comes out empty, not as none.
  return rect->normalized().intersected(bounds);
}

// A colour string is read and written again, so only a colour can come out; a
// pattern name must be one the app ships, since it names a resource.
std::optional<QString> backgroundValue(const QVariantMap& metadata) {
  if (!metadata.contains(Key::backgroundColor)) return std::nullopt;
  const QString text = metadata.value(Key::backgroundColor).toString();
  if (SBVocalyneAsset::isStylePatternName(text)) return text;
  // An unknown pattern name stops here; otherwise it would be read as a colour.
  if (text.startsWith(SBVocalyneAsset::stylePatternPrefix)) return std::nullopt;
  return sbStringFromColor(sbColorFromString(text));
}

// No size means no audio, so 0. An unusable size gives none and is not clamped, because sizes are
// the cut points in the audio data: correcting one would shift every clip after it.
std::optional<qint64> fileSizeOf(const QVariantMap& clip) {
  if (!clip.contains(Key::fileSize)) return 0;
  const QVariant value = clip.value(Key::fileSize);
  bool isNumber = false;
  const double number = value.toDouble(&isNumber);
  // Up to this maximum a double holds every whole number exactly, so the conversion below loses
  // nothing. 12.5 and -1 are both refused.
  if (!isNumber || !std::isfinite(number) || number < 0 || number > double(maximumFileSize) ||
      number != std::floor(number)) {
    return std::nullopt;
  }
  return qint64(number);
}

std::optional<int> cellNamedBy(const QVariantMap& clip, int cellCount) {
  if (!clip.contains(Key::spotID)) return std::nullopt;
  bool isNumber = false;
  // Going through text accepts both 3 and "3". With four cells, "4" names none.
  const int cell = clip.value(Key::spotID).toString().toInt(&isNumber);
  return isNumber && cell >= 0 && cell < cellCount ? std::optional(cell) : std::nullopt;
}

// Fills everything except the cell and the file size, which fromDictionary sets because they
// depend on the other clips or can refuse the project. Optional fields stay empty when their key
// is absent or unusable.
SBCollaborationMetadata::Clip clipFrom(const QVariantMap& dictionary) {
  SBCollaborationMetadata::Clip clip;
  clip.volume = SBClipEffectRanges::volume(numberOrZero(dictionary, Key::volume));
  clip.pan = SBClipEffectRanges::pan(numberOrZero(dictionary, Key::pan));
  clip.echo = SBClipEffectRanges::echo(numberOrZero(dictionary, Key::echo));
  clip.reverb = SBClipEffectRanges::reverb(numberOrZero(dictionary, Key::reverb));
  if (const auto steps = finiteNumber(dictionary, Key::pitch)) clip.pitch = SBClipEffectRanges::pitchSteps(*steps);
  if (const auto pitch = finiteNumber(dictionary, Key::pitch2400))
    clip.pitch2400 = SBClipEffectRanges::pitch2400(*pitch);
  if (const auto dynamics = dictionaryValue(dictionary, Key::dynamicProcessor))
    clip.dynamicProcessor = SBClipEffectRanges::dynamicProcessor(*dynamics);
  if (const auto seconds = finiteNumber(dictionary, Key::clipDuration)) clip.duration = clampedDuration(*seconds);
  clip.audioFilterType = SBClipEffectRanges::audioFilterType(numberOrZero(dictionary, Key::audioFilterType));
  clip.noHeadphones = dictionary.value(Key::noHeadphones).toBool();
  clip.frame = clampedRect(dictionary.value(Key::frame).toString());
  clip.sonbrixID = dictionary.value(Key::sonbrixID).toString();
  clip.collaborationMetadata = dictionaryValue(dictionary, Key::collaborationMetadata);
  return clip;
}

std::optional<SBCollaborationMetadata> invalid(Error* error, SBCollaborationErrorCode code, const QString& reason) {
  if (error) *error = sbCollaborationError(code, reason);
  return std::nullopt;
}

}  // namespace

std::optional<SBCollaborationMetadata> SBCollaborationMetadata::fromDictionary(const QVariantMap& metadata,
                                                                               Error* error) {
  SBCollaborationMetadata result;
  result.frameID = metadata.value(Key::frameID).toString();
  const std::optional<QVariantMap> grid = SBFrameFactory::frameWithIdentifier(result.frameID);
  if (result.frameID.isEmpty() || !grid) {
    return invalid(error, SBCollaborationErrorCode::UnknownLayout,
                   QStringLiteral("The project's layout is not one of the studio's layouts."));
  }
  // Only the number of cells is kept; the frames for the project's real size are made in
  // missingCellFrames.
  result.cellCount = int(SBFrameFactory(QSizeF(maximumSide, maximumSide)).generateFrames(*grid).size());
  result.videoURL = metadata.value(Key::videoURL).toUrl();
  // A missing address gives an empty URL, which is not valid. A relative one has no scheme to
  // download with.
  if (!result.videoURL.isValid() || result.videoURL.isRelative()) {
    return invalid(error, SBCollaborationErrorCode::InvalidMetadata, QStringLiteral("The project has no video."));
  }
  result.backgroundColor = backgroundValue(metadata);
  // A value outside 0 to 2 leaves the ratio unset instead of moving it to the nearest end; 1.7 is
  // cut to 1.
  if (const auto ratio = finiteNumber(metadata, Key::ratio); ratio && *ratio >= 0 && *ratio <= 2)
    result.ratio = int(*ratio);
  result.dimension = clampedSize(metadata.value(Key::dimension).toString());
  result.duration = clampedDuration(numberOrZero(metadata, Key::duration));
  result.metronomeMeta = metadata.value(Key::metronomeMeta).toMap();
  // Clamped before the conversion, since converting a negative or too large double to an unsigned
  // integer is undefined. -3 gives 0 and 5000 gives 1000.
  result.filterTypePerm = quint32(std::clamp(numberOrZero(metadata, Key::filterTypePerm), 0.0, 1000.0));
  result.sonbrixmusic = metadata.value(Key::sonbrixmusic).toMap();

  QSet<int> filled;
  const QVariantList clips = metadata.value(Key::clips).toList();
  for (qsizetype position = 0; position < clips.size(); ++position) {
    const QVariantMap dictionary = clips[position].toMap();
    const std::optional<qint64> size = fileSizeOf(dictionary);
    if (!size) {
      return invalid(error, SBCollaborationErrorCode::InvalidMetadata,
                     QStringLiteral("Clip %1 has a size that is not a whole number of bytes.").arg(position));
    }
    // Compared by subtraction because the addition itself could overflow, which is undefined for
    // signed integers.
    if (*size > std::numeric_limits<qint64>::max() - result.audioDataLength) {
      return invalid(error, SBCollaborationErrorCode::InvalidMetadata,
                     QStringLiteral("The clips' sizes are too large."));
    }
    Clip clip = clipFrom(dictionary);
    clip.fileSize = *size;
    result.audioDataLength += *size;
    // A clip without a usable spot fills the cell of its position, if that one is free.
    std::optional<int> cell = cellNamedBy(dictionary, result.cellCount);
    // Earlier clips win. With four cells, a first clip naming "2" gets 2; a second also naming "2"
    // falls back to its position, 1; a third without a spot would get position 2, which is taken,
    // so it has no cell.
    if (!cell || filled.contains(*cell))
      cell = position < result.cellCount ? std::optional(int(position)) : std::nullopt;
    if (cell && !filled.contains(*cell)) {
      clip.cell = cell;
      filled.insert(*cell);
    }
    // A clip without a cell is still listed, because its bytes are part of the audio data and
    // later clips are found by counting past them.
    result.clips << clip;
  }
  return result;
}

std::optional<SBCollaborationMetadata> SBCollaborationMetadata::fromJSON(const QByteArray& json, Error* error) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  // A well-formed array at the top level is refused here too, not only text that fails to parse.
  if (!document.isObject()) {
    return invalid(error, SBCollaborationErrorCode::InvalidMetadata,
                   QStringLiteral("The project's metadata cannot be read: %1").arg(parseError.errorString()));
  }
  return fromDictionary(document.object().toVariantMap(), error);
}

QMap<int, QRectF> SBCollaborationMetadata::missingCellFrames(QSizeF dimension) const {
  const QList<QRectF> cells = SBFrameFactory(dimension).generateFrames(
      SBFrameFactory::frameWithIdentifier(frameID).value_or(QVariantMap()), SBVocalyneAsset::gridBorder);
  QSet<int> filled;
  for (const Clip& clip : clips) {
    if (clip.cell) filled.insert(*clip.cell);
  }
  const QRectF bounds(QPointF(0, 0), dimension);
  // The map is ordered by cell number, so a caller walking it meets the cells in ascending order.
  QMap<int, QRectF> missing;
  for (int cell = 0; cell < cells.size(); ++cell) {
    if (!filled.contains(cell)) missing.insert(cell, cells[cell].intersected(bounds));
  }
  return missing;
}
