// The metadata and audio data file of a posted project, as another user may send
// them. An input is the metadata's JSON, a NUL byte, then the audio data file. What
// the metadata reader lets through must hold what a project can, what the start menu
// agrees to reopen must name only https addresses and a length it can record, and
// cutting the data must write each clip whole or leave nothing behind, and the
// empty clips made for the cells no clip fills must lie inside the project.
#include "studio/project/SBClipEffectRanges.h"
#include "studio/project/SBCollaborationAudioData.h"
#include "studio/project/SBCollaborationMetadata.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/start/SBPostedProjectItem.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdlib>

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

void checkMetadata(const SBCollaborationMetadata& metadata) {
  check(metadata.duration >= 0 && metadata.duration <= SBCollaborationMetadata::maximumDuration);
  if (metadata.ratio) check(*metadata.ratio >= 0 && *metadata.ratio <= 2);
  if (metadata.dimension) {
    const QSizeF size = *metadata.dimension;
    for (const double side : {size.width(), size.height()})
      check(side >= 1 && side <= SBCollaborationMetadata::maximumSide);
  }
  const QRectF bounds(0, 0, SBCollaborationMetadata::maximumSide, SBCollaborationMetadata::maximumSide);
  qint64 total = 0;
  QSet<int> cells;
  for (const auto& clip : metadata.clips) {
    check(clip.fileSize >= 0);
    total += clip.fileSize;
    if (clip.cell) {
      check(*clip.cell >= 0 && *clip.cell < metadata.cellCount && !cells.contains(*clip.cell));
      cells.insert(*clip.cell);
    }
    if (clip.frame) check(clip.frame->isEmpty() || bounds.contains(*clip.frame));
    if (clip.duration) check(*clip.duration >= 0 && *clip.duration <= SBCollaborationMetadata::maximumDuration);
    check(clip.audioFilterType >= 0 && clip.audioFilterType <= SBClipEffectRanges::lastVoiceFilterType);
    check(clip.volume >= 0 && clip.volume <= 1 && clip.pan >= -1 && clip.pan <= 1);
    check(clip.echo >= 0 && clip.echo <= 1 && clip.reverb >= 0 && clip.reverb <= 1);
    if (clip.pitch2400) check(*clip.pitch2400 >= -1 && *clip.pitch2400 <= 1);
  }
  check(total == metadata.audioDataLength);

  // Without a video track to size it, the project takes the metadata's size. Every
  // cell gets a clip, and one made for a missing cell lies inside the project.
  const QSizeF dimension =
      metadata.dimension.value_or(SBVocalyneAsset::referenceSizeForRatio(metadata.ratio.value_or(0)));
  const QRectF picture(QPointF(0, 0), dimension);
  const QMap<int, QRectF> missing = metadata.missingCellFrames(dimension);
  check(missing.size() + cells.size() == metadata.cellCount);
  for (const QRectF& frame : missing) check(frame.isEmpty() || picture.contains(frame));
}

bool isHttps(const QUrl& url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

void checkReopenedItem(const QByteArray& json) {
  const QVariantMap item = QJsonDocument::fromJson(json).object().toVariantMap();
  const std::optional<QUrl> audioData = SBPostedProjectItem::audioDataURL(item);
  if (!audioData || SBPostedProjectItem::check(item, *audioData)) return;
  check(isHttps(item.value(SBCollaborationMetadata::Key::videoURL).toUrl()) && isHttps(*audioData));
  check(SBCollaborationMetadata::fromDictionary(item).has_value());
  const double length = SBPostedProjectItem::recordingLength(item);
  check(length >= SBPostedProjectItem::shortestLength && length <= SBPostedProjectItem::longestLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& environment = fuzzsupport::FuzzEnvironment::shared();
  const QByteArray input = fuzzsupport::bytes(data, size);
  const qsizetype separator = input.indexOf('\0');
  const QByteArray json = separator < 0 ? input : input.left(separator);
  checkReopenedItem(json);
  const auto metadata = SBCollaborationMetadata::fromJSON(json);
  if (!metadata) return 0;
  checkMetadata(*metadata);

  QByteArray audioData = separator < 0 ? QByteArray() : input.mid(separator + 1);
  QBuffer buffer(&audioData);
  buffer.open(QIODevice::ReadOnly);
  QList<qint64> sizes;
  QList<QString> slices;
  for (qsizetype i = 0; i < metadata->clips.size(); ++i) {
    sizes << metadata->clips[i].fileSize;
    slices << (metadata->clips[i].cell ? environment.scratchFolder() + QStringLiteral("/clip-%1.m4a").arg(i)
                                       : QString());
  }
  const bool cut = SBCollaborationAudioData::split(buffer, sizes, slices, {});
  check(!cut || metadata->audioDataLength == audioData.size());
  for (qsizetype i = 0; i < slices.size(); ++i) {
    if (slices[i].isEmpty()) continue;
    const QFileInfo slice(slices[i]);
    check(cut ? slice.size() == sizes[i] : !slice.exists());
    QFile::remove(slices[i]);
  }
  return 0;
}
