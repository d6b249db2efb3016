/*
 * Collects the recording event's properties from the composition view, the headphone state, the
 * working project and the take's metadata. The first group is always present, with a length of 0
 * when there is no project. The metadata's times pass through insertSeconds, which drops a key
 * when secondsOf finds no usable value.
 */
#include "studio/editor/SBTrackingRecordFunnelInfo.h"

#include "platform/media/MediaTimeCoding.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBRecordingMetadata.h"

#include <cmath>
#include <optional>

namespace {
// Times come as {"value", "timescale"}; the camera writes the frame duration as plain seconds.
std::optional<double> secondsOf(const QVariant& value) {
  // A map that cannot be read as a time gives no value; it does not fall through to the plain
  // number below.
  if (value.typeId() == QMetaType::QVariantMap) {
    const auto time = platform::media::timeFromVariant(value);
    if (!time) return std::nullopt;
    return time->seconds();
  }
  bool isNumber = false;
  const double seconds = value.toDouble(&isNumber);
  return isNumber && std::isfinite(seconds) ? std::optional(seconds) : std::nullopt;
}

void insertSeconds(QVariantMap& info, const QString& key, const QVariant& value) {
  if (const auto seconds = secondsOf(value)) info.insert(key, *seconds);
}
}  // namespace

QVariantMap trackingRecordFunnelInfo(const SBVocalyneVideoView& compositionView, const QVariantMap& metaRecordingData) {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  QVariantMap info{
      {QStringLiteral("NumberOfGridsFilled"), compositionView.currentNumberOfClipsRecorded()},
      {QStringLiteral("NumberOfGridsEmpty"), compositionView.currentNumberOfClipsEmpty()},
      {QStringLiteral("NumberOfGrids"), compositionView.currentNumberOfSpots()},
      {QStringLiteral("hadHeadPhones"), SBCameraView::isHeadphoneAttached()},
      {QStringLiteral("OriginalDuration"), project ? project->originalDuration() : 0.0},
  };
  insertSeconds(info, QStringLiteral("frameDuration"),
                metaRecordingData.value(SBRecordingMetadata::videoFrameDurationKey));
  insertSeconds(info, QStringLiteral("recordedStartTimeOffset"),
                metaRecordingData.value(SBRecordingMetadata::recordedVideoStartTimeKey));
  insertSeconds(info, QStringLiteral("recordedAudioStartTimeOffset"),
                metaRecordingData.value(SBRecordingMetadata::recordedAudioStartTimeKey));
  // Tests for the key, not its value, so a stored false is still sent and only a missing entry is
  // left out.
  if (metaRecordingData.contains(SBRecordingMetadata::recordedStereoAudioKey))
    info.insert(QStringLiteral("stereoAudio"), metaRecordingData.value(SBRecordingMetadata::recordedStereoAudioKey));
  return info;
}
